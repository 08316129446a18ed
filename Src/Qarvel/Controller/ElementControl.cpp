/*
 * Turns the element store's robot and charging-pile records into the display records the windows
 * use, keeping only those of the current map. Robot texts (version, address, fault, action,
 * status, name) are cached per robot in m_robotTexts. A cursor finds each robot's cache entry by
 * following the last run's order, falling back to the id index, and each text is rebuilt only when
 * its source field changes. m_textMutex guards these caches and the shared record buffer. Two
 * self-rearming timers run on the object's thread: one emits the robot-in-map signal on each tick
 * and the list signals once every kListEveryTicks ticks, and the other resets the charging-pile
 * state.
 */
#include "ElementControl.h"

#include "SignalControlMrg.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "alarm/AmsMgr.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "base/CodePage.h"

#include <QTextCodec>
#include <QTimer>

#include <unordered_map>

namespace {

constexpr int kUtf8Mib = 106;

Qarvel::CElementManage& Elements()
{
    return Qarvel::CElementManage::Instance();
}

// Reads a robot the store holds; an unknown id gets no record. False when there is none.
bool ReadExistingRobot(int robotId, _ROBOT_DATA& data)
{
    // Ids below 1 never reach the store; this is also how a pile with no robot (id 0) is turned
    // away.
    if (robotId < 1)
        return false;
    // The store's helper gives -1 when the id is absent, which maps to false here.
    return CRobotHash::Instance().do_something_if_exist(robotId, ReadRobotData(data)) != -1;
}

// Local code page text to QString without an intermediate byte array.
QString FromLocal(const std::string& text)
{
    if (text.empty())
        return QString();
    QTextCodec* codec = Base::LocalCodec();
    const int size = static_cast<int>(text.size());
    // When the local codec is the UTF-8 one, its MIB number selects Qt's direct fromUtf8 decoding.
    if (codec->mibEnum() == kUtf8Mib)
        return QString::fromUtf8(text.data(), size);
    return codec->toUnicode(text.data(), size);
}

struct FaultBit
{
    // One bit of the robot's fault-module value.
    int bit;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks each text for the translator under context CElementControl; tr() in
// the constructor translates it at run time. Bit 0x1 has no entry. The order here must match
// m_faultTexts, which is filled from this table.
const FaultBit kFaultBits[] = {
    {0x2, QT_TRANSLATE_NOOP("CElementControl", "main control")},
    {0x4, QT_TRANSLATE_NOOP("CElementControl", "motion control")},
    {0x8, QT_TRANSLATE_NOOP("CElementControl", "energy")},
    {0x10, QT_TRANSLATE_NOOP("CElementControl", "navagation senser")},
    {0x20, QT_TRANSLATE_NOOP("CElementControl", "navigation lib")},
    {0x40, QT_TRANSLATE_NOOP("CElementControl", "sucure senser")},
    {0x80, QT_TRANSLATE_NOOP("CElementControl", "tray err")},
    {0x100, QT_TRANSLATE_NOOP("CElementControl", "maintenance")},
    {0x200, QT_TRANSLATE_NOOP("CElementControl", "energy maintenance")},
    {0x400, QT_TRANSLATE_NOOP("CElementControl", "charge no allow")},
    {0x800, QT_TRANSLATE_NOOP("CElementControl", "cago exist")},
    {0x1000, QT_TRANSLATE_NOOP("CElementControl", "tray board not online")},
    {0x2000, QT_TRANSLATE_NOOP("CElementControl", "cargo sensor err")},
    {0x4000, QT_TRANSLATE_NOOP("CElementControl", "cargo board not online")},
    {0x8000, QT_TRANSLATE_NOOP("CElementControl", "line laser calib err")},
};

} // namespace

const QString& CElementControl::RepeatedText::operator()(const std::string& text)
{
    // Converts only for the first text or a different one; a repeat returns the cached QString,
    // whose reference stays valid until a call with a different text.
    if (!m_valid || text != m_last) {
        m_last = text;
        m_text = FromLocal(text);
        m_valid = true;
    }
    return m_text;
}

// What one conversion run shares (the caller holds m_textMutex).
struct CElementControl::ListTexts
{
    // Read once per run, so every robot of one list compares its name cache against the same
    // attribute version.
    unsigned attrVersion = Qarvel::CElementManage::Instance().RobotAttrVersion();
    // Cursor into m_robotTexts.
    std::size_t next = 0;   // where the next robot's texts are expected
};

namespace {

// Assigns only a different text (an assignment of the same one still costs two atomic
// reference counts).
inline void Put(QString& to, const QString& from)
{
    // isSharedWith compares the data pointers, so a text already taken from the same cache entry
    // is not assigned again.
    if (!to.isSharedWith(from))
        to = from;
}

} // namespace

CElementControl::CElementControl()
{
    // Registered under the name that queued signal signatures use.
    qRegisterMetaType<std::vector<RobotInfo>>("vector<RobotInfo>");
    InitStatusTable();
    InitActionTable();
    m_strUnknown = tr("Unkown");
    m_strNormal = tr("nomarl");
    // One translated text per table entry, each with a trailing space for joining, index for index
    // with kFaultBits.
    for (const FaultBit& bit : kFaultBits)
        m_faultTexts.push_back(tr(bit.text) + " ");
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CElementControl::OnChangeMap);
    // Both timers rearm themselves in their slots; with this as context, they run in the object's
    // thread and stop with it.
    QTimer::singleShot(kTickMs, this, &CElementControl::OnTimer);
    QTimer::singleShot(kClearInfoMs, this, &CElementControl::OnClearInfoTimer);
}

