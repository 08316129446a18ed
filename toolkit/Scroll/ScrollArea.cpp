/*
 * Turns one-finger touch on the viewport into scrolling. A touch begin records both scroll values
 * and starts a clock. Each update sets the bars to those start values less the finger's offset.
 * The end applies that offset once more and then slides on in a single jump, whose length comes
 * from the offset, the elapsed time and the acceleration set by SetAcceleration. Every event of
 * the area also goes out through SignalEvent before the base handles it.
 */
#include "ScrollArea.h"

#include "ScrollBar.h"

#include <QScrollBar>
#include <QTouchEvent>

#include <climits>
#include <cmath>

namespace QarvelGUIToolKit {

CScrollArea::CScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    // The toolkit's bars replace Qt's defaults so that the skin styles them; the area takes
    // ownership of both.
    setVerticalScrollBar(new CVerScrollBar(this));
    setHorizontalScrollBar(new CHorScrollBar(this));
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without this attribute the viewport receives no touch events, and viewportEvent never sees a
    // TouchBegin.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
}

CScrollArea::~CScrollArea() = default;

void CScrollArea::SetAcceleration(double acceleration)
{
    m_dAcceleration = acceleration;
}

bool CScrollArea::event(QEvent* event)
{
    emit SignalEvent(event);
    return QScrollArea::event(event);
}

bool CScrollArea::FollowTouch(const QEvent* event, int* dx, int* dy)
{
    const auto* touch = static_cast<const QTouchEvent*>(event);
    const QList<QTouchEvent::TouchPoint>& points = touch->touchPoints();
    // Pinches and other multi-finger touches leave the scroll values alone and return false, so a
    // TouchEnd with them starts no slide.
    if (points.size() != 1)
        return false;
    // The offset is measured from where the finger first touched, not from the last update, so
    // each update places the content absolutely. For example, a finger 30 px below its start with
    // a vertical start value of 100 sets the vertical bar to 70.
    const QPointF moved = points.first().pos() - points.first().startPos();
    *dx = static_cast<int>(moved.x());
    *dy = static_cast<int>(moved.y());
    verticalScrollBar()->setValue(m_iVerStart - *dy);
    horizontalScrollBar()->setValue(m_iHorStart - *dx);
    return true;
}

bool CScrollArea::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        m_touchClock.start();
        m_iVerStart = verticalScrollBar()->value();
        m_iHorStart = horizontalScrollBar()->value();
        emit SignalStart(m_iVerStart);
        QAbstractScrollArea::viewportEvent(event);
        // Qt hands a finger's updates and end only to the widget that accepted its begin;
        // left ignored (as the base handling leaves it), the area would never follow.
        event->accept();
        return true;
    case QEvent::TouchUpdate: {
        int dx = 0;
        int dy = 0;
        FollowTouch(event, &dx, &dy);
        return true;
    }
    case QEvent::TouchEnd: {
        int dx = 0;
        int dy = 0;
        if (FollowTouch(event, &dx, &dy)) {
            // Without a TouchBegin the clock is invalid and gives 0 ms, which InertiaSliding
            // counts as 1 ms.
            const qint64 elapsed = m_touchClock.isValid() ? m_touchClock.elapsed() : 0;
            InertiaSliding(dx, dy, static_cast<int>(qMin<qint64>(elapsed, INT_MAX)));
        }
        return true;
    }
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

void CScrollArea::InertiaSliding(int dx, int dy, int time)
{
    // A touch that ends in the millisecond it began has no finite speed: count it as 1 ms,
    // the finest the touch clock resolves.
    const double duration = time > 0 ? time : 1;
    const double vx = std::fabs(dx / duration);
    const double vy = std::fabs(dy / duration);
    const double a = m_dAcceleration;
    if (a == 0.0)
        return; // no deceleration would slide without end

    const auto slide = [a](double speed, int* distance) {
        // The time to stop is the speed divided by |a|, and the distance is speed·t + a·t²/2. For
        // example, 2 px/ms with a = -0.004 gives t = 500 ms and s = 1000 − 500 = 500 px.
        const int t = static_cast<int>(qMin<double>(speed / std::fabs(a), INT_MAX));
        const double s = t * speed + t * a * t / 2.0;
        *distance = static_cast<int>(qBound<double>(INT_MIN, s, INT_MAX));
        return t;
    };

    // Only speeds above 1 px/ms slide. Only the vertical slide reports its distance, its speed
    // times ten and its time through SignalDistance.
    if (vy > 1) {
        int s = 0;
        const int t = slide(vy, &s);
        emit SignalDistance(s, static_cast<int>(qMin<double>(vy * 10, INT_MAX)), t);
        QScrollBar* bar = verticalScrollBar();
        // A finger moving down (dy > 0) lowered the value, so the slide keeps lowering it. The sum
        // is made in 64 bits and clamped so that a long slide cannot overflow int.
        const qint64 target = dy > 0 ? qint64(bar->value()) - s : qint64(bar->value()) + s;
        bar->setValue(static_cast<int>(qBound<qint64>(INT_MIN, target, INT_MAX)));
    }
    if (vx > 1) {
        int s = 0;
        slide(vx, &s);
        QScrollBar* bar = horizontalScrollBar();
        const qint64 target = dx > 0 ? qint64(bar->value()) - s : qint64(bar->value()) + s;
        bar->setValue(static_cast<int>(qBound<qint64>(INT_MIN, target, INT_MAX)));
    }
}

} // namespace QarvelGUIToolKit
