/*
 * Keeps the map combo and the map shown by the map library in step, and draws live robots, pods,
 * piles and tasks on it. Every map choice goes through OnActivated: it drops live updates, clears
 * the old map's elements, runs CMapSwitch::PrepareMap on the thread pool under a modal loading
 * dialog, then loads cells in ChangeMap_EMap and reconnects updates. m_bSwitching marks a switch
 * in progress; choices made meanwhile wait in m_iQueuedSwitch. Two self-rearming single-shot
 * timers toggle alarm blinking and forget stored alarms.
 */
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"

#include "MapView/MapEventMrg.h"
#include "MapView/MapLibCalls.h"
#include "MapPanel/SelectRobotOnMap.h"

#include "DisplayBoardControl.h"
#include "ElementControl.h"
#include "SignalControlMrg.h"
#include "TaskControl/TaskControl.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "DbModule/DbModule.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "ElementManage/MapSwitch.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "task/TaskMgr.h"
#include "web/CarNumCache.h"
#include "web/WebServerCall.h"

#include "base/Log.h"
#include "base/StringUtil.h"
#include "maplib/EMapRecords.h"
#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/LoadingDialog.h"
#include "toolkit/Dialog/WaitWatcher.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "krt/krt_entry.h"

#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <set>
#include <vector>

