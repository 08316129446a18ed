#pragma once
// The robot card of the search result panel: the robot's live state and its current task in
// a table, one command button (cancel the task or the trip to the charger), and, while
// selected, the map element that the task's target is associated with. A left-button
// release inside its table, wherever it lands, asks the panel to select the card. GUI thread
// only.

#include "Controller/ElementControl.h"
#include "Monitor/SearchResult/SearchResultCard.h"

namespace Qarvel {

class CLabelCopyWidget;

class CDeviceInfoWidget : public CSearchResultCard
{
    Q_OBJECT
public:
    CDeviceInfoWidget(const RobotInfo& info, QWidget* parent = nullptr);
    CDeviceInfoWidget(const RobotInfo& info, QWidget* parent, CSearchResultSources sources);
    ~CDeviceInfoWidget() override;

    void SetRobotInfo(const RobotInfo& info);
    int GetRobotId() const { return m_info.iRobotId; }

public slots:
    void OnBtnClicked();

protected:
    QString SelectionKey() const override;

private:
    QString CellText(int x, int y) const;

    RobotInfo m_info;
    int m_iPlatformType = 0;
    CLabelCopyWidget* m_pCopyTaskNo = nullptr;
    CLabelCopyWidget* m_pCopyWaybillNo = nullptr;
    CLabelCopyWidget* m_pCopyRaiseNo = nullptr;
    CLabelCopyWidget* m_pCopyLowerNo = nullptr;
};

} // namespace Qarvel
