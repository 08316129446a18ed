#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Button/PushButton.h"

#include <QBasicTimer>

namespace QarvelGUIToolKit {

// Emits SignalDelayRelease once, the response time after the last release, and only once
// the button is no longer checked.
class QARVELGUITOOLKIT_EXPORT CDelayButton : public CPushButton
{
    Q_OBJECT
public:
    CDelayButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    explicit CDelayButton(const QString& text, QWidget* parent = nullptr);
    explicit CDelayButton(QWidget* parent = nullptr);
    ~CDelayButton() override;

    // A running timer keeps its period until it is restarted.
    void SetResponseTime(int milliseconds);

signals:
    void SignalDelayRelease();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void InitButton();

    QBasicTimer m_timer;
    int m_nResponseTime = 2000;
};

} // namespace QarvelGUIToolKit