CElementControl::~CElementControl() = default;

void CElementControl::InitStatusTable()
{
    QMap<int, QString>& t = m_mapStatusText;
    // Codes not set here (e.g. 47 to 55) read as UnknownText, e.g. "Unkown(50)" before
    // translation.
    t[0] = tr("not report");
    t[1] = tr("task finished");
    t[2] = tr("task execute");
    t[3] = tr("task unusal");
    t[4] = tr("task idle");
    t[5] = tr("robot stop");
    t[6] = tr("up and down pod");
    t[7] = tr("Charging");
    t[8] = tr("arc go");
    t[9] = tr("full charing");
    t[10] = tr("Abnormal");
    t[11] = tr("pod identified");
    t[12] = tr("pod offset large");
    t[13] = tr("motion err");
    t[14] = tr("pod identified");
    t[15] = tr("pod mismatch");
    t[16] = tr("lift err");
    t[17] = tr("charge status err");
    t[18] = tr("charge err");
    t[19] = tr("charging comm err");
    t[20] = tr("charging direction err");
    t[21] = tr("zor cmd err");
    t[22] = tr("lift pod err");
    t[23] = tr("pod lost");
    t[24] = tr("lift pod offset large");
    t[25] = tr("lift pod not in lock area");
    t[26] = tr("lift pod not allow improve");
    t[27] = tr("pod offset beyond improve");
    t[28] = tr("lift battery low");
    t[29] = tr("retreat charge err");
    t[30] = tr("monition err lift");
    t[31] = tr("lock area fail");
    t[32] = tr("charge connect err");
    t[33] = tr("rotate lock temp fail");
    t[34] = tr("switch code err");
    t[35] = tr("Abnormal Yaw");
    t[36] = tr("Display Operating");
    t[37] = tr("Rotate Lock Always Fail");
    t[38] = tr("Pod Clogged Rotate");
    t[39] = tr("Excessive Discharge Current");
    t[40] = tr("tray running");
    t[41] = tr("Abnormal") + "(" + tr("can move and refuse task") + ")";
    t[42] = tr("tray num 0");
    t[43] = tr("tray num dismatch");
    t[44] = tr("tray up timeout");
    t[45] = tr("tray down timeout");
    t[46] = tr("Abnormal");
    t[56] = tr("roll running");
    t[57] = tr("Docking Rolling Failure");
    t[58] = tr("Drive Instruction Error");
    t[59] = tr("Transmission Timeout");
    t[60] = tr("Bins Not Match");
    t[61] = tr("Docking Fine Tuning");
    t[62] = tr("Docking Adjustment Failed");
    t[63] = tr("AGV Working");
    t[64] = tr("Wait Reset Active");
    t[65] = tr("Work Action Fail");
    t[80] = tr("Obstacle start");
    // Codes 81 to 84 share one text.
    for (int code = 81; code <= 84; ++code)
        t[code] = tr("Obstacle");
    t[85] = tr("invalid Path");
    t[89] = tr("Obstacle end");
    t[91] = tr("lift up move");
    t[92] = tr("not axial move");
    t[93] = tr("not autochihonous lift");
    t[94] = tr("diagonal get pod");
    t[95] = tr("cruve num err");
    t[96] = tr("cannot rotate under pod");
    t[97] = tr("no rotate");
    t[98] = tr("Task Angle Anomaly");
    t[99] = tr("Sensor Checking");
    t[100] = tr("Pod Info Lost");
    t[101] = tr("Fork Z Position Error");
    t[102] = tr("Fork XY Locate Error");
    t[103] = tr("Fork Cell State Error");
    t[104] = tr("Fork Act Cmd Error");
    t[105] = tr("Fork Get Fail");
    t[106] = tr("Fork Action Fail");
    t[107] = tr("Fork Cell Box Lost");
    t[110] = tr("self checking");
    t[111] = tr("self check failed");
    t[112] = tr("Zero Detection Failed");
    t[113] = tr("SDKMap Switching");
    t[114] = tr("Slam Loacte Failed");
    t[115] = tr("Slam Map Not Ready");
    t[245] = tr("Power Status Start");
    t[246] = tr("standby move");
    t[247] = tr("low power move");
    t[248] = tr("nomal sleep move");
    t[249] = tr("exception sleep move");
    t[250] = tr("battery level too low");
}

