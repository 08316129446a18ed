#pragma once
// Stands between the task manager and the task windows: turns the platform's sub tasks
// into display rows with translated status and type texts, writes each busy robot's
// platform-task label into the robot store, tells the windows every 500 ms that fresh rows
// can be pulled (SignalTaskInfo), and empties the task platform server's table when
// another map is shown.
//
// GUI thread only. It locks nothing itself: the task manager locks its tables, the robot
// store its stripes.

#include "task/PlatTask.h"

#include "toolkit/Singleton/UiSingleton.h"

#include <QMetaType>
#include <QString>
#include <QThread>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One display row of a platform sub task.
struct TaskInfo
{
    QString strSubTaskId;
    std::int32_t iTaskState = 0;
    QString strTypeText;
    QString strStatusText;
    std::int32_t iStartX = 0;
    std::int32_t iStartY = 0;
    std::int32_t iStartDir = 0;
    std::int32_t iStopX = 0;
    std::int32_t iStopY = 0;
    std::int32_t iStopDir = 0;
    std::int32_t iRobotId = -1;   // 0 when no robot is bound to the sub task
    std::string strPodCode;       // bytes as received
    QString strPodWeight;
};

Q_DECLARE_METATYPE(TaskInfo)
Q_DECLARE_METATYPE(std::vector<TaskInfo>)

class CTaskControl : public QThread, public QarvelGUIToolKit::CUiSingleton<CTaskControl>
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 500;
    // Pod codes of this many bytes or more are the long codes of the task platform server.
    static constexpr std::size_t kLongPodCode = 7;

    // The program uses Instance(); tests build their own.
    CTaskControl();
    ~CTaskControl() override;

    // state: 0 all, 1 executing, 2 waiting, 3 other, 4 finished. longPodCode receives the
    // task manager's long-pod-code flag. Every call rewrites the robots' task labels.
    void GetTaskInfoList(std::vector<TaskInfo>& out, std::int32_t state, bool& longPodCode);
    // The tasks whose start or stop cell is (x, y).
    void GetTaskInfoListByPos(std::vector<TaskInfo>& out, std::int32_t x, std::int32_t y, bool& longPodCode);
    // An unknown id gives the row of a default record.
    void GetTaskInfo(TaskInfo& out, std::string subTaskId);

    QString TaskStatusExConvert(int status, std::string podCode) const;
    QString TaskTypeConvert(int type, std::string podCode) const;

signals:
    void SignalTaskInfo();

private slots:
    void OnChangeMap(const std::string& strMapCode);
    void OnTimer();

protected:
    // The thread is never started; the controller's work runs in its slots.
    void run() override {}

private:
    void ConvertTaskInfo(TaskInfo& out, const Qarvel::PlatTask& task, int platformType, int mapTypeCode) const;
    void ConvertTaskInfo(TaskInfo& out, const Qarvel::PlatTask& task, int platformType, int mapTypeCode,
                         int robotId) const;
    void ConvertTaskInfoList(std::vector<TaskInfo>& out, const std::map<std::string, Qarvel::PlatTask>& tasks);
    QString StatusText(int status, const std::string& podCode, int mapTypeCode) const;
    QString UnknownText(int code) const;

    struct Texts;
    std::unique_ptr<const Texts> m_texts;   // translated once, read only
    // What the lists keep from one call to the next (converted texts per row, buffers).
    struct ListState;
    std::unique_ptr<ListState> m_list;
};
