#pragma once
// The map elements the windows show and the recorder stores, the robots' static
// attributes, the robot queries over the robot store, the charging piles, shelf edits,
// task binding and blocked areas, and the handlers of the robot control server's messages.
//
// Threads: loaders and shelf edits run on the GUI thread, the recorder reads the element
// lists on its own thread, and the message handlers run on the connection threads. The
// element lists and robot attributes sit behind m_elementMutex; piles, task binding and
// areas behind their own mutexes. Lock order: pile, then task, then a robot-store stripe.
// m_elementMutex is never held together with another lock.

#include "ElementManage/AreaBlock.h"
#include "ElementManage/ChargingPileElement.h"
#include "MapView/ElementData.h"
#include "ElementManage/ElementWebCalls.h"
#include "ElementManage/RobotAttr.h"
#include "robot/robot_hash/XovRobot.h"

#include "krt/krt.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Qarvel {

class CMsgDispatcher;
struct CReceivedMsg;

class CElementManage
{
public:
    using ElementLists = std::map<std::string, std::vector<_ELEMENT_DATA>>;
    using ChargePileMap = std::map<std::string, ChargingPileElement>;

    static CElementManage& Instance();

    CElementManage();
    CElementManage(const CElementManage&) = delete;
    CElementManage& operator=(const CElementManage&) = delete;

    // Loads the lift links of every map and plugs the message handlers into the
    // connection manager's dispatcher. True.
    bool Init();
    // The thirteen robot control server routes.
    void RegisterMsgHandlers(CMsgDispatcher& dispatcher);
    void SetWebCalls(const CElementWebCalls& calls);

    // ---- loaders: the web result, passed on unchanged --------------------------------
    void SetAllRobots(std::map<int, _ROBOT_INFO_DEF> robots);
    int LoadBufferLinkPoints(std::string mapCode);
    int LoadWlEndCrossPoints(std::string mapCode);
    int LoadWlPassagewayPoints(std::string mapCode);
    int LoadWlTemporaryStoragePoints(std::string mapCode);
    int LoadSelShelf(std::string mapCode);
    int LoadMapDateInfo(std::string mapCode);
    int LoadHoles(std::string mapCode);
    int LoadSpaces(std::string mapCode);
    void LoadLiftLinkPoints();