void CElementControl::InitActionTable()
{
    QMap<int, QString>& t = m_mapActionText;
    // The no-action code maps to an empty text, so it shows nothing instead of the unknown text.
    t[kNoAction] = QString();
    t[0] = tr("robot move");
    t[1] = tr("strat charge");
    t[2] = tr("stop charge");
    t[3] = tr("retreat");
    t[4] = tr("lift up");
    t[5] = tr("rotate pod");
    t[6] = tr("put down");
    t[7] = tr("ele lift up");
    t[8] = tr("ele put down");
    t[9] = tr("standing wait");
    t[32] = tr("lift up");
    t[33] = tr("put down");
    t[34] = tr("roll");
    t[35] = tr("IO control");
    t[36] = tr("detect pod");
    t[37] = tr("slef check");
    t[42] = tr("waybill task");
    t[43] = tr("task unusal");
    t[48] = tr("push box");
    t[49] = tr("pop box");
    t[50] = tr("box move");
    t[65] = tr("req passport");
    t[66] = tr("req passport");
    t[67] = tr("lock area");
}

QString CElementControl::UnknownText(int code) const
{
    // Keeps the number visible for codes the tables lack.
    return m_strUnknown + "(" + QString::number(code) + ")";
}

// ---- timers -----------------------------------------------------------------------------

void CElementControl::OnTimer()
{
    // m_iTick counts up to kListEveryTicks - 1; the call that finds it there resets it and emits
    // the list signals. The lists therefore go once per kListEveryTicks calls, while the map
    // signal goes on every call.
    if (m_iTick >= kListEveryTicks - 1) {
        m_iTick = 0;
        emit SignalRobotInfo();
        emit SignalChargingPileInfo();
    } else {
        ++m_iTick;
    }
    emit SignalRobotInMapInfo();
    QTimer::singleShot(kTickMs, this, &CElementControl::OnTimer);
}

void CElementControl::OnClearInfoTimer()
{
    // Runs on its own period, independent of the list tick.
    Elements().ResetChargePileState();
    QTimer::singleShot(kClearInfoMs, this, &CElementControl::OnClearInfoTimer);
}

