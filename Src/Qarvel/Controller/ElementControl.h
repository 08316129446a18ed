#pragma once
// Turns the robot store and the element manager's charging piles into display records
// for the windows, with every code already turned into translated text, and paces the
// windows: every 200 ms SignalRobotInMapInfo tells them to pull fresh robot positions,
// every fourth tick SignalRobotInfo and SignalChargingPileInfo to pull the robot and pile
// lists. The signals carry no data; receivers pull with the getters.
//
// The controller belongs to the thread that first asks for it; its timers and
// OnChangeMap run there. The getters run on the caller's thread: they read the text
// tables (filled at construction, never changed), the robot store and the element
// manager, which have their own locks.
//
// Reading a robot that the store does not hold answers "no such robot" and leaves no
// record behind: ids come from selections and clicks, not only from the servers.

#include "robot/robot_hash/XovRobot.h"
#include "toolkit/Singleton/UiSingleton.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QThread>

#include <mutex>
#include <unordered_map>
#include <string>
#include <vector>

// The display record of one robot.
struct RobotInfo
{
    int iOnline = -1;
    QString strMapCode;
    QString strVersion;
    QString strIp;
    QString strFaultModule;
    int iDeviceStatus = 0;
    int iMapEleId = -1;
    int iRobotId = 0;
    int iXpos = 0;
    int iYpos = 0;
    int iLiftHeight = 0;
    int iAuxValue1 = 0;
    int iAuxValue2 = 0;
    int iDirection = 0;
    int iBattery = 0;
    float fBatteryTemp = 0.0f;
    std::string strPodId;
    int iPodDirection = 0;
    int iHasCar = 0;
    int iRollerStatus = 0;
    QString strAction;
    int iAction = kNoAction;
    QString strStatus;
    QString strRobotName;
    int iStatus = 0;
    int iFlags = 0;
    QString strDeviceTask;   // left empty here: the map bar fills its copies
    QString strPlatTask;
};

// The display record of one charging pile.
struct ChargingPileInfo
{
    int iIndex = 0;   // 1, 2, 3 ... in name order among the map's piles
    QString strName;
    int iXpos = -1;
    int iYpos = -1;
    int iState = 0;        // 1 charging, 2 leisure, 3 abnormal
    int iEnable = 0;       // 1 in service, 0 excluded
    int iRobotId = -1;     // 0 when no robot is at the pile
    int iRobotBattery = 0;
};

Q_DECLARE_METATYPE(RobotInfo)
Q_DECLARE_METATYPE(std::vector<RobotInfo>)

class CElementControl : public QThread, public QarvelGUIToolKit::CUiSingleton<CElementControl>
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 200;
    static constexpr int kListEveryTicks = 4;
    static constexpr int kClearInfoMs = 120000;

    // The program uses Instance(); tests build their own.
    CElementControl();
    ~CElementControl() override;

    // Lists of the current map's robots; out is cleared first. deviceState 0 lists all.
    void GetRobotInfoList(std::vector<RobotInfo>& out, int deviceState);
    // The current map's robots whose task target or station cell is (x, y).
    void GetRobotInfoListAtPoint(std::vector<RobotInfo>& out, int x, int y);
    // Fills out only for a robot of the current map; otherwise out stays as it was.
    void GetRobotInfo(RobotInfo& out, int robotId);
    // Integer average of the current map's batteries above 0; 0 when there are none.
    int GetAverageBattery();
    // The current map's piles in name order, all when state is 0; out is cleared first.
    void GetChargingPileList(std::vector<ChargingPileInfo>& out, int state);
    bool FindChargingPileByName(ChargingPileInfo& out, QString name);
    bool FindChargingPileByPos(ChargingPileInfo& out, int x, int y);
    bool IsRobotExcluded(int robotId);

    // Code-to-text tables; a code without an entry gives "Unkown(code)".
    QString DeviceStatusConvert(int state) const;
    QString ChargingPileStatusConvert(int state) const;
    // The alarm service's sub-type name for errorCode when it has one, else the status text.
    QString RobotStatusConvert(int errorCode, int status) const;
    QString RobotActionConvert(int action) const;
    QString FaultModuleConvert(int faultModule) const;

signals:
    void SignalRobotInfo();
    void SignalRobotInMapInfo();
    void SignalChargingPileInfo();

public slots:
    void OnChangeMap(const std::string& strMapCode);
    void OnTimer();
    void OnClearInfoTimer();

protected:
    // The thread is never started; the controller's work runs in its slots.
    void run() override {}

private:
    void InitStatusTable();
    void InitActionTable();
    QString UnknownText(int code) const;
    // The status table's text, else "Unkown(code)".
    QString StatusTableText(int status) const;
    // A robot's texts as an earlier list converted them, taken again while their sources
    // stay: the lists are built every second for thousands of robots.
    struct RobotTexts
    {
        int robotId = 0;
        bool valid = false;
        std::string version;
        QString versionText;
        std::string ip;
        QString ipText;
        int faultModule = 0;
        QString faultText;
        unsigned attrVersion = 0;   // of the element manager's robot attributes when read
        std::string name;
        QString nameText;
        int status = 0;
        QString statusText;         // the table's text or the fallback, not an alarm name
        int action = 0;
        QString actionText;
    };
    // Converts texts that repeat from one robot to the next (map code, version) once.
    class RepeatedText
    {
    public:
        const QString& operator()(const std::string& text);

    private:
        bool m_valid = false;
        std::string m_last;
        QString m_text;
    };
    struct ListTexts;
    RobotTexts& TextsOf(int robotId, ListTexts& texts);
    void ConvertRobotInfo(RobotInfo& out, const _ROBOT_DATA& data, ListTexts& texts);
    // Converts the current map's records into out, reusing out's records; the caller holds
    // m_textMutex.
    void ConvertRobotList(std::vector<RobotInfo>& out, const std::vector<_ROBOT_DATA>& records);

    QMap<int, QString> m_mapStatusText;
    QMap<int, QString> m_mapActionText;
    QString m_strUnknown;
    QString m_strNormal;
    std::vector<QString> m_faultTexts;    // one per fault bit, in bit order
    // Guards the cached texts and the record buffer the lists are collected into.
    std::mutex m_textMutex;
    std::vector<_ROBOT_DATA> m_records;
    // The cached texts, in the order the last list met them (the store walks its robots in
    // the same order each time), and where each robot's entry is.
    std::vector<RobotTexts> m_robotTexts;
    std::unordered_map<int, std::size_t> m_robotTextIndex;
    RepeatedText m_mapCodeText;
    RepeatedText m_versionText;
    int m_iTick = 0;   // touched only by OnTimer
};
