#pragma once
// The robot control server adapter: one concrete class per server generation, one object
// in the process (see ZorFactory.h). Request operations run on the operators' command call
// thread (a send may wait for the connection) and return 0 when the current map's control
// connection took the message; parsers run on the connection threads.

#include "ElementManage/ChargingPileElement.h"
#include "ElementManage/MapInfoMgr.h"
#include "BasicParamManage/ClientPoint.h"
#include "task/ObserverableWrap.h"
#include "zor/ZorManagerObserver.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Qarvel {

struct CReceivedMsg;

class CZorObject : public CObserverableWrap<CZorObject, CZorManagerObserver>
{
public:
    using ChargePileMap = std::map<std::string, ChargingPileElement>;

    CZorObject() = default;
    virtual ~CZorObject();

    virtual int StopRobot(int robotId) = 0;
    virtual int StopAllRobot() = 0;
    virtual int ResumeRobot(int robotId) = 0;
    virtual int ResumeAllRobot() = 0;
    virtual int MoveRobot(int robotId, _CLIENT_POINT target) = 0;
    virtual int MoveAllRobot(std::vector<_CLIENT_POINT> targets) = 0;
    virtual int ChargeRemove(int flag, _CLIENT_POINT pile) = 0;
    virtual int ChargeRemoveAll(int flag) = 0;
    virtual int AddDynamicBlockPath(std::vector<_CLIENT_POINT> cells) = 0;
    virtual int DelDynamicBlockPath(std::vector<_CLIENT_POINT> cells, std::vector<std::string> indexes) = 0;
    virtual int StopChargeRobot(int robotId) = 0;
    virtual int ChargeRobot(int robotId) = 0;
    virtual int TakeOffline(int robotId) = 0;
    virtual int MoveRobotDirect(int robotId, int operation) = 0;
    virtual int RemoveRobot(int robotId, int flag) = 0;
    virtual int CancelTask(int robotId, std::string taskId) = 0;
    virtual void ProcParams(const char* data, int length);
    virtual void ProcRobotStatus(const char* data, int length) = 0;
    // The same status as the dispatcher parsed it; by default read again from the text.
    virtual void ProcRobotStatusMsg(const CReceivedMsg& msg);
    virtual void ProcRobotPath(const char* data, int length) = 0;
    virtual void ProcRobotValidNum(const char* data, int length) = 0;
    virtual void ProcRobotOffLine(const char* data, int length);
    virtual void ProcZorTask(const char* data, int length) = 0;
    virtual void ProBlockCell(const char* data, int length) = 0;
    // The caller holds the element manager's pile lock around the call.
    virtual void ProcChargeInfo(std::string data, ChargePileMap* piles) = 0;
    virtual void ProcSlamLaserInfo(const char* data, int length) = 0;

    // Fleet requests, the same for every generation.
    int ShutDownAllRobot();
    int BookCloseRobot(std::vector<int> robotIds, int aptmTimestamp, int hiberTime);
    int QueryConfigPara();
    int SetConfigPara(std::map<int, int> params);
    int SendVirtualTask(int typeWay);
    int SyncValidRobotNum();

    // Shared replies.
    void ProcTakeOfflineRsp(const char* data, int length);
    void ProcTrpBlockCell(const char* data, int length);

    // The map a request names and whose server it goes to: the map a command was given on
    // while a CommandOnMap stands on this thread, else the map shown now.
    using RequestTarget = CMapInfoMgr::ServerTarget;
    static RequestTarget RequestMap();
    static std::string RequestMapCode() { return RequestMap().mapCode; }
    // While it stands, the requests made on this thread are for `target`: a command run on
    // the commands' thread behind others goes to the map it was given on, whatever map is
    // shown by then.
    class CommandOnMap
    {
    public:
        explicit CommandOnMap(RequestTarget target);
        ~CommandOnMap();
        CommandOnMap(const CommandOnMap&) = delete;
        CommandOnMap& operator=(const CommandOnMap&) = delete;

    private:
        RequestTarget m_target;
        const RequestTarget* m_outer;
    };

    // Sends one request document to the control endpoint of the request's map. Whatever
    // the outcome, the layer that decided it wrote its one line (see tools/RequestLog.h).
    int SendMsg(std::string doc);
    // What a request of several documents does after one of them was refused: stop there,
    // or send the rest all the same.
    enum class OnRefusal { Stop, GoOn };
    // Sends the documents of one request of `type` in order: 0 when every one went, else
    // the first refusal's result, so that a request partly lost never tells of success. No
    // document at all is a refusal of the adapter's, logged with `whyNone`.
    // `ownLine`, when given, is the request's own error line for a document refused on its
    // way ("[function]text: why", RequestLog::OwnRefusalLine).
    struct OwnLine
    {
        const char* function;
        const char* text;
    };
    int SendEach(const char* type, const std::vector<std::string>& docs, OnRefusal rule, const std::string& whyNone,
                 const OwnLine* ownLine = nullptr);
    // The adapter's refusal of a request of `type` for the request's map, before anything
    // was sent: its one line, and -1.
    static int Refuse(const char* type, const std::string& why);
    static bool IsAbnormalStatus(int status);

    // Take-offline requests still waiting for their reply (request Uuid to robot id).
    std::map<std::string, int> PendingOfflineRequests() const;

protected:
    // Sends a take-offline request and keeps it pending only when the send succeeded.
    int SendTakeOffline(const std::string& uuid, int robotId, std::string doc);
    // The XML take-offline request of one robot: TAKE_OFFLINE { Uuid; Robots (Count = 1) { Id } }.
    int SendTakeOfflineXml(int robotId, const std::string& mapCode);
    // Empties the planned path of a robot (ids above 0) in the store, so that it leaves the
    // map at once whatever the server answers; creates the robot's record when new.
    static void ClearRobotPath(int robotId, const std::string& mapCode);
    // Sends one document of `type` per charging pile of the request's map, in name order,
    // whatever the earlier results (SendEach, GoOn); a map without a pile is a refusal.
    int SendPerChargePile(const char* type,
                          const std::function<std::string(const ChargingPileElement& pile)>& document);

private:
    mutable std::mutex m_offlineMutex;   // GUI thread records, the receive thread completes
    std::map<std::string, int> m_mapOfflineReq;
    std::map<int, int> m_mapParams;      // receiving thread only
};

} // namespace Qarvel