    // ---- element queries -----------------------------------------------------------
    int GetMapPointList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& points);
    int GetNamedPointList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& points);
    int GetPointName(int x, int y, std::string& name);
    int FindPointByName(const std::string& mapCode, const std::string& text, int& x, int& y);
    int GetHoleList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& holes);
    int GetSpaceList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& spaces);
    bool IsHolePos(int x, int y);
    bool IsSpacePos(int x, int y);
    std::string GetSpaceName(int x, int y);
    void GetChargingPointMap(ElementLists& out);
    void GetLiftLinkPointMap(ElementLists& out);
    void GetSignalLightMap(std::map<std::string, _ELEMENT_DATA>& out);

    // ---- robot attributes ----------------------------------------------------------
    void GetRobotAttr(_ROBOT_ATTR& attr, int robotId);
    void GetRobotAttrMap(const std::string& mapCode, std::map<int, _ROBOT_ATTR>& out);
    std::string GetRobotMapCode(int robotId);
    bool FindRobotMapCode(std::string& mapCode, int robotId);
    std::string GetRobotName(int robotId);
    // Changes whenever the robot attributes are loaded again: a name read earlier stays
    // valid while this holds the value it had before the read.
    unsigned RobotAttrVersion() const { return m_robotAttrVersion.load(std::memory_order_acquire); }
    bool GetRobotSize(int robotId, float& size1, float& size2);

    // ---- robot queries over the store (lists appended, counters added to) -----------
    void GetRobotIdList(std::vector<int>& ids, int deviceState);
    void GetCurMapRobotIds(std::vector<int>& ids);
    void GetRobotDataList(std::vector<_ROBOT_DATA>& out);
    void GetRobotDataListByStatus(std::vector<_ROBOT_DATA>& out, int deviceState);
    void GetRobotTaskList(std::vector<_ROBOT_TASK>& out);
    void GetPathList(std::vector<_ROBOT_PATH>& out);
    void GetBlockPathList(std::vector<_ROBOT_PATH>& out);
    void GetRobotStatusCount(int& online, int& exclude, int& offline, int& abnormal, int& maintain);
    void GetRobotWorkStateCount(int& executing, int& waiting, int& charging);
    int GetRobotCountAll();
    void GetRobotIdListAll(std::vector<int>& ids);
    void GetAverageBattery(int& average);
    void GetRecordedTaskList(std::vector<_ROBOT_TASK>& out);
    void GetChangedPathList(std::vector<_ROBOT_PATH>& out);
    void GetChangedBlockPathList(std::vector<_ROBOT_PATH>& out);

    int GetRobotData(_ROBOT_DATA& data, int robotId);
    bool IsRobotExclude(int robotId);
    int GetRobotBattery(int robotId);
    void GetRobotBoxData(int robotId, _BOX_DATA& box);
    // False when the robot's boxes are as last recorded.
    bool GetChangedBoxData(int robotId, _BOX_DATA& box);
    int GetRobotMapEle(int robotId);
    int GetRobotTask(int robotId, _ROBOT_TASK& task);
    std::string GetRobotTaskId(int robotId);
    void SetRecordedRobotData(int robotId, const _ROBOT_DATA& data);
    void SetRecordedTask(int robotId, const _ROBOT_TASK& task);
    void SetRecordedPath(int robotId, const _ROBOT_PATH& path);
    void SetRecordedBlockPath(int robotId, const _ROBOT_PATH& path);
    void SetRecordedBoxData(int robotId, const _BOX_DATA& box);
    void SetRecordedText(int robotId, const std::string& text);
    // Every robot's last-recorded copies back to the defaults, their memory let go (the
    // recorder, when a recording ends).
    void ForgetRecordedCopies();
    void GetRobotDataListAtPos(std::vector<_ROBOT_DATA>& out, int x, int y);
    int FindRobotByPod(const std::string& text, int& robotId);

    // ---- charging piles (m_pileMutex) ----------------------------------------------
    void UpdateChargePile(const ChargingPileElement& pile);
    void GetChargePiles(ChargePileMap& out, const std::string& mapCode, int state);
    void GetChargePileStateCount(int& charging, int& leisure, int& abnormal);
    bool IsChargingPilePos(int x, int y);
    void ResetChargePileState();
    void OnChangeMap();

    // ---- shelf points --------------------------------------------------------------
    void ClearShelfList(const std::string& mapCode);
    int GetShelfPointList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& out);
    int GetShelfList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& out);
    int GetShelfPos(const std::string& mapCode, const std::string& text, int& x, int& y);
    bool FindShelfMapCode(std::string& mapCode, const std::string& podCode);
    int SetShelfCarNum(const std::string& mapCode, const std::string& text, int x, int y);
    int DeleteShelfPos(const std::string& mapCode, int x, int y);
    int SetShelfPos(const std::string& mapCode, const std::string& podCode, int x, int y);

    // ---- task binding (m_taskMutex) ------------------------------------------------
    // Binds the task to the robot (robot 0: unbinds the task); a robot holds one binding.
    // Only the binding changes: the robot's task record is written by the task parsers.
    void SetTaskRobot(const std::string& taskId, int robotId);
    void GetTaskRobotId(const std::string& taskId, int& robotId);
    // The robots of many tasks under one lock: robotIds[i] for *taskIds[i], 0 when none is
    // bound. Ids in ascending order are found in one pass over the bindings.
    void GetTaskRobotIds(const std::vector<const std::string*>& taskIds, std::vector<int>& robotIds);
    void ClearTaskRobotMap();

    // ---- blocked areas (m_areaMutex) and robot element ids --------------------------
    void SetAreaBlocks(const std::map<std::string, _AREA_BLOCK>& blocks);
    void GetAreaBlocks(std::map<std::string, _AREA_BLOCK>& out);
    void SetRobotMapEle(int robotId, int elementId);

    // ---- server-message handlers (text as received, valid during the call) ----------
    void ProcRobotStatus(const char* text, int length);
    // The status as the dispatcher parsed it (the route's handler: parsed once).
    void ProcRobotStatusMsg(const CReceivedMsg& msg);
    void ProcRobotPath(const char* text, int length);
    void ProcZorTask(const char* text, int length);
    void ProcRobotOffLine(const char* text, int length);
    void ProcDynamicBlockPathRsp(const char* text, int length);
    void ProcRobotValidNum(const char* text, int length);
    void ProBlockCell(const char* text, int length);
    void ProcStopCharge(const char* text, int length);
    void ProcRobotRemoveRsp(const char* text, int length);
    void ProcChargeInfo(const char* text, int length);
    void ProcTakeOfflineRsp(const char* text, int length);
    void ProcSlamLaserInfo(const char* text, int length);
    void ProcTrpBlockCell(const char* text, int length);

private:
    using ElementCall = CElementWebCalls::ElementCall;
    ElementCall WebCall(ElementCall CElementWebCalls::*which);
    // Fetches outside the lock; the caller then files the records under m_elementMutex.
    static int Fetch(const ElementCall& call, const std::string& mapCode, std::vector<_ELEMENT_INFO_DEF>& records);
    int LoadShelfPoints(ElementCall CElementWebCalls::*which, const std::string& mapCode);
    int LoadHolesOrSpaces(ElementCall CElementWebCalls::*which, const std::string& mapCode, ElementLists& target);
    int FindPointAt(const std::vector<_ELEMENT_DATA>& points, int x, int y, int tolerance) const;

    KRT_Mutex m_pileMutex;
    KRT_Mutex m_taskMutex;
    KRT_Mutex m_areaMutex;
    std::mutex m_elementMutex;   // element lists, signal lights, robot attributes, web calls

    ElementLists m_mapPoints;
    ElementLists m_mapShelfPoints;
    ElementLists m_mapChargingPoints;
    ElementLists m_mapLiftLinks;
    std::map<std::string, _ELEMENT_DATA> m_mapSignalLights;
    std::map<int, _ROBOT_ATTR> m_mapRobotAttr;
    std::atomic<unsigned> m_robotAttrVersion{0};   // raised after each change of m_mapRobotAttr
    ElementLists m_mapSpaces;
    ElementLists m_mapHoles;

    ChargePileMap m_mapChargePiles;
    std::map<std::string, int> m_mapTaskRobot;
    std::map<std::string, _AREA_BLOCK> m_mapAreaBlocks;

    CElementWebCalls m_webCalls;
};

} // namespace Qarvel
