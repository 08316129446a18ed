#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QElapsedTimer>
#include <QScrollArea>

namespace QarvelGUIToolKit {

// A scroll area that follows one finger on a touch screen and, when the finger leaves,
// slides on by a distance computed from the finger's speed and a constant deceleration.
class QARVELGUITOOLKIT_EXPORT CScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit CScrollArea(QWidget* parent = nullptr);
    ~CScrollArea() override;

    // Pixels per millisecond squared; negative, a deceleration.
    void SetAcceleration(double acceleration);

signals:
    void SignalEvent(const QEvent* e);
    void SignalDistance(int iDis, int iSpeed, int iTime);
    void SignalStart(int istart);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    // The slide after a finger moved dx, dy pixels in time milliseconds: one jump of each
    // scroll value whose speed exceeds 1 px/ms.
    void InertiaSliding(int dx, int dy, int time);

private:
    // Follows the single touch point; false when the event has another number of points.
    bool FollowTouch(const QEvent* event, int* dx, int* dy);

    QElapsedTimer m_touchClock;
    double m_dAcceleration = -0.004;
    int m_iHorStart = 0;
    int m_iVerStart = 0;
};

} // namespace QarvelGUIToolKit
