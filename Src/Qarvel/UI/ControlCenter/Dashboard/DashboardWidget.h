#pragma once
// The Dashboard tab page: the current map's figures in four titled sections in a vertical
// scroll area: warehouse property (average battery, storage places), order count (platform
// type 3), device count (robots by device status as a ring with a legend) and task count
// (task-platform tasks by state, robots by work state). The platform type decides which
// sections and blocks exist. Robot counts refresh while the page is shown; task counts and
// the display-board figures arrive as their controllers send them.

#include "ControlCenter/Dashboard/DashboardBlocks.h"

#include <QBrush>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CDisplayBoardControl;
class CElementControl;
class CTaskControl;
class QLabel;
class QSlider;

namespace QarvelGUIToolKit { class CScrollArea; }

namespace Qarvel {

// Where the page takes its figures from; the program's controllers and managers unless a
// test gives its own.
struct CDashboardSources
{
    CElementControl* elementControl = nullptr;
    CTaskControl* taskControl = nullptr;
    CDisplayBoardControl* displayBoard = nullptr;
    // online, exclude, offline, abnormal, maintain
    std::function<void(int&, int&, int&, int&, int&)> robotStatusCount;
    std::function<void(int*, int*, int*, int*)> taskCount;
    std::function<int()> platformType;

    static CDashboardSources Program();
};

class CDashboardWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CDashboardWidget(QWidget* parent = nullptr);
    CDashboardWidget(QWidget* parent, CDashboardSources sources);
    ~CDashboardWidget() override;

    // The spans of the ring for these counts (count / sum * 360 each).
    static std::vector<double> MakeRingAngles(const std::vector<int>& counts);
    // One conical gradient over the counts, start colour to end colour per non-zero count.
    static QBrush MakeRingBrush(const std::vector<int>& counts);
    // The battery image for a platform type and a battery text.
    static QString BatteryIconPath(int platformType, const QString& text);

    CDashboardBarGraph* HoverBar() const { return m_pHoverBar; }

public slots:
    void OnRobotInfo();
    void OnTaskInfo();
    void OnSetHoverLeave();
    void OnSetHoverNum(int index);
    void OnSetRingHover(QEvent* event);
    void OnSetToltalDevPosition();
    void OnSetTotalBin(const QString& strValue);
    void OnSetUsableBin(const QString& strValue);
    void OnSetTotalOrder(const QString& strValue);
    void OnSetEnergyValue(const QString& strValue);
    void OnSetOrderTaskNum(const QString& strValue);
    void OnSetDevExecute(const QString& strText);
    void OnSetDevWait(const QString& strText);
    void OnSetDevCharge(const QString& strText);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildForm();
    void SetTexts();
    void SetVisibility();
    void SetBlocks();
    void Connect();
    void UpdateRingGraph();
    void UpdateTaskBarRange();
    void UpdateDevBarRange();
    void SetBatteryIcon(int platformType, const QString& text);
    std::vector<CDashboardBarGraph*> LegendBars() const;

    CDashboardSources m_sources;
    int m_iPlatformType = 0;
    std::string m_strEnergyStyleSheet;
    CDashboardBarGraph* m_pHoverBar = nullptr;

    QarvelGUIToolKit::CScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pSAreaWidgetContents = nullptr;
    CDashboardTitleWidget* m_pWidgetWarehouse = nullptr;
    QWidget* m_pWidgetWarehouseContent = nullptr;
    CDashboardNumWidget* m_pWidgetEnergy = nullptr;
    QWidget* m_pWidgetBin = nullptr;
    QLabel* m_pLabelTotalBinName = nullptr;
    QLabel* m_pLabelTotalBinNum = nullptr;
    CDashboardNumWidget* m_pWidgetUsableBin = nullptr;
    QSlider* m_pSliderBarGraph = nullptr;
    CDashboardTitleWidget* m_pWidgetOrder = nullptr;
    QWidget* m_pWidgetOrderContent = nullptr;
    QSlider* m_pSliderOrderBarGraph = nullptr;
    CDashboardBarGraph* m_pWidgetTaskNum = nullptr;
    CDashboardBarGraph* m_pWidgetAbnormityOrder = nullptr;
    CDashboardNumWidget* m_pWidgetTotalOrder = nullptr;
    CDashboardTitleWidget* m_pWidgetDevice = nullptr;
    QWidget* m_pWidgetDeviceContent = nullptr;
    CDashboardRingGraph* m_pWidgetRingGraph = nullptr;
    CDashboardNumWidget* m_pWidgetTotalDev = nullptr;
    CDashboardBarGraph* m_pWidgetOnlineDev = nullptr;
    CDashboardBarGraph* m_pWidgetOfflineDev = nullptr;
    CDashboardBarGraph* m_pWidgetAbnormalDev = nullptr;
    CDashboardBarGraph* m_pWidgetExcludeDev = nullptr;
    CDashboardBarGraph* m_pWidgetMaintainDev = nullptr;
    CDashboardTitleWidget* m_pWidgetTask = nullptr;
    QWidget* m_pWidgetTaskContent = nullptr;
    QWidget* m_pWidgetTaskPlatform = nullptr;
    QLabel* m_pLabelPlatform = nullptr;
    CDashboardBarGraph* m_pWidgetExecuteTask = nullptr;
    CDashboardBarGraph* m_pWidgetWaitExecuteTask = nullptr;
    CDashboardBarGraph* m_pWidgetWaitIssuedTask = nullptr;
    CDashboardBarGraph* m_pWidgetWaitRetransmissionTask = nullptr;
    QWidget* m_pWidgetTaskDevice = nullptr;
    QLabel* m_pLabelDevice = nullptr;
    CDashboardBarGraph* m_pWidgetDevExecute = nullptr;
    CDashboardBarGraph* m_pWidgetDevCharge = nullptr;
    CDashboardBarGraph* m_pWidgetDevWait = nullptr;
};

} // namespace Qarvel
