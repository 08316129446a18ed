/*
 * Defers a release signal: each mouse release restarts one private timer, and each timer tick
 * either waits another period while the button is still checked or stops the timer and emits
 * SignalDelayRelease.
 */
#include "DelayButton.h"

#include <QTimerEvent>

namespace QarvelGUIToolKit {

CDelayButton::CDelayButton(const QIcon& icon, const QString& text, QWidget* parent)
    : CPushButton(icon, text, parent)
{
    InitButton();
}

CDelayButton::CDelayButton(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
    InitButton();
}

CDelayButton::CDelayButton(QWidget* parent)
    : CPushButton(parent)
{
    InitButton();
}

CDelayButton::~CDelayButton() = default;

void CDelayButton::InitButton()
{
    m_nResponseTime = 2000;
}

void CDelayButton::SetResponseTime(int milliseconds)
{
    m_nResponseTime = milliseconds;
}

void CDelayButton::mouseReleaseEvent(QMouseEvent* event)
{
    CPushButton::mouseReleaseEvent(event);
    // QBasicTimer::start restarts a timer that is already running, so a quick series of releases
    // produces one signal, the period after the last release.
    m_timer.start(m_nResponseTime, this);
}

void CDelayButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        CPushButton::timerEvent(event);
        return;
    }
    if (isChecked()) {
        m_timer.start(m_nResponseTime, this);
        return;
    }
    // The basic timer repeats until it is stopped, so it is stopped here before the single emit.
    m_timer.stop();
    emit SignalDelayRelease();
}

} // namespace QarvelGUIToolKit
