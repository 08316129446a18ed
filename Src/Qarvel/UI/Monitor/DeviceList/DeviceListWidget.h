#pragma once
// The robot list of the Monitor tab: the robots of the map on display filtered by device
// status, refreshed from the element controller while shown, counted per status into the
// filter bar, tied to the map's selection both ways, with a card below a clicked row and
// the maintenance list export under the maintenance filter. GUI thread only.

#include "Monitor/DeviceList/DeviceListSources.h"
#include "Monitor/MonitorCommon/AbstractList.h"

#include <QFont>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

struct RobotInfo;
class QTableWidgetItem;

namespace Qarvel {

class CCommonListWidget;
class CExportHeaderView;
class CHeadWidget;
class CDeviceUnfoldWidget;

class CDeviceListWidget : public QWidget, public CAbstractList
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kCardRowHeight = 128;

    explicit CDeviceListWidget(QWidget* parent = nullptr);
    CDeviceListWidget(QWidget* parent, CDeviceListSources sources);
    ~CDeviceListWidget() override;

    enumMonitorType GetListType() const override { return Device; }
    QString GetListTitle() const override;
    QWidget* GetListWidget() override { return this; }
    QWidget* GetHeadWidget() override;

    static QColor GetStatusColor(int iStatus);

    CCommonListWidget* Table() const { return m_pListWidget; }
    int CurrentStatus() const { return m_iCurrentStatus; }
    int UnfoldRobotId() const { return m_iUnfoldRobotId; }
    CDeviceUnfoldWidget* UnfoldWidget() const { return m_pUnfoldWidget; }
    // The row of a robot on display, -1 when it has none.
    int RowOf(int iRobotId);

signals:
    void SignalRobtoInfo(int);

public slots:
    void OnRobotInfo();
    void OnRobotStatus(int i);
    void OnMapChanged(const std::string& strMapCode);
    void OnSelectedItem(QTableWidgetItem* item);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnSectionClicked(int logicalIndex);
    void OnMaintainExport();
    void OnCurrentAlarmRobotId(int iRobotId);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct RobotRowEntry
    {
        QTableWidgetItem* pItem = nullptr;
        bool bStale = false;
        int iRow = -1;   // last known row; checked against the item before use
        // What the row shows was made from these; an unchanged robot is not touched.
        bool bShown = false;
        int iDeviceStatus = 0;
        int iBattery = 0;
        int iAction = 0;
        QString strAction;
        QString strStatus;
    };

    void InitLabels();
    void InitColumns();
    void BuildRows();
    void MakeRow(int row, const RobotInfo& info);
    void UpdateRow(int row, const RobotInfo& info);
    static bool SameAsShown(const RobotRowEntry& entry, const RobotInfo& info);
    static void Remember(RobotRowEntry& entry, const RobotInfo& info);
    QString TextOfColumn(int column, const RobotInfo& info, QColor* color, bool* charging) const;
    FINDAGVREPAIRE MaintainRecord(int iRobotId) const;
    int RowOfEntry(RobotRowEntry& entry);
    void RebuildRowCache();
    int RobotIdOfRow(int row) const;
    QTableWidgetItem* GetRowItem(int iRobotId);
    void ToggleUnfold(QTableWidgetItem* item);
    void InsertCard(int iRobotId, int row);
    void FeedCard(const RobotInfo& info);
    void ForgetCard();
    void RemoveCardRow();
    int PlatformType() const;

    CDeviceListSources m_sources;
    CCommonListWidget* m_pListWidget = nullptr;
    CExportHeaderView* m_pHeaderView = nullptr;
    CHeadWidget* m_pHeadWidget = nullptr;
    QStringList m_listStatusNames;
    QStringList m_listDeviceLabels;
    QStringList m_listExcludeLabels;
    QStringList m_listMaintainLabels;
    int m_iSelectedRobotId = -1;
    int m_iCurrentStatus = 1;
    CDeviceUnfoldWidget* m_pUnfoldWidget = nullptr;
    int m_iUnfoldRobotId = -1;
    QFont m_fontNumber;
    std::map<int, RobotRowEntry> m_mapRobotItems;
    QPixmap m_pixmapBattery;
    QString m_strDash;
    int m_iPlatformType = 0;   // read once per refresh
};

} // namespace Qarvel
