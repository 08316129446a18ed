#pragma once
// The card the robot list opens in an extra row below a clicked robot: the robot's
// position and three buttons (exclude / remove / cancel the exclusion, cancel its task or
// trip to the charger, more details). The list feeds it at every refresh; the table
// deletes it with its row. GUI thread only.

#include "Monitor/DeviceList/DeviceListSources.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace Qarvel {

class CDeviceUnfoldWidget : public QWidget
{
    Q_OBJECT
public:
    CDeviceUnfoldWidget(int iRobotId, QWidget* parent = nullptr);
    CDeviceUnfoldWidget(int iRobotId, QWidget* parent, CDeviceListSources sources);
    ~CDeviceUnfoldWidget() override;

    void SetStatus(int iStatus) { if (StoreChanged(m_iStatus, iStatus)) UpdateButtons(); }
    void SetAction(int iAction) { if (StoreChanged(m_iAction, iAction)) UpdateButtons(); }
    void SetRunStatus(int iRunStatus) { if (StoreChanged(m_iRunStatus, iRunStatus)) UpdateButtons(); }
    // Position in map display coordinates and heading in degrees. Also follows a change of
    // the robot's task, which no fed value shows.
    void SetPosition(int iX, int iY, int iHeading);

    int GetRobotId() const { return m_iRobotId; }

private slots:
    void OnBtnClicked();
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);

private:
    void SetupUi();
    void InitTexts();
    void UpdateButtons();
    bool RobotHasTask() const;

    QLabel* m_pLabelCurrentPosition = nullptr;
    QLabel* m_pLabelCurrentPositionValue = nullptr;
    QPushButton* m_pBtnExclude = nullptr;
    QPushButton* m_pBtnCancelCharger = nullptr;
    QPushButton* m_pBtnMoreDetails = nullptr;

    CDeviceListSources m_sources;
    int m_iRobotId = 0;
    int m_iStatus = 0;
    int m_iAction = 0;
    int m_iRunStatus = 0;
    bool m_bHasTask = false;
};

} // namespace Qarvel