void CElementControl::OnChangeMap(const std::string& strMapCode)
{
    // The map code is not used; only the store is told that the map changed.
    Q_UNUSED(strMapCode)
    Elements().OnChangeMap();
}

// ---- robots -----------------------------------------------------------------------------

CElementControl::RobotTexts& CElementControl::TextsOf(int robotId, ListTexts& texts)
{
    // Fast path: when robots come in the same order as in the last run, the slot after the
    // previous one already holds this id.
    std::size_t at = texts.next;
    if (at >= m_robotTexts.size() || m_robotTexts[at].robotId != robotId) {
        // Otherwise the id index gives the slot. A new id gets a new slot at the end plus an index
        // entry; slots are never removed here.
        auto found = m_robotTextIndex.find(robotId);
        if (found != m_robotTextIndex.end()) {
            at = found->second;
        } else {
            at = m_robotTexts.size();
            m_robotTexts.emplace_back();
            m_robotTexts.back().robotId = robotId;
            m_robotTextIndex.emplace(robotId, at);
        }
    }
    texts.next = at + 1;
    // Callers use the reference before their next TextsOf call, because a later emplace_back can
    // move the vector's elements.
    return m_robotTexts[at];
}

void CElementControl::ConvertRobotInfo(RobotInfo& out, const _ROBOT_DATA& data, ListTexts& texts)
{
    RobotTexts& robot = TextsOf(data.iRobotId, texts);
    out.iOnline = data.iOnline;
    Put(out.strMapCode, m_mapCodeText(data.strMapCode));
    // valid is false only for a fresh slot, so every cached text is built on a robot's first
    // conversion.
    if (!robot.valid || robot.version != data.strVersion) {
        robot.version = data.strVersion;
        robot.versionText = m_versionText(data.strVersion);   // shared by the robots of one version
    }
    Put(out.strVersion, robot.versionText);
    if (!robot.valid || robot.ip != data.strIp) {
        robot.ip = data.strIp;
        robot.ipText = FromLocal(data.strIp);
    }
    Put(out.strIp, robot.ipText);
    if (!robot.valid || robot.faultModule != data.iFaultModule) {
        robot.faultModule = data.iFaultModule;
        robot.faultText = FaultModuleConvert(data.iFaultModule);
    }
    Put(out.strFaultModule, robot.faultText);
    out.iDeviceStatus = data.iDeviceStatus;
    out.iMapEleId = data.iMapEleId;
    out.iRobotId = data.iRobotId;
    out.iXpos = data.iXpos;
    out.iYpos = data.iYpos;
    out.iLiftHeight = data.iLiftHeight;
    out.iAuxValue1 = data.iAuxValue1;
    out.iAuxValue2 = data.iAuxValue2;
    out.iDirection = data.iDirection;
    out.iBattery = data.iBattery;
    out.fBatteryTemp = data.fBatteryTemp;
    out.strPodId = data.strPodId;
    out.iPodDirection = data.iPodDirection;
    out.iHasCar = data.iHasCar;
    out.iRollerStatus = data.iRollerStatus;
    if (!robot.valid || robot.action != data.iAction) {
        robot.action = data.iAction;
        robot.actionText = RobotActionConvert(data.iAction);
    }
    Put(out.strAction, robot.actionText);
    out.iAction = data.iAction;
    // The alarm service's name is asked each time: its names can be loaded at any time.
    const std::string alarmName = CAmsMgr::Instance().GetSubTypeName(data.iErrorCode);
    // When the error code has an alarm name that decodes to non-empty text, that name replaces the
    // status text. This text is not cached.
    QString alarmText = alarmName.empty() ? QString() : FromLocal(alarmName);
    if (!alarmText.isEmpty()) {
        out.strStatus = std::move(alarmText);
    } else {
        if (!robot.valid || robot.status != data.iStatus) {
            robot.status = data.iStatus;
            robot.statusText = StatusTableText(data.iStatus);
        }
        Put(out.strStatus, robot.statusText);
    }
    // The name is read again only after the attributes changed.
    if (!robot.valid || robot.attrVersion != texts.attrVersion) {
        std::string name = Elements().GetRobotName(data.iRobotId);
        robot.attrVersion = texts.attrVersion;
        // The name is converted only if it differs, so an attribute change that leaves the name
        // alone costs one read and one compare.
        if (!robot.valid || robot.name != name) {
            robot.nameText = FromLocal(name);
            robot.name = std::move(name);
        }
    }
    Put(out.strRobotName, robot.nameText);
    out.iStatus = data.iStatus;
    out.iFlags = data.iFlags;
    // Set last, so each cache branch above has run once for a new slot.
    robot.valid = true;
}

