/*
 * Moves the widget between its place inside a parent and a frameless top-level window that fills
 * the parent's screen. SetFullScreen handles both directions. It rewrites the window flags, lets
 * CWidgetSizeFactory set the geometry and the state property, and hides or shows the window found
 * for the parent. EnterFullScreen, ExitFullScreen, OnChangeScreen and a bare Escape all go through
 * it.
 */
#include "FullScreenWidget.h"

#include "toolkit/Core/WindowUtil.h"

#include <QKeyEvent>

namespace QarvelGUIToolKit {

namespace {

const Qt::WindowFlags SubWindowBits = Qt::WindowFlags(0x12);
const Qt::WindowFlags WindowTypeLowBits = Qt::WindowFlags(0x3);

} // namespace

CFullScreenWidget::CFullScreenWidget(QWidget* parent)
    : CWidget(parent)
{
}

CFullScreenWidget::~CFullScreenWidget() = default;

void CFullScreenWidget::SetFullScreen(bool on)
{
    if (on && !IsFullScreen()) {
        // Qt::Window plus FramelessWindowHint makes the child a top-level window without a frame.
        Qt::WindowFlags flags = windowFlags() | Qt::Window | Qt::FramelessWindowHint;
        if (flags & SubWindowBits)
            flags ^= SubWindowBits;
        setWindowFlags(flags);
        CWidgetSizeFactory::ShowFullScreen(this, false);
        show();
        // The window found for the parent is hidden only after this widget is shown, so the
        // full-screen window is already up when the other goes.
        if (QWidget* owner = GetIndependentWindow(parentWidget()))
            owner->hide();
    } else if (!on && IsFullScreen()) {
        Qt::WindowFlags flags = windowFlags();
        if (flags & WindowTypeLowBits)
            flags ^= WindowTypeLowBits;
        flags |= Qt::SubWindow;
        setWindowFlags(flags);
        // Entering full screen saved no geometry and the size here is invalid, so this only sets
        // the state property back to normal, unless an earlier Move stored a rectangle.
        CWidgetSizeFactory::ShowNormal(this, QSize(), false);
        // Changing the window flags hid the widget; as a child again it shows in its layout.
        show();
        if (QWidget* owner = GetIndependentWindow(parentWidget()))
            owner->show();
    }
    emit SignalScreenChanged();
}

void CFullScreenWidget::EnterFullScreen()
{
    SetFullScreen(true);
}

void CFullScreenWidget::ExitFullScreen()
{
    SetFullScreen(false);
}

bool CFullScreenWidget::IsFullScreen() const
{
    // The const_cast is needed because the factory's IsFullScreen takes a non-const QWidget*; only
    // the state property is read.
    return CWidgetSizeFactory::IsFullScreen(const_cast<CFullScreenWidget*>(this));
}

void CFullScreenWidget::OnChangeScreen()
{
    SetFullScreen(!IsFullScreen());
}

void CFullScreenWidget::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape exits. It is consumed even when the widget was not full screen, and
    // SignalScreenChanged still fires.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        SetFullScreen(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QarvelGUIToolKit
