/*
 * Turns a robot's status, action and fault-module codes into display texts, and the store's
 * _ROBOT_DATA records into RobotInfo display records. The status and action texts are translated
 * once into two maps when the controller is constructed and are then looked up by code.
 * Fault-module texts are translated again on each call, because that code is a bit mask that can
 * name several modules at once. ConvertRobotInfo copies the numeric fields and then fills the
 * three text fields through the three converters, so each record carries both the code and its
 * text.
 */
#include "Tovrel/Controller/ElementControl.h"

namespace Tovrel {

namespace {

// A code and its untranslated text; the tables below hold pointers to string literals, so building
// them does no work at run time.
struct CodeText
{
    int code;
    const char* text;
};

// Status codes and their texts, looked up by exact code. QT_TRANSLATE_NOOP only marks each text
// for extraction under the context Tovrel::CElementControl; the constructor translates it through
// tr(), whose context is that same class name. Codes without an entry, such as 35 to 39, show the
// unknown text, and several codes (80 to 84, for one) share a text.
const CodeText kStatusTexts[] = {
    {1, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "task finished")},
    {2, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "task execute")},
    {3, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "task unusal")},
    {4, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "task idle")},
    {5, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "robot stop")},
    {6, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "up and down pod")},
    {7, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "Charging")},
    {8, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "arc go")},
    {9, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "full charing")},
    {10, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "Abnormal")},
    {11, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "pod identified")},
    {12, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "pod offset large")},
    {13, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "motion err")},
    {14, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "pod identified")},
    {15, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "pod mismatch")},
    {16, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift err")},
    {17, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "charge status err")},
    {18, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "charge err")},
    {19, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "charging comm err")},
    {20, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "charging direction err")},
    {21, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "zor cmd err")},
    {22, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift pod err")},
    {23, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "pod lost")},
    {24, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift pod offset large")},
    {25, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift pod not in lock area")},
    {26, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift pod not allow improve")},
    {27, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "pod offset beyond improve")},
    {28, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift battery low")},
    {29, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "retreat charge err")},
    {30, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "monition err lift")},
    {31, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lock area fail")},
    {32, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "charge connect err")},
    {33, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "rotate lock temp fail")},
    {34, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "switch code err")},
    {40, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "tray running")},
    {41, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "Abnormal")},
    {42, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "tray num 0")},
    {43, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "tray num dismatch")},
    {44, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "tray up timeout")},
    {45, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "tray down timeout")},
    {56, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "roll running")},
    {80, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "Obstacle")},
    {81, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "Obstacle")},
    {82, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "Obstacle")},
    {83, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "Obstacle")},
    {84, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "Obstacle")},
    {89, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "obstacle end")},
    {91, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift up move")},
    {92, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "not axial move")},
    {93, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "not autochihonous lift")},
    {94, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "diagonal get pod")},
    {95, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "cruve num err")},
    {96, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "cannot rotate under pod")},
    {97, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "no rotate")},
    {109, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "self checking")},
    {110, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "self check failed")},
    {111, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "power status start")},
    {245, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "standby move")},
    {247, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "low power move")},
    {248, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "nomal sleep move")},
    {249, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "exception sleep move")},
    {250, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "battery level too low")},
};

// Action codes and their texts, used the same way as the status table; 4 and 32 share a text, as
// do 6 and 33, and 65 and 66.
const CodeText kActionTexts[] = {
    {0, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "robot move")},
    {1, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "strat charge")},
    {2, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "stop charge")},
    {3, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "retreat")},
    {4, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift up")},
    {5, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "rotate pod")},
    {6, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "put down")},
    {7, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "ele lift up")},
    {8, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "ele put down")},
    {9, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "standing wait")},
    {32, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lift up")},
    {33, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "put down")},
    {34, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "roll")},
    {35, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "IO control")},
    {36, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "detect pod")},
    {37, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "slef check")},
    {65, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "req passport")},
    {66, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "req passport")},
    {67, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "lock area")},
};

// Fault modules by bit: each code is one bit, tested against the robot's mask in turn, so one
// robot can report several modules.
const CodeText kFaultModules[] = {
    {0x1, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "main control")},
    {0x2, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "motion control")},
    {0x4, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "energy")},
    {0x8, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "navagation senser")},
    {0x10, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "navigation lib")},
    {0x20, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "sucure senser")},
    {0x40, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "tray err")},
    {0x80, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "maintenance")},
    {0x100, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "energy maintenance")},
    {0x200, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "charge no allow")},
    {0x400, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "cago exist")},
    {0x800, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "tray board not online")},
    {0x1000, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "cargo sensor err")},
    {0x2000, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "cargo board not online")},
    {0x4000, QT_TRANSLATE_NOOP("Tovrel::CElementControl", "line laser calib err")},
};

} // namespace

