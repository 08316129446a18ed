/*
 * Tool buttons for the toolkit. CToolButton swallows tool-tip events and, when its click guard is
 * on, uses a QBasicTimer started on each accepted release to refuse presses and releases until the
 * interval runs out. CDelayMouseEnterToolButton adds a second QBasicTimer for delayed hover
 * reports; its timerEvent hands every event on to CToolButton, so the click guard keeps working.
 * CIconStatusButton swaps its icon from the hover, press and release events it sees in event().
 */
#include "ToolButton.h"

#include <QCursor>
#include <QMouseEvent>
#include <QTimerEvent>

namespace QarvelGUIToolKit {

CToolButton::CToolButton(QWidget* parent)
    : QToolButton(parent)
{
}

CToolButton::~CToolButton() = default;

void CToolButton::SetClickInterval(int ms)
{
    m_iClickInterval = ms;
}

void CToolButton::SetClickIntervalEnable(bool enable)
{
    m_bClickIntervalEnable = enable;
}

void CToolButton::setIconSize(const QSize& size)
{
    QToolButton::setIconSize(size);
}

bool CToolButton::event(QEvent* event)
{
    // Returning true marks the tool tip as handled, so the base class never shows it.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolButton::event(event);
}

void CToolButton::timerEvent(QTimerEvent* event)
{
    // The guard is one-shot: it ends as soon as its interval has passed.
    if (event->timerId() == m_clickTimer.timerId())
        m_clickTimer.stop();
    QToolButton::timerEvent(event);
}

void CToolButton::mousePressEvent(QMouseEvent* event)
{
    // An ignored press is offered to the parent widget, and the button itself never goes down.
    if (m_bClickIntervalEnable && m_clickTimer.isActive()) {
        event->ignore();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void CToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bClickIntervalEnable) {
        if (m_clickTimer.isActive()) {
            event->ignore();
            return;
        }
        // The guard starts on an accepted release. With an interval of 300 ms, a press 200 ms
        // later is dropped and one 350 ms later is taken.
        m_clickTimer.start(m_iClickInterval, this);
    }
    QToolButton::mouseReleaseEvent(event);
}

CDelayMouseEnterToolButton::CDelayMouseEnterToolButton(QWidget* parent)
    : CToolButton(parent)
{
}

CDelayMouseEnterToolButton::~CDelayMouseEnterToolButton() = default;

bool CDelayMouseEnterToolButton::IsMouseIn()
{
    // The widget's rectangle in screen coordinates, so it can be compared with the global cursor
    // position.
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    return onScreen.contains(QCursor::pos());
}

void CDelayMouseEnterToolButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_hoverTimer.timerId()) {
        m_hoverTimer.stop();
        // Reports only if the cursor still lies on the button when the delay ends.
        if (IsMouseIn())
            emit SignalMouseEnter();
    }
    CToolButton::timerEvent(event);
}

void CDelayMouseEnterToolButton::enterEvent(QEvent* event)
{
    // Each entry restarts the full 500 ms delay.
    m_hoverTimer.start(m_iDelay, this);
    CToolButton::enterEvent(event);
}

void CDelayMouseEnterToolButton::leaveEvent(QEvent* event)
{
    m_hoverTimer.stop();
    emit SignalMouseLeave();
    CToolButton::leaveEvent(event);
}

CIconStatusButton::CIconStatusButton(QWidget* parent)
    : CToolButton(parent)
{
}

CIconStatusButton::~CIconStatusButton() = default;

QIcon CIconStatusButton::NormalIcon() const { return m_normalIcon; }
QIcon CIconStatusButton::HoverIcon() const { return m_hoverIcon; }
QIcon CIconStatusButton::SelectedIcon() const { return m_selectedIcon; }
QIcon CIconStatusButton::DisabledIcon() const { return m_disabledIcon; }
QIcon CIconStatusButton::CheckedNormalIcon() const { return m_checkedNormalIcon; }
QIcon CIconStatusButton::CheckedHoverIcon() const { return m_checkedHoverIcon; }
QIcon CIconStatusButton::CheckedDisabledIcon() const { return m_checkedDisabledIcon; }

// Each setter also shows its icon at once, so the icon last set stays until the next pointer event
// replaces it.
void CIconStatusButton::SetNormalIcon(const QIcon& icon)
{
    m_normalIcon = icon;
    setIcon(m_normalIcon);
}

void CIconStatusButton::SetHoverIcon(const QIcon& icon)
{
    m_hoverIcon = icon;
    setIcon(m_hoverIcon);
}

void CIconStatusButton::SetSelectedIcon(const QIcon& icon)
{
    m_selectedIcon = icon;
    setIcon(m_selectedIcon);
}

void CIconStatusButton::SetDisabledIcon(const QIcon& icon)
{
    m_disabledIcon = icon;
    setIcon(m_disabledIcon);
}

bool CIconStatusButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        SetHoverIcon(m_hoverIcon);
        break;
    case QEvent::MouseButtonPress:
        SetSelectedIcon(m_selectedIcon);
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::HoverLeave:
        SetNormalIcon(m_normalIcon);
        break;
    case QEvent::ToolTip:
        return true;
    default:
        break;
    }
    return QToolButton::event(event);
}

} // namespace QarvelGUIToolKit
