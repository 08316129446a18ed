/*
 * A base widget that watches its own QWindow to offer border resizing and that turns pointer
 * events into signals. event() re-attaches the filter whenever the widget is shown or gets a new
 * native window. eventFilter sends the window's presses and moves to HandleFrameMouseEvent, which
 * refreshes the four m_bAt flags through ResetMouseAtWhere. It then starts a system resize or
 * updates the cursor.
 */
#include "Widget.h"

#include "DesktopWidget.h"
#include "FrameHitTest.h"
#include "PointerSignals.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace QarvelGUIToolKit {

CWidget::CWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

CWidget::~CWidget() = default;

void CWidget::setResizable(bool resizable)
{
    m_bResizable = resizable;
    // If the widget is already a shown window, the filter is attached at once. The filter stays
    // installed when resizing is turned off, and eventFilter then ignores it.
    WatchWindowHandle();
}

bool CWidget::isResizable() const
{
    return m_bResizable;
}

void CWidget::setMargin(unsigned int margin)
{
    m_nMargin = margin;
}

unsigned int CWidget::margin() const
{
    return m_nMargin;
}

bool CWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WinIdChange:
        WatchWindowHandle();
        break;
    default:
        break;
    }

    // EmitPointerSignals consumes only tool tips, so while the widget is enabled no tool tip
    // reaches QWidget::event; every other event goes on after its signal.
    if (isEnabled() && EmitPointerSignals(this, event))
        return true;
    return QWidget::event(event);
}

bool CWidget::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // The border work happens on the window's mouse events (eventFilter), which every
    // platform delivers; native messages get the plain widget handling.
    return QWidget::nativeEvent(eventType, message, result);
}

bool CWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedHandle && m_bResizable && isWindow()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            // A consumed press stops at the QWindow, so the widget never receives it and emits no
            // SignalMouseClicked for it.
            if (HandleFrameMouseEvent(static_cast<QMouseEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

unsigned int CWidget::OnNcHitTest(unsigned int x, unsigned int y)
{
    // Example with a 200x100 window and margin 4: (2, 2) is on the left and top borders, giving
    // HitTopLeft; (100, 50) is on no border, giving HitClient.
    ResetMouseAtWhere(x, y);
    FrameBorders borders;
    borders.left = m_bAtLeft;
    borders.right = m_bAtRight;
    borders.top = m_bAtTop;
    borders.bottom = m_bAtBottom;
    return FrameHitTest(borders);
}

void CWidget::ResetMouseAtWhere(unsigned int x, unsigned int y)
{
    const FrameBorders borders = FrameBordersAt(x, y, static_cast<unsigned int>(width()),
                                                static_cast<unsigned int>(height()), m_nMargin);
    m_bAtLeft = borders.left;
    m_bAtRight = borders.right;
    m_bAtTop = borders.top;
    m_bAtBottom = borders.bottom;
}

bool CWidget::HandleFrameMouseEvent(QMouseEvent* event)
{
    if (!m_bResizable)
        return false;
    // A point left of or above the window wraps to a huge unsigned value, so it lies on no border.
    const unsigned int x = static_cast<unsigned int>(event->pos().x());
    const unsigned int y = static_cast<unsigned int>(event->pos().y());

    if (event->type() == QEvent::MouseButtonPress) {
        if (event->button() != Qt::LeftButton)
            return false;
        const unsigned int code = OnNcHitTest(x, y);
        if (code == HitClient)
            return false;
        // The window system runs the sizing loop, as it did for the posted size command.
        if (QWindow* handle = windowHandle())
            handle->startSystemResize(FrameHitEdges(code));
        return true;
    }

    if (event->type() == QEvent::MouseMove) {
        ResetMouseAtWhere(x, y);
        FrameBorders borders;
        borders.left = m_bAtLeft;
        borders.right = m_bAtRight;
        borders.top = m_bAtTop;
        borders.bottom = m_bAtBottom;
        const Qt::CursorShape shape = FrameCursor(borders);
        // The cursor is set only when its shape changes. It starts as the arrow, so moves inside
        // the client area set nothing.
        if (shape != m_nCursorShape) {
            setCursor(shape);
            m_nCursorShape = shape;
        }
    }
    return false;
}

void CWidget::OnScreenClicked()
{
    m_screenNumbers.clear();
    const QRect rect(pos(), size());
    // A corner on no screen gives -1 and is skipped. A screen under two corners is listed twice,
    // and the union absorbs the repeat.
    for (const QPoint& corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        const int number = CDesktopWidget::ScreenNumberAt(corner);
        if (number >= 0)
            m_screenNumbers << number;
    }

    QRect united;
    const auto screens = QGuiApplication::screens();
    for (int index = 0; index < screens.size(); ++index) {
        for (int number : qAsConst(m_screenNumbers)) {
            // Example: with screens at (0,0,1920x1080) and (1920,0,1920x1080) and the window
            // across both, the numbers are 0,1,0,1 and the union is (0,0,3840x1080).
            if (index == number)
                united = united.united(screens.at(index)->geometry());
        }
    }
    // Off every screen: keep the geometry rather than collapse the window.
    if (!united.isNull())
        setGeometry(united);
}

void CWidget::WatchWindowHandle()
{
    // Only a top-level widget's handle is watched. A child gets none, which also removes the
    // filter from any handle watched before. QPointer makes a destroyed handle read as null.
    QWindow* handle = isWindow() ? windowHandle() : nullptr;
    if (handle == m_watchedHandle)
        return;
    if (m_watchedHandle)
        m_watchedHandle->removeEventFilter(this);
    m_watchedHandle = handle;
    if (m_watchedHandle)
        m_watchedHandle->installEventFilter(this);
}

} // namespace QarvelGUIToolKit
