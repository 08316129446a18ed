/*
 * Moves a frameless window by dragging its title. A press records the press point in the parent's
 * coordinates. Each move then places the owner window at the available-screen pointer point less
 * that offset, either by dragging an outline until release or by moving the window itself,
 * preferring the window system's own move. A move while the window is maximized or full screen
 * calls OnImitateDoubleClick instead. That call toggles the size according to the maximize
 * manager's mode and emits SignalWndSizeStatusChanged, as every resize does.
 */
#include "FancyTitle.h"

#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Core/WindowUtil.h"
#include "toolkit/Window/MoveRubberBand.h"
#include "toolkit/Window/Widget.h"
#include "toolkit/Window/WidgetMaximizeManager.h"

#include <QMouseEvent>

namespace QarvelGUIToolKit {

CFancyTitle::CFancyTitle(QWidget* parent)
    : CFrame(parent)
    , m_pRubberBand(new CMoveRubberBand(QRubberBand::Rectangle, nullptr))
{
}

CFancyTitle::~CFancyTitle()
{
    // The outline is a parentless window: nobody else would free it.
    delete m_pRubberBand.data();
}

void CFancyTitle::SetApplyRubberMove(bool apply)
{
    m_bApplyRubberMove = apply;
}

void CFancyTitle::SetOpenDoubleClickEnable(bool enable)
{
    m_bDoubleClickEnable = enable;
}

void CFancyTitle::SetOpenWidgetMoveEnable(bool enable)
{
    m_bMoveEnable = enable;
}

QWidget* CFancyTitle::OwnerWindow() const
{
    return GetIndependentWindow(const_cast<CFancyTitle*>(this));
}

QPoint CFancyTitle::DragPoint(const QPoint& globalPos) const
{
    return GetAvailablePoint(globalPos) - m_ptPress;
}

bool CFancyTitle::HasPress() const
{
    // A coordinate of -1 in either axis means no drag is in progress; press, release and the
    // system move set or reset it.
    return m_ptPress.x() != -1 && m_ptPress.y() != -1;
}

void CFancyTitle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bMoveEnable)
        return;
    // DragPoint subtracts this point from the pointer's screen point. When the parent is the
    // window, the result is the window's new top-left.
    m_ptPress = mapToParent(event->pos());
    QWidget* window = OwnerWindow();
    // The outline takes the window's size at each press, so it still matches after any resize
    // between drags.
    if (m_bApplyRubberMove && m_pRubberBand && window)
        m_pRubberBand->setFixedSize(window->size());
}

void CFancyTitle::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* window = OwnerWindow();
    if (!HasPress() || !window)
        return;

    if (IsMaximized(window) || IsFullScreen(window)) {
        OnImitateDoubleClick();
        return;
    }

    const QPoint target = DragPoint(event->globalPos());
    if (m_bApplyRubberMove) {
        if (m_pRubberBand) {
            m_pRubberBand->move(target);
            if (m_pRubberBand->isHidden())
                m_pRubberBand->show();
        }
        return;
    }

    // The window system moves the window itself where it can (the only way on some
    // platforms); it then owns the pointer until release, so the drag ends here.
    if (StartWindowSystemMove(window)) {
        m_ptPress = QPoint(-1, -1);
        return;
    }
    window->move(target);
}

void CFancyTitle::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pRubberBand && m_pRubberBand->isVisible())
        m_pRubberBand->hide();
    // With the outline in use, the window moves only here, once, to the point where the pointer
    // was released.
    if (m_bApplyRubberMove && HasPress()) {
        if (QWidget* window = OwnerWindow())
            window->move(DragPoint(event->globalPos()));
    }
    m_ptPress = QPoint(-1, -1);
}

void CFancyTitle::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnImitateDoubleClick();
}

void CFancyTitle::OnImitateDoubleClick()
{
    QWidget* window = OwnerWindow();
    if (!m_bDoubleClickEnable || !window)
        return;
    if (IsFullScreen(window) || IsMaximized(window))
        ShowNormal(window, QSize());
    else if (CUiSingleton<CWidgetMaximizeManager>::Instance().GetWidgetMaximizeMode()
             == CWidgetMaximizeManager::WidgetFullScreen)
        ShowFullScreen(window);
    else
        ShowMaximized(window);
    if (m_bApplyRubberMove && m_pRubberBand)
        m_pRubberBand->setFixedSize(window->size());
    emit SignalWndSizeStatusChanged();
}

void CFancyTitle::OnScreenClick()
{
    // Only windows of the toolkit's CWidget class receive the click; any other owner window
    // ignores it.
    if (CWidget* window = qobject_cast<CWidget*>(OwnerWindow()))
        window->OnScreenClicked();
}

void CFancyTitle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit SignalWndSizeStatusChanged();
}

} // namespace QarvelGUIToolKit
