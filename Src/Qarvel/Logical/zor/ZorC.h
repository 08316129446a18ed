#pragma once
// The adapter of server generation C, which reports in binary records. No installation
// selects it (type 3 is served by generation B); it is a complete adapter all the same.

#include "zor/ZorObject.h"

namespace Qarvel {

class CZorC : public CZorObject
{
public:
    ~CZorC() override { RevokeNotifications(); }   // before anything of the object goes
    int StopRobot(int robotId) override;
    int StopAllRobot() override;
    int ResumeRobot(int robotId) override;
    int ResumeAllRobot() override;
    int MoveRobot(int robotId, _CLIENT_POINT target) override;
    int MoveAllRobot(std::vector<_CLIENT_POINT> targets) override;
    int ChargeRemove(int flag, _CLIENT_POINT pile) override;
    int ChargeRemoveAll(int flag) override;
    int AddDynamicBlockPath(std::vector<_CLIENT_POINT> cells) override;
    int DelDynamicBlockPath(std::vector<_CLIENT_POINT> cells, std::vector<std::string> indexes) override;
    int StopChargeRobot(int robotId) override;
    int ChargeRobot(int robotId) override;
    int TakeOffline(int robotId) override;
    int MoveRobotDirect(int robotId, int operation) override;
    int RemoveRobot(int robotId, int flag) override;
    int CancelTask(int robotId, std::string taskId) override;

    void ProcRobotStatus(const char* data, int length) override;
    void ProcRobotPath(const char* data, int length) override;
    void ProcRobotValidNum(const char* data, int length) override;
    void ProcRobotOffLine(const char* data, int length) override;
    void ProcZorTask(const char* data, int length) override;
    void ProBlockCell(const char* data, int length) override;
    void ProcChargeInfo(std::string data, ChargePileMap* piles) override;
    void ProcSlamLaserInfo(const char* data, int length) override;
};

} // namespace Qarvel