void CElementControl::ConvertRobotList(std::vector<RobotInfo>& out, const std::vector<_ROBOT_DATA>& records)
{
    // Read once per run, so one list never mixes two maps.
    const std::string curMap = CMapInfoMgr::Instance().GetCurMapCode();
    ListTexts texts;
    // out's records are written over in place (their texts are mostly the same ones again);
    // every field is set, the task labels emptied.
    std::size_t count = 0;
    for (const _ROBOT_DATA& data : records) {
        // Records of other maps are skipped; out keeps the current map's records in the order of
        // records.
        if (data.strMapCode != curMap)
            continue;
        // out grows only when this run has more current-map robots than the last one.
        if (count == out.size())
            out.emplace_back();
        RobotInfo& info = out[count++];
        ConvertRobotInfo(info, data, texts);
        // ConvertRobotInfo does not set the task labels, so reused records are emptied here; the
        // isNull test avoids a needless assignment.
        if (!info.strDeviceTask.isNull())
            info.strDeviceTask = QString();
        if (!info.strPlatTask.isNull())
            info.strPlatTask = QString();
    }
    // Drops records left over from a longer earlier list, e.g. 5 old and 3 now leaves 3.
    out.resize(count);
}

void CElementControl::GetRobotInfoList(std::vector<RobotInfo>& out, int deviceState)
{
    // The lock covers the fetch too, because m_records is a member buffer that all callers share.
    std::lock_guard<std::mutex> lock(m_textMutex);
    m_records.clear();
    Elements().GetRobotDataListByStatus(m_records, deviceState);
    ConvertRobotList(out, m_records);
    m_records.clear();   // its room is kept for the next list (at most the fleet)
}

void CElementControl::GetRobotInfoListAtPoint(std::vector<RobotInfo>& out, int x, int y)
{
    std::vector<_ROBOT_DATA> records;
    // A local buffer, so the fetch can run before the lock is taken.
    Elements().GetRobotDataListAtPos(records, x, y);
    std::lock_guard<std::mutex> lock(m_textMutex);
    ConvertRobotList(out, records);
}

void CElementControl::GetRobotInfo(RobotInfo& out, int robotId)
{
    _ROBOT_DATA data;
    // out is left untouched for an unknown robot or a robot of another map; the caller cannot tell
    // this from a return value.
    if (!ReadExistingRobot(robotId, data))
        return;
    if (data.strMapCode != CMapInfoMgr::Instance().GetCurMapCode())
        return;
    std::lock_guard<std::mutex> lock(m_textMutex);
    // A fresh ListTexts starts the cursor at 0; a mismatch falls back to the id index.
    ListTexts texts;
    ConvertRobotInfo(out, data, texts);
}

int CElementControl::GetAverageBattery()
{
    int average = 0;
    Elements().GetAverageBattery(average);
    return average;
}

bool CElementControl::IsRobotExcluded(int robotId)
{
    _ROBOT_DATA data;
    // An unknown id counts as not excluded.
    return ReadExistingRobot(robotId, data) && data.iDeviceStatus == DeviceExclude;
}

// ---- charging piles ------------------------------------------------------------------------