CElementControl::CElementControl()
{
    // Code 0 maps to an empty status text, so a robot with no status shows nothing rather than the
    // unknown text. std::map::emplace keeps the first value for a key, so a table entry with code
    // 0 could not replace this one.
    m_mapStatusText.emplace(0, QString());
    for (const CodeText& entry : kStatusTexts)
        m_mapStatusText.emplace(entry.code, tr(entry.text));
    // Code 199 is the action of a freshly made RobotInfo, and it likewise shows an empty text.
    m_mapActionText.emplace(199, QString());
    for (const CodeText& entry : kActionTexts)
        m_mapActionText.emplace(entry.code, tr(entry.text));
    // Registers the vector type under the name "vector<RobotInfo>", which queued signal and slot
    // connections need in order to copy it between threads by that name.
    qRegisterMetaType<std::vector<RobotInfo>>("vector<RobotInfo>");
}

// Example: status 7 gives the translated "Charging", 0 gives an empty text, and 35, which has no
// entry, gives the translated unknown text. Only info.strStatus is written; info.iStatus is left
// to the caller.
void CElementControl::RobotStatusConvert(int status, RobotInfo& info) const
{
    const auto found = m_mapStatusText.find(status);
    info.strStatus = found != m_mapStatusText.end() ? found->second : tr("Unkown");
}

// Same lookup as the status, written into info.strAction: 0 gives "robot move", 199 gives an empty
// text, and 10 gives the unknown text.
void CElementControl::RobotActionConvert(int action, RobotInfo& info) const
{
    const auto found = m_mapActionText.find(action);
    info.strAction = found != m_mapActionText.end() ? found->second : tr("Unkown");
}

// Builds info.strFaultModule from the mask bit by bit in table order, each text followed by one
// space. Example: 0x6 gives "motion control energy " with its trailing space, 0 gives the normal
// text, and 0x8000, whose only bit lies above 0x4000, gives an empty text.
void CElementControl::FaultModuleConvert(int faultModule, RobotInfo& info) const
{
    if (faultModule == 0) {
        info.strFaultModule = tr("nomarl");
        return;
    }
    QString text;
    for (const CodeText& entry : kFaultModules) {
        if (faultModule & entry.code) {
            // Translated at each call, unlike the status and action texts, so it follows whichever
            // translator is installed when the call is made.
            text += tr(entry.text);
            text += QLatin1Char(' ');
        }
    }
    info.strFaultModule = text;
}

void CElementControl::ConvertRobotInfo(std::vector<RobotInfo>& out, const std::vector<_ROBOT_DATA>& in) const
{
    // out is emptied first, so none of its earlier records survive; an empty in leaves out empty.
    out.clear();
    out.reserve(in.size());
    for (const _ROBOT_DATA& data : in)
        out.push_back(ConvertRobotInfo(data));
}

// Copies each field by hand and renames where the two records differ (iDeviceStatus to
// iDeviceState, iXpos/iYpos to iPosX/iPosY, iFlags to iEleStatus). The pod code stays a
// std::string, while the other strings become QString. strReserve, strReserve2 and iReserve keep
// their defaults.
RobotInfo CElementControl::ConvertRobotInfo(const _ROBOT_DATA& data) const
{
    RobotInfo info;
    info.iOnline = data.iOnline;
    info.strMapCode = QString::fromStdString(data.strMapCode);
    info.strVersion = QString::fromStdString(data.strVersion);
    info.strIp = QString::fromStdString(data.strIp);
    info.iDeviceState = data.iDeviceStatus;
    info.iMapEleId = data.iMapEleId;
    info.iRobotId = data.iRobotId;
    info.iPosX = data.iXpos;
    info.iPosY = data.iYpos;
    info.iDirection = data.iDirection;
    info.iBattery = data.iBattery;
    info.strPodCode = data.strPodId;
    info.iPodDirection = data.iPodDirection;
    info.iAction = data.iAction;
    info.iStatus = data.iStatus;
    info.iEleStatus = data.iFlags;
    // The fault module is kept only as text, because RobotInfo has no field for its number.
    RobotStatusConvert(data.iStatus, info);
    RobotActionConvert(data.iAction, info);
    FaultModuleConvert(data.iFaultModule, info);
    return info;
}

} // namespace Tovrel
