#pragma once
// The robot card of the search result panel: the robot's live state and its current task in
// a table, one command button (cancel the task or the trip to the charger), and, while
// selected, the map element that the task's target is associated with. A left-button
// release inside its table, wherever it lands, asks the panel to select the card. GUI thread
// only.

#include "Controller/ElementControl.h"
#include "Monitor/SearchResult/SearchResultSources.h"

#include <QWidget>

namespace QarvelGUIToolKit {
class CBtn01;
class CTableWidget;
}

namespace Qarvel {

class CLabelCopyWidget;

class CDeviceInfoWidget : public QWidget
{
    Q_OBJECT
public:
    CDeviceInfoWidget(const RobotInfo& info, QWidget* parent = nullptr);
    CDeviceInfoWidget(const RobotInfo& info, QWidget* parent, CSearchResultSources sources);
    ~CDeviceInfoWidget() override;

    void SetRobotInfo(const RobotInfo& info);
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    int GetRobotId() const { return m_info.iRobotId; }

signals:
    void SignalSelected(const QString& strParam);
    void SignalAssociatedInfo(int iType, const QString& strTmpTitle, int iX, int iY, const QString& strNo);

public slots:
    void OnBtnClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildForm();
    void SetCell(int row, int column, const QString& text);
    QString CellText(int x, int y) const;

    CSearchResultSources m_sources;
    bool m_bSelected = false;
    RobotInfo m_info;
    int m_iPlatformType = 0;
    QarvelGUIToolKit::CTableWidget* m_pTableWidget = nullptr;
    QarvelGUIToolKit::CBtn01* m_pBtn = nullptr;
    CLabelCopyWidget* m_pCopyTaskNo = nullptr;
    CLabelCopyWidget* m_pCopyWaybillNo = nullptr;
    CLabelCopyWidget* m_pCopyRaiseNo = nullptr;
    CLabelCopyWidget* m_pCopyLowerNo = nullptr;
};

} // namespace Qarvel