void CElementControl::GetChargingPileList(std::vector<ChargingPileInfo>& out, int state)
{
    // out is cleared first, so an empty store gives an empty list.
    out.clear();
    Qarvel::CElementManage::ChargePileMap piles;
    Elements().GetChargePiles(piles, CMapInfoMgr::Instance().GetCurMapCode(), state);
    out.reserve(piles.size());
    for (const auto& entry : piles) {
        const ChargingPileElement& pile = entry.second;
        ChargingPileInfo info;
        info.iIndex = pile.iIndex;
        // The map key is the pile's name.
        info.strName = FromLocal(entry.first);
        info.iXpos = pile.iXpos;
        info.iYpos = pile.iYpos;
        info.iState = pile.iState;
        info.iEnable = pile.iEnable;
        // -1 becomes 0, which ReadExistingRobot turns away, so a pile without a robot keeps
        // iRobotBattery at its default.
        info.iRobotId = pile.iRobotId == -1 ? 0 : pile.iRobotId;
        _ROBOT_DATA robot;
        if (ReadExistingRobot(info.iRobotId, robot))
            info.iRobotBattery = robot.iBattery;
        out.push_back(info);
    }
}

bool CElementControl::FindChargingPileByName(ChargingPileInfo& out, QString name)
{
    std::vector<ChargingPileInfo> piles;
    // Searches the current map's piles read with state 0; the first equal name wins, and out is
    // unchanged on false.
    GetChargingPileList(piles, 0);
    for (const ChargingPileInfo& pile : piles)
        if (pile.strName == name) {
            out = pile;
            return true;
        }
    return false;
}

bool CElementControl::FindChargingPileByPos(ChargingPileInfo& out, int x, int y)
{
    std::vector<ChargingPileInfo> piles;
    // The same search by position; if two piles share a point, the first in the map's order is
    // returned.
    GetChargingPileList(piles, 0);
    for (const ChargingPileInfo& pile : piles)
        if (pile.iXpos == x && pile.iYpos == y) {
            out = pile;
            return true;
        }
    return false;
}

// ---- text tables ---------------------------------------------------------------------------

QString CElementControl::DeviceStatusConvert(int state) const
{
    switch (state) {
    case DeviceOnline: return tr("Online");
    case DeviceOffline: return tr("Offline");
    case DeviceAbnormal: return tr("Abnormal");
    case DeviceExclude: return tr("Exclude");
    case DeviceMaintain: return tr("Maintain");
    // Any other state gives an empty text.
    default: return QString();
    }
}

QString CElementControl::ChargingPileStatusConvert(int state) const
{
    switch (state) {
    case 1: return tr("Charging");
    case 2: return tr("Leisure");
    case 3: return tr("Abnormal");
    // Only 1, 2 and 3 have texts; others give an empty text.
    default: return QString();
    }
}

QString CElementControl::RobotStatusConvert(int errorCode, int status) const
{
    // Same precedence as in ConvertRobotInfo, but without the per-robot cache.
    const std::string alarmName = CAmsMgr::Instance().GetSubTypeName(errorCode);
    if (!alarmName.empty()) {
        const QString text = FromLocal(alarmName);
        if (!text.isEmpty())
            return text;
    }
    return StatusTableText(status);
}

QString CElementControl::StatusTableText(int status) const
{
    auto found = m_mapStatusText.constFind(status);
    // Unlisted codes give the unknown text with the number, e.g. "Unkown(50)".
    return found != m_mapStatusText.constEnd() ? found.value() : UnknownText(status);
}

QString CElementControl::RobotActionConvert(int action) const
{
    auto found = m_mapActionText.constFind(action);
    return found != m_mapActionText.constEnd() ? found.value() : UnknownText(action);
}

QString CElementControl::FaultModuleConvert(int faultModule) const
{
    // Exactly 1 means normal. 0, or a value none of whose bits are in the table, gives an empty
    // text.
    if (faultModule == 1)
        return m_strNormal;
    QString text;
    // Joins the texts of the set bits in table order, e.g. 0x6 gives "main control motion control
    // " before translation, and 0x3 gives "main control ".
    for (std::size_t i = 0; i < m_faultTexts.size(); ++i)
        if (faultModule & kFaultBits[i].bit)
            text += m_faultTexts[i];
    return text;
}