namespace Qarvel {

namespace {

using QarvelGUIToolKit::ConvertFromUnicode;
using QarvelGUIToolKit::ConvertToUnicode;

// Compared with CLoginManage's platform type: 5 selects the zord pictures and car handling, 3 the
// attribute-based branch of UpdateRobotElement.
constexpr int kPlatformZorD = 5;
constexpr int kPlatformZorC = 3;

// Pictures of the map library, by platform type.
struct RobotPictures
{
    const char* newRobot;
    const char* offline;
    const char* alarm;
    const char* online;
};

// Only platform type 5 gets the zord set; every other type gets the plain pictures.
const RobotPictures& PicturesFor(int platformType)
{
    static const RobotPictures zord = {"/robot/zord_online.png", "/robot/zord_offline.png", "/robot/zord_alarm.png",
                                       "/robot/zord_online.png"};
    static const RobotPictures plain = {"/robot/online.png", "/robot/offline.png", "/robot/alarm.png",
                                        "/robot/online.png"};
    return platformType == kPlatformZorD ? zord : plain;
}

const char* const kCarPicture = "/robot/zord_car.png";
const char* const kShelfPicture = "/robot/zord_shelf.png";
const char* const kPodPicture = "/robot/shelf.png";

// Turns Qt text into the std::string form this file passes to the map library and element manager.
std::string Local(const QString& text)
{
    return ConvertFromUnicode(text).toStdString();
}

// Stays −1 unless GetCellIndex writes a cell; every caller skips −1.
int CellOf(int x, int y)
{
    int cell = -1;
    CMapInfoMgr::Instance().GetCellIndex(x, y, cell);
    return cell;
}

} // namespace

// Order matters: BuildForm creates the widgets that the signal connections and BuildSearch use,
// and the timers start last.
CMapTitleWidget::CMapTitleWidget(QWidget* parent) : QWidget(parent)
{
    // Registers std::string under the name "string" so signals carrying it can be queued.
    qRegisterMetaType<std::string>("string");
    m_pCarNums = new CCarNumCache(this);
    BuildForm();

    if (CSignalControlMrg* relay = CSignalControlMrg::Instance()) {
        connect(this, &CMapTitleWidget::SignalCurrentSelected, relay, &CSignalControlMrg::SignalCurrentSelected);
        connect(this, &CMapTitleWidget::SignalRobtoInfo, relay, &CSignalControlMrg::SignalRobtoInfo);
        connect(this, &CMapTitleWidget::SignalCurrentRobotId, relay, &CSignalControlMrg::SignalCurrentRobotId);
        connect(relay, &CSignalControlMrg::SignalAlarmChangeMap, this, &CMapTitleWidget::OnSignalAlarmChangeMap);
    }
    ConnectLiveUpdates();
    if (CMapEventMrg* events = CMapEventMrg::Instance())
        connect(events, &CMapEventMrg::SignalMapEvent, this, &CMapTitleWidget::OnMapEvent);
    // Emitted from the switch's completion on this thread, so ChangeMap_EMap runs directly inside
    // it.
    connect(this, &CMapTitleWidget::SignalChangeMapEMap, this, &CMapTitleWidget::ChangeMap_EMap);

    BuildSearch();
    // Both timers are single-shot and re-arm themselves at the end of their slots.
    QTimer::singleShot(kBlinkMs, this, &CMapTitleWidget::OnTimer);
    QTimer::singleShot(kAlarmForgetMs, this, &CMapTitleWidget::OnClearAlarmInfo);
}

CMapTitleWidget::~CMapTitleWidget() = default;

// Row order is combo, expanding spacer, select button, search field, search button, 8 px spacer,
// option button, expanding spacer. BuildSearch relies on this order when it inserts at index 3.
void CMapTitleWidget::BuildForm()
{
    setObjectName(QStringLiteral("CMapTitleWidget"));
    resize(647, 43);
    QGridLayout* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_title"));
    grid->addLayout(row, 0, 0);

    m_pComboBoxMap = new QarvelGUIToolKit::CComboBox(this);
    m_pComboBoxMap->setObjectName(QStringLiteral("m_pComboBoxMap"));
    row->addWidget(m_pComboBoxMap);
    row->addItem(new QSpacerItem(280, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnMapSearchSelect = new QPushButton(this);
    m_pBtnMapSearchSelect->setObjectName(QStringLiteral("m_pBtnMapSearchSelect"));
    m_pBtnMapSearchSelect->setCheckable(true);
    m_pBtnMapSearchSelect->setMouseTracking(false);
    row->addWidget(m_pBtnMapSearchSelect);
    m_pEdtMapSearchInfo = new QLineEdit(this);
    m_pEdtMapSearchInfo->setObjectName(QStringLiteral("m_pEdtMapSearchInfo"));
    row->addWidget(m_pEdtMapSearchInfo);
    m_pBtnMapSearch = new QPushButton(this);
    m_pBtnMapSearch->setObjectName(QStringLiteral("m_pBtnMapSearch"));
    row->addWidget(m_pBtnMapSearch);
    row->addItem(new QSpacerItem(8, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pBtnMapOption = new QPushButton(this);
    m_pBtnMapOption->setObjectName(QStringLiteral("m_pBtnMapOption"));
    m_pBtnMapOption->setCheckable(true);
    row->addWidget(m_pBtnMapOption);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_pBtnMapSearch->setToolTip(tr("Search"));
    m_pBtnMapOption->setToolTip(tr("Option"));
}

// UniqueConnection keeps repeat calls after each switch from connecting a slot twice.
void CMapTitleWidget::ConnectLiveUpdates()
{
    CElementControl& elements = CElementControl::Instance();
    connect(&elements, &CElementControl::SignalRobotInMapInfo, this, &CMapTitleWidget::OnRobotInfo,
            Qt::UniqueConnection);
    connect(&elements, &CElementControl::SignalChargingPileInfo, this, &CMapTitleWidget::OnChargingPileInfo,
            Qt::UniqueConnection);
    connect(&CTaskControl::Instance(), &CTaskControl::SignalTaskInfo, this, &CMapTitleWidget::OnTaskInfo,
            Qt::UniqueConnection);
}

// Done before leaving a map, so no update touches the old or half-loaded map during the switch.
void CMapTitleWidget::DisconnectLiveUpdates()
{
    CElementControl& elements = CElementControl::Instance();
    disconnect(&elements, &CElementControl::SignalRobotInMapInfo, this, &CMapTitleWidget::OnRobotInfo);
    disconnect(&elements, &CElementControl::SignalChargingPileInfo, this, &CMapTitleWidget::OnChargingPileInfo);
    disconnect(&CTaskControl::Instance(), &CTaskControl::SignalTaskInfo, this, &CMapTitleWidget::OnTaskInfo);
}

// ---- map list and switch ----------------------------------------------------------------

void CMapTitleWidget::SetMapList(const std::map<std::string, std::string>& maps, const std::string& mapCode,
                                 std::function<void()> shown)
{
    // The callback runs once the map is shown: at the end of this call when no switch started,
    // otherwise at the end of the switch.
    m_mapShown = std::move(shown);
    // Disconnecting before the refill and connecting once after leaves exactly one connection
    // however often the list is set.
    disconnect(m_pComboBoxMap, QOverload<int>::of(&QComboBox::activated), this, &CMapTitleWidget::OnActivated);
    m_pComboBoxMap->clear();
    for (const auto& entry : maps)
        m_pComboBoxMap->addItem(ConvertToUnicode(entry.second.c_str()), QVariant(QString::fromStdString(entry.first)));
    connect(m_pComboBoxMap, QOverload<int>::of(&QComboBox::activated), this, &CMapTitleWidget::OnActivated);

    // The bar names the map the switch loads: both take it from the one choice.
    const std::string first = CMapSwitch::FirstMapOf(maps, mapCode);
    const int index = m_pComboBoxMap->findData(QString::fromStdString(first));
    // When the chosen code is not in the list, no switch starts and the callback runs below at
    // once.
    if (index >= 0) {
        // Without a stored map of the list, the first map is shown as a switch from itself.
        if (first != mapCode)
            CMapInfoMgr::Instance().SetCurMapCode(first);
        m_pComboBoxMap->setCurrentIndex(index);
        // If OnActivated starts a switch, m_bSwitching is set and the callback waits for the
        // switch to finish.
        OnActivated(index);
    }
    if (!m_bSwitching)
        RunMapShown();   // nothing is being loaded
}

// The callback is moved out and cleared before it runs, so it runs at most once, even if it sets
// the list again.
void CMapTitleWidget::RunMapShown()
{
    std::function<void()> shown = std::move(m_mapShown);
    m_mapShown = nullptr;
    if (shown)
        shown();
}

// An empty code is ignored, and a code not in the combo changes nothing.
void CMapTitleWidget::OnSetCurrentMap(const std::string& strMapCode)
{
    if (strMapCode.empty())
        return;
    const QString code = QString::fromStdString(strMapCode);
    for (int i = 0; i < m_pComboBoxMap->count(); ++i) {
        if (m_pComboBoxMap->itemData(i, Qt::UserRole).toString() == code) {
            m_pComboBoxMap->setCurrentIndex(i);
            OnActivated(i);
            return;
        }
    }
}

void CMapTitleWidget::OnSignalAlarmChangeMap(const std::string& strMapName)
{
    const int index = m_pComboBoxMap->findText(ConvertToUnicode(strMapName.c_str()),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The same entry needs no switch. Otherwise the user is asked first.
    if (index == m_pComboBoxMap->currentIndex())
        return;
    const QString question = tr("current alarm belong to [") + m_pComboBoxMap->itemText(index) + "]" +
                             tr("ake sure change map?");
    if (QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(question, QString(), this) == 1)
        OnActivated(index);
}

// Out-of-range indexes, such as −1 from a failed findText, are ignored. Choices made during a
// switch overwrite each other: asking for 4 and then 1 while switching to 2 leads to 1 after 2
// finishes.
void CMapTitleWidget::OnActivated(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_pComboBoxMap->count())
        return;
    if (m_bSwitching) {
        // One switch at a time: the last map asked for meanwhile follows this one.
        m_iQueuedSwitch = iIndex;
        return;
    }
    // While recording, declining keeps the loaded map and sets the combo back to its name.
    // Accepting stops the recording before the switch.
    if (CDbModule::Instance().IsRecording()) {
        if (!QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(tr("Stopping the video first when changing the map?"),
                                                             this)) {
            // The map still loaded stays chosen.
            const int shown = m_pComboBoxMap->findText(
                ConvertToUnicode(CMapInfoMgr::Instance().GetCurMapName().c_str()),
                Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (shown != m_pComboBoxMap->currentIndex())
                m_pComboBoxMap->setCurrentIndex(shown);
            return;
        }
        emit SignalStartRecord(false);
    }

    DisconnectLiveUpdates();
    LeaveMap();

    // The code comes from the item data, not from the visible name.
    const std::string code = m_pComboBoxMap->itemData(iIndex, Qt::UserRole).toString().toStdString();
    const int platformType = CLoginManage::Instance().GetPlatformType();
    // The current map and the stored view change here, on the GUI thread, before any
    // preparation runs: the windows' timers read them meanwhile.
    CMapSwitch::BeginSwitch(code);
    // Runs on the GUI thread after preparation, with m_bSwitching already cleared, so a queued
    // choice can start its own switch from here. The queued choice is skipped when it equals this
    // one.
    PrepareMap(code, platformType, [this, iIndex, code, platformType] {
        // Storage locations are requested only for platform types 1 and 5.
        if (platformType == 1 || platformType == kPlatformZorD)
            emit CDisplayBoardControl::Instance().SignalGetStorageLocation(QString::fromStdString(code));

        emit SignalChangeMapEMap(iIndex);
        ConnectLiveUpdates();
        m_pComboBoxMap->setCurrentIndex(iIndex);
        RunMapShown();
        if (m_iQueuedSwitch >= 0) {
            const int next = m_iQueuedSwitch;
            m_iQueuedSwitch = -1;
            if (next != iIndex)
                OnActivated(next);
        }
    });
}

// Deletes each element CMapSwitch::LeaveMap hands back, then clears the per-map caches. Pods, car
// flags, blinking and pile values therefore start empty on the next map.
void CMapTitleWidget::LeaveMap()
{
    for (int element : CMapSwitch::LeaveMap())
        MapLib().DelMapEle(element);
    m_mapLastPod.clear();
    m_mapCarFlag.clear();
    m_mapAlarmBlink.clear();
    m_mapPileCell.clear();
}

// m_bSwitching stays true until the watcher's finished slot, which also deletes the dialog and the
// watcher later.
void CMapTitleWidget::PrepareMap(const std::string& mapCode, int platformType, std::function<void()> done)
{
    // The web calls run on the thread pool under the loading dialog; the switch goes on
    // when they are done, while the GUI thread keeps serving its own event loop.
    m_bSwitching = true;
    auto* dialog = new QarvelGUIToolKit::CLoadingDialog(this);
    auto* watcher = new QFutureWatcher<void>(this);
    if (QarvelGUIToolKit::CWaitWatcher* relay = QarvelGUIToolKit::CWaitWatcher::Instance())
        connect(dialog, &QarvelGUIToolKit::CLoadingDialog::SignalLoadingOutTime, relay,
                &QarvelGUIToolKit::CWaitWatcher::SignalLoadingOutTime);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, dialog, watcher, done = std::move(done)] {
        dialog->OnStopLoading();
        dialog->deleteLater();
        watcher->deleteLater();
        // Cleared before done runs, so done may start the queued switch.
        m_bSwitching = false;
        done();
    });
    dialog->ShowLoading(tr("Map Loading..."), -1);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    // The code and platform type are captured by value because the work runs after this method
    // returns.
    watcher->setFuture(QtConcurrent::run(
        KRT_Guarded("the preparation of a map", [mapCode, platformType] { CMapSwitch::PrepareMap(mapCode, platformType); })));
}

// Takes the map from CMapInfoMgr's current map, which BeginSwitch set. iIndex is used only to read
// the code sent with SignalCurrentSelected.
void CMapTitleWidget::ChangeMap_EMap(int iIndex)
{
    CMapInfoMgr& maps = CMapInfoMgr::Instance();
    CMapLibCalls& lib = MapLib();
    const std::string code = maps.GetCurMapCode();
    const std::string name = maps.GetCurMapName();
    m_config = maps.GetCurMapConfig();
    const int platformType = CLoginManage::Instance().GetPlatformType();
    CMapData* data = maps.GetMapData(code);

    // A map is added once per process; later visits change to it.
    if (m_config.GetMapHandle() != -1) {
        lib.ChangeMap(m_config.GetMapHandle());
    } else {
        // A handle above 0 is stored on both the map data and the local config. A refused add
        // leaves −1, so the next visit tries to add the map again.
        const int handle = lib.AddMap(name.c_str(), 0);
        if (handle > 0) {
            if (data)
                data->Config().SetMapHandle(handle);
            m_config.SetMapHandle(handle);
        }
    }

    std::string qrCodes;
    if (data)
        data->BuildQrCodesXml(qrCodes);
    // Grid maps get size, cell values, origin, directions, crosses, QR codes and points; point
    // maps get their content text and QR codes. Other map types get none of these, only the steps
    // after.
    if (m_config.typeCode == MapTypeGrid) {
        std::string cross;
        std::string points;
        if (data) {
            data->BuildCrossXml(cross);
            data->BuildPointInfoXml(points);
        }
        lib.SetMaxValue(m_config.columns, m_config.rows, 0);
        lib.SetMapValue(m_config.cellValues, m_config.cellCount, m_config.unitWidth, m_config.unitHeight,
                        platformType);
        lib.SetMapNegPos(m_config.leftBottomX, m_config.leftBottomY);
        lib.SetMapDir(m_config.cellDirections, m_config.cellCount);
        lib.SetMapCross(cross.c_str());
        lib.SetAllQRCodes(qrCodes.c_str());
        lib.SetMapPoint(points.c_str(), platformType);
    } else if (m_config.typeCode == MapTypePoint) {
        lib.TPSetMapValue(m_config.content.c_str(), m_config.unitWidth, m_config.unitHeight);
        lib.ShowMapDir(false);
        lib.SetAllQRCodes(qrCodes.c_str());
    }
    lib.SetDisplayBizEleTyp(maps.GetDisplayBizEleTyp().c_str());
    LoadCellsOfMap(code, platformType);

    const std::string server = Local(QString::fromUtf8("ZOR\xEF\xBC\x9A")) + m_config.zorIP;
    // With 40 columns and 30 rows the grid text reads "40x30"; the unit text is width by height in
    // the same form.
    const std::string grid = Local(QStringLiteral("%1x%2").arg(m_config.columns).arg(m_config.rows));
    const std::string unit = Local(QStringLiteral("%1x%2").arg(m_config.unitWidth).arg(m_config.unitHeight));
    lib.SetToolBarMapMsg(name.c_str(), server.c_str(), grid.c_str(), unit.c_str());

    // Task manager initialisation is posted only when OpenConnections reports true.
    if (CMapSwitch::OpenConnections(code, platformType, this))
        CWebServerCall::Post([] { CTaskMgr::Instance().Init(); });   // the web service answers there
    lib.SetMapBk(CXmlParamOperate::Instance().GetBackGroundFromXml().c_str());
    emit SignalCurrentSelected(m_pComboBoxMap->itemData(iIndex, Qt::UserRole).toString().toStdString());

    // The view's scale and centre come from the stored setup.
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    lib.SetCenter(setup.curMap.fMapScale, setup.curMap.fMapPosX, setup.curMap.fMapPosY);
}

// Order matters: shelf-point aliases (platform 5 only) are written first, then shelves, spaces and
// holes, and named points last, so a later write to the same cell overrides an earlier one.
// Positions without a cell are skipped.
void CMapTitleWidget::LoadCellsOfMap(const std::string& mapCode, int platformType)
{
    CElementManage& manager = CElementManage::Instance();
    CMapLibCalls& lib = MapLib();
    std::vector<_ELEMENT_DATA> points;
    if (platformType == kPlatformZorD) {
        manager.GetShelfPointList(mapCode, points);
        for (const _ELEMENT_DATA& point : points) {
            const int cell = CellOf(point.iX, point.iY);
            if (cell != -1 && !point.strAlias.empty())
                lib.SetMapPosContent(cell, point.strAlias.c_str());
        }
    }
    points.clear();
    manager.GetShelfList(mapCode, points);
    for (const _ELEMENT_DATA& point : points) {
        const int cell = CellOf(point.iX, point.iY);
        if (cell == -1)
            continue;
        if (platformType == kPlatformZorD) {
            // With pod "P01" and car "C7" the text is "P01(C7)" with the car picture; without a
            // car number it is "P01" with the shelf picture.
            std::string text = point.strPodCode;
            if (!point.strCarNum.empty())
                text += "(" + point.strCarNum + ")";
            lib.SetMapPosType(cell, 0, point.strCarNum.empty() ? kShelfPicture : kCarPicture, text.c_str(), 1);
        } else {
            lib.SetMapPosType(cell, 4, "", point.strPodCode.c_str(), 1);
        }
    }
    points.clear();
    manager.GetSpaceList(mapCode, points);
    for (const _ELEMENT_DATA& point : points) {
        const int cell = CellOf(point.iX, point.iY);
        if (cell == -1)
            continue;
        // An iParam2 of 1 gives 42 and 0 gives 40; any other value leaves the cell as it was.
        if (point.iParam2 == 1)
            lib.SetMapPosValue(cell, 42);
        else if (point.iParam2 == 0)
            lib.SetMapPosValue(cell, 40);
    }
    points.clear();
    manager.GetHoleList(mapCode, points);
    for (const _ELEMENT_DATA& point : points) {
        const int cell = CellOf(point.iX, point.iY);
        // iParam1 of 1 wins and gives 44; otherwise iParam2 of 1 gives 43, and anything else gives
        // 1. For example, iParam1 = 1 with iParam2 = 1 gives 44.
        if (cell != -1)
            lib.SetMapPosValue(cell, point.iParam1 == 1 ? 44 : point.iParam2 == 1 ? 43 : 1);
    }
    points.clear();
    manager.GetNamedPointList(mapCode, points);
    for (const _ELEMENT_DATA& point : points) {
        const int cell = CellOf(point.iX, point.iY);
        if (cell != -1)
            lib.SetMapPosContent(cell, point.strName.c_str());
    }
}

// ---- map events -------------------------------------------------------------------------

void CMapTitleWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    // wParam carries the element index and lParam the robot id; both are kept for later updates
    // and SignalRobtoInfo.
    if (uType == WM_EMAP_ELEMENT_CLICKED) {
        m_iSelEleIndex = static_cast<int>(wParam);
        m_iSelRobotId = static_cast<int>(lParam);
        SelectRobotOnMap(m_iSelRobotId, true, false);
        MapLib().SetMapEleTrack(m_iSelEleIndex, nullptr, nullptr, 0, false);
        MapLib().ClearMapBlckCoor(0);
        MapLib().ClearMapBlckCoor(2);
        return;
    }
    if (uType == WM_EMAP_CROSS_OR_ROTATE && wParam != 0) {
        // The library's record is read now and not kept.
        const auto* cross = reinterpret_cast<const EMapCrossInfo*>(wParam);
        // strnlen bounds the copy by the field size, so a name that fills the field without a
        // terminator is still read within it.
        const std::string ground(cross->szName, strnlen(cross->szName, sizeof(cross->szName)));
        const std::string name = CMapInfoMgr::Instance().GetMapNameByGroundCode(ground);
        const int index =
            m_pComboBoxMap->findText(ConvertToUnicode(name.c_str()), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A name not in the combo gives −1, which OnActivated ignores.
        if (index != m_pComboBoxMap->currentIndex())
            OnActivated(index);
    }
}

// ---- live robots, piles and tasks ---------------------------------------------------------

void CMapTitleWidget::OnRobotInfo()
{
    std::vector<RobotInfo> robots;
    CElementControl::Instance().GetRobotInfoList(robots, 0);
    const int platformType = CLoginManage::Instance().GetPlatformType();
    // The device-task text looks like "Device Task:<action>(<id>)"; the platform-task text is read
    // from the robot hash, which OnTaskInfo writes.
    for (RobotInfo& robot : robots) {
        if (!robot.strAction.isEmpty())
            robot.strDeviceTask = tr("Device Task") + tr(":") + robot.strAction + "(" +
                                  QString::number(robot.iRobotId) + ")";
        std::string taskText;
        CRobotHash::Instance().do_something_if_exist(robot.iRobotId, ReadPlatTaskText(taskText));
        robot.strPlatTask = ConvertToUnicode(taskText.c_str());
        UpdateRobotElement(robot, platformType);
    }
    // Sent once per update with the robot picked on the map.
    emit SignalRobtoInfo(m_iSelRobotId);
}

// On grid maps the position is divided by the unit size: iXpos 2500 with unitWidth 1000 gives 2.5.
// Other maps divide by 1000. A grid map with a non-positive unit leaves 0,0.
void CMapTitleWidget::UpdateRobotElement(const RobotInfo& robot, int platformType)
{
    CElementManage& manager = CElementManage::Instance();
    CMapLibCalls& lib = MapLib();
    const RobotPictures& pictures = PicturesFor(platformType);
    const bool grid = IsGridMap();
    float x = 0.0f;
    float y = 0.0f;
    if (grid && m_config.unitWidth > 0 && m_config.unitHeight > 0) {
        x = static_cast<float>(robot.iXpos) / static_cast<float>(m_config.unitWidth);
        y = static_cast<float>(robot.iYpos) / static_cast<float>(m_config.unitHeight);
    } else if (!grid) {
        x = static_cast<float>(robot.iXpos) / 1000.0f;
        y = static_cast<float>(robot.iYpos) / 1000.0f;
    }
    const int element = manager.GetRobotMapEle(robot.iRobotId);
    _ROBOT_ATTR attr;
    manager.GetRobotAttr(attr, robot.iRobotId);

    // −1 and other negatives remove the drawn element; −2 also drops the robot from the robot
    // hash. A robot with no element is left alone.
    if (robot.iOnline < 0) {
        // Not on this map: its element goes, the robot stays known unless it is to be forgotten.
        if (element > 0) {
            lib.ClearMapBlckCoor(1);
            lib.ClearMapBlckCoor(0);
            lib.ClearMapBlckCoor(2);
            lib.DelMapEle(element);
            manager.SetRobotMapEle(robot.iRobotId, -1);
            if (robot.iOnline == -2)
                CRobotHash::Instance().DelRobot(robot.iRobotId);
            lib.SetMapEleTrack(element, nullptr, nullptr, 0, false);
        }
        return;
    }

    // A new element is added with the new-robot picture and returns; its pictures and pod state
    // follow from the next update on.
    if (element <= 0) {
        float sizeX = 1.0f;
        float sizeY = 1.0f;
        manager.GetRobotSize(robot.iRobotId, sizeX, sizeY);
        const int added = lib.AddMapEle(robot.iRobotId, x, y, robot.iDirection, robot.iPodDirection, sizeX, sizeY,
                                        pictures.newRobot, "", "");
        if (platformType == kPlatformZorD)
            m_mapCarFlag[robot.iRobotId] = robot.iHasCar > 0;
        m_mapLastPod[robot.iRobotId].clear();
        // Only a real element is kept: a refused one is asked for again at the next update.
        if (added > 0)
            manager.SetRobotMapEle(robot.iRobotId, added);
        else
            QLOG_WARN("Qarvel", "the map library refused robot %d's element (%d)", robot.iRobotId, added);
        return;
    }

    lib.SetEleDetails(element, Local(robot.strDeviceTask).c_str(), Local(robot.strPlatTask).c_str(), "", "");
    const bool hasPod = !robot.strPodId.empty();
    lib.MoveMapEle(element, x, y, robot.iDirection, robot.iPodDirection, hasPod, false, true, false, 0);
    auto blink = m_mapAlarmBlink.find(robot.iRobotId);
    // Offline wins over alarm, and alarm shows only in the blink phase set by OnTimer. Otherwise
    // the online picture is used with the carried pod's picture.
    if (robot.iOnline == 0) {
        lib.ChangeMapEle(element, pictures.offline, "", "");
    } else if (blink != m_mapAlarmBlink.end() && blink->second) {
        lib.ChangeMapEle(element, pictures.alarm, "", "");
    } else {
        lib.ChangeMapEle(element, pictures.online, "", "");
        const char* pod = "";
        if (hasPod)
            pod = platformType == kPlatformZorD ? (robot.iHasCar > 0 ? kCarPicture : kShelfPicture) : kPodPicture;
        lib.ChangeMapEleByStatus(element, pod, robot.iPodDirection, robot.iFlags, robot.iRollerStatus);
    }

    // On grid maps the cell comes from the rounded map-unit position; on other maps from the raw
    // position.
    const int cellX = grid ? Base::GetLatestInt(x) : robot.iXpos;
    const int cellY = grid ? Base::GetLatestInt(y) : robot.iYpos;
    const int cell = CellOf(cellX, cellY);
    // Platforms other than 3 only track pods. On platform 3, attribute iParam1 of 2 tracks pods, 1
    // sets an action picture, and any other value does neither; box details are set on this path
    // only.
    if (platformType != kPlatformZorC) {
        KeepPods(robot, platformType, cellX, cellY, cell);
        return;
    }
    if (robot.iOnline == 0) {
        lib.ChangeMapEle(element, pictures.offline, "", "");
    } else if (attr.iParam1 == 2) {
        KeepPods(robot, platformType, cellX, cellY, cell);
    } else if (attr.iParam1 == 1) {
        lib.ChangeMapEle(element, pictures.online, "", "");
        switch (robot.iAction) {
        case 0:
            lib.ChangeMapEleByStatus(element, "", robot.iDirection, robot.iFlags, 0);
            break;
        case 1:
            // Action 1 sets bit 2 in the flags.
            lib.ChangeMapEleByStatus(element, "", robot.iDirection, robot.iFlags | 2, 0);
            break;
        case 42:
            lib.ChangeMapEleByStatus(element, "/robot/post.png", robot.iDirection, robot.iFlags, 0);
            break;
        case 43:
            lib.ChangeMapEleByStatus(element, "/robot/unusal_post.png", robot.iDirection, robot.iFlags, 0);
            break;
        default:
            lib.ChangeMapEleByStatus(element, "", robot.iDirection, robot.iFlags, 0);
            break;
        }
    }
    _BOX_DATA box;
    manager.GetRobotBoxData(robot.iRobotId, box);
    lib.SetBoxDetails(element, box.iCount, box.mapBoxId);
}

// m_mapLastPod holds the pod each robot carried at its last update. At first sight the pod is only
// recorded. An unchanged pod does nothing, a change to any non-empty pod counts as lifting it, and
// a change to empty counts as putting the last pod down.
void CMapTitleWidget::KeepPods(const RobotInfo& robot, int platformType, int cellX, int cellY, int cell)
{
    CElementManage& manager = CElementManage::Instance();
    CMapLibCalls& lib = MapLib();
    const std::string code = CMapInfoMgr::Instance().GetCurMapCode();
    const int kind = platformType == kPlatformZorD ? 0 : 4;
    const std::string& pod = robot.strPodId;

    auto last = m_mapLastPod.find(robot.iRobotId);
    if (last == m_mapLastPod.end()) {
        m_mapLastPod[robot.iRobotId] = pod;
        if (platformType == kPlatformZorD)
            m_mapCarFlag[robot.iRobotId] = robot.iHasCar > 0;
        return;
    }
    if (last->second == pod)
        return;

    if (!pod.empty()) {
        // Lifted: the pod's cell and any other shelf point still naming it are emptied.
        if (cell != -1)
            lib.SetMapPosType(cell, kind, "", "", 0);
        manager.DeleteShelfPos(code, cellX, cellY);
        // At most two further shelf positions still naming the pod are cleared per update.
        for (int i = 0; i < 2; ++i) {
            int x = 0;
            int y = 0;
            if (manager.GetShelfPos(code, pod, x, y) != 0)
                break;
            const int stale = CellOf(x, y);
            if (stale != -1)
                lib.SetMapPosType(stale, kind, "", "", 0);
            manager.DeleteShelfPos(code, x, y);
            QLOG_INFO("Qarvel", "Delete Shelf: %s, Pos: %d, %d", pod.c_str(), x, y);
        }
        last->second = pod;
        if (platformType == kPlatformZorD)
            m_mapCarFlag[robot.iRobotId] = robot.iHasCar > 0;
        return;
    }

    // Put down: the cell shows the pod the robot carried.
    const std::string putDown = last->second;
    std::string text = putDown;
    if (platformType == kPlatformZorD) {
        const char* picture = kShelfPicture;
        // The car flag stored at the last update, before this put-down, picks the car picture. A
        // robot without an entry counts as carrying no car.
        if (m_mapCarFlag[robot.iRobotId]) {
            // The car number comes from the cache; one not yet known is asked off the GUI
            // thread and shown on the cell when it arrives.
            std::string carNum;
            // A cached number fills carNum now. An unknown one may arrive later through
            // ShowCarNum, which gets the map and cell captured by value.
            m_pCarNums->Lookup(putDown, carNum, [this, code, cellX, cellY](const std::string& pod, const std::string& num) {
                ShowCarNum(code, pod, cellX, cellY, num);
            });
            if (!carNum.empty()) {
                text = putDown + "(" + carNum + ")";
                picture = kCarPicture;
                manager.SetShelfCarNum(code, carNum, cellX, cellY);
            }
        }
        if (cell != -1)
            lib.SetMapPosType(cell, 0, picture, text.c_str(), 1);
    } else if (cell != -1) {
        lib.SetMapPosType(cell, 4, "", text.c_str(), 1);
    }
    // The pod is stored at this cell and the carried pod cleared, so the robot's next non-empty
    // pod counts as a lift.
    manager.SetShelfPos(code, putDown, cellX, cellY);
    last->second.clear();
    if (platformType == kPlatformZorD)
        m_mapCarFlag[robot.iRobotId] = robot.iHasCar > 0;
}

void CMapTitleWidget::ShowCarNum(const std::string& mapCode, const std::string& pod, int x, int y,
                                 const std::string& carNum)
{
    // Only while the pod still lies where it was put down on the shown map.
    CElementManage& manager = CElementManage::Instance();
    int atX = 0;
    int atY = 0;
    // Nothing is drawn if the map changed or the pod moved before the number arrived.
    if (mapCode != CMapInfoMgr::Instance().GetCurMapCode() || manager.GetShelfPos(mapCode, pod, atX, atY) != 0 ||
        atX != x || atY != y)
        return;
    manager.SetShelfCarNum(mapCode, carNum, x, y);
    const int cell = CellOf(x, y);
    if (cell == -1)
        return;
    // An empty number falls back to the shelf picture with the bare pod code.
    if (carNum.empty())
        MapLib().SetMapPosType(cell, 0, kShelfPicture, pod.c_str(), 1);
    else
        MapLib().SetMapPosType(cell, 0, kCarPicture, (pod + "(" + carNum + ")").c_str(), 1);
}

void CMapTitleWidget::OnChargingPileInfo()
{
    std::vector<ChargingPileInfo> piles;
    CElementControl::Instance().GetChargingPileList(piles, 0);
    for (const ChargingPileInfo& pile : piles) {
        const int cell = CellOf(pile.iXpos, pile.iYpos);
        if (cell == -1)
            continue;
        // State 3 gives 2011 whether or not the pile is enabled; otherwise enabled gives 11 and
        // disabled 1011. Only changed values go to the map library, and LeaveMap empties the
        // cache.
        const int value = pile.iState == 3 ? 2011 : pile.iEnable ? 11 : 1011;
        auto known = m_mapPileCell.find(cell);
        if (known != m_mapPileCell.end() && known->second == value)
            continue;
        MapLib().SetMapPosValue(cell, value);
        m_mapPileCell[cell] = value;
    }
}

// All stored platform-task texts are cleared first, so robots without a task now lose their old
// text.
void CMapTitleWidget::OnTaskInfo()
{
    CRobotHash::Instance().do_something_to_all(ClearPlatTaskText());
    std::vector<TaskInfo> tasks;
    bool loaded = false;
    CTaskControl::Instance().GetTaskInfoList(tasks, 0, loaded);
    for (const TaskInfo& task : tasks) {
        int robotId = 0;
        CElementManage::Instance().GetTaskRobotId(task.strSubTaskId.toStdString(), robotId);
        const QString first = tr("plat task") + tr(":") + task.strTypeText + "(" +
                              ConvertToUnicode(task.strPodCode.c_str()) + ")";
        QString second;
        if (robotId > 0) {
            second = tr("Device No") + tr(":") + QString::number(robotId);
            const std::string stored = Local(first);
            CRobotHash::Instance().do_something_if_exist(robotId, WritePlatTaskText(stored));
        }
        // Each task's stop cell shows its task text, plus the device number when a robot is
        // assigned.
        const int cell = CellOf(task.iStopX, task.iStopY);
        if (cell != -1)
            MapLib().SetPosDetails(cell, Local(first).c_str(), Local(second).c_str(), "", "");
    }
    // Runs after the list, so a changed task's stop cell ends up cleared even when the list also
    // named it.
    std::vector<PlatTask> changed;
    CTaskMgr::Instance().GetChangedTaskList(changed);
    for (const PlatTask& task : changed) {
        const int cell = CellOf(task.iStopX, task.iStopY);
        if (cell != -1)
            MapLib().SetPosDetails(cell, "", "", "", "");
    }
}

// ---- alarm blinking -----------------------------------------------------------------------

void CMapTitleWidget::OnTimer()
{
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    const int tip = setup.iAlarmTip;
    // A tip of 0 or less turns blinking off. 1 counts every active alarm, 2 only levels above 2,
    // and higher values count none.
    if (tip <= 0) {
        m_mapAlarmBlink.clear();
        QTimer::singleShot(kBlinkMs, this, &CMapTitleWidget::OnTimer);
        return;
    }
    std::map<int, _ALARM_DATA> device;
    std::map<int, _ALARM_DATA> server;
    CRobotHash::Instance().do_something_to_all(CollectDeviceAlarm(device));
    CRobotHash::Instance().do_something_to_all(CollectServerAlarm(server));
    auto counts = [tip](const _ALARM_DATA& alarm, int module) {
        if (alarm.iAlarmStatus != 1 || alarm.iAlarmModule != module)
            return false;
        return tip == 1 || (tip == 2 && alarm.iAlarmLevel > 2);
    };
    // Device alarms count with module 1 and server alarms with module 2; robot ids of 0 or less
    // are skipped.
    std::set<int> inAlarm;
    for (const auto& entry : device)
        if (entry.first > 0 && counts(entry.second, 1))
            inAlarm.insert(entry.first);
    for (const auto& entry : server)
        if (entry.first > 0 && counts(entry.second, 2))
            inAlarm.insert(entry.first);

    std::map<int, bool> blink;
    for (int robotId : inAlarm) {
        auto known = m_mapAlarmBlink.find(robotId);
        // A robot newly in alarm starts in the alarm phase, and a known one flips each tick.
        // Robots no longer in alarm drop out at the swap.
        blink[robotId] = known == m_mapAlarmBlink.end() ? true : !known->second;
    }
    m_mapAlarmBlink.swap(blink);
    QTimer::singleShot(kBlinkMs, this, &CMapTitleWidget::OnTimer);
}

void CMapTitleWidget::OnClearAlarmInfo()
{
    std::vector<int> robots;
    CElementManage::Instance().GetRobotIdList(robots, 0);
    // With no robots listed, the blink map is left as it is.
    if (!robots.empty()) {
        const _ALARM_DATA none;
        for (int robotId : robots) {
            CRobotHash::Instance().do_something_if_exist(robotId, WriteDeviceAlarm(none));
            CRobotHash::Instance().do_something_if_exist(robotId, WriteServerAlarm(none));
        }
        m_mapAlarmBlink.clear();
    }
    QTimer::singleShot(kAlarmForgetMs, this, &CMapTitleWidget::OnClearAlarmInfo);
}

} // namespace Qarvel
