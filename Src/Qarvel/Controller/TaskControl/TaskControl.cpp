/*
 * Turns the task manager's task tables into display rows for the task windows, and keeps each
 * bound robot's task label in the robot store. A single-shot timer, re-armed on each tick, emits
 * SignalTaskInfo every kTickMs so that windows ask for fresh rows. A map change announced by the
 * relay clears the manager's tasks. On PlatformType_TamselA the status and type texts come from
 * tables translated once into Texts, chosen by code, pod code length and map type; on other
 * platforms they are the server's own texts. ListState keeps each row's converted strings under a
 * mutex, so unchanged rows reuse them.
 */
#include "TaskControl/TaskControl.h"

#include "SignalControlMrg.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "task/TaskMgr.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <mutex>

using Qarvel::PlatTask;

namespace {

// Must match the context named in the QT_TRANSLATE_NOOP marks, or Tr finds no translation.
const char* const kContext = "CTaskControl";

// Status texts by status code; null where a table has no entry.
constexpr int kStatusCodes = 26;

// Indexed directly by status code. StatusText uses this table for long pod codes.
const char* const kLongPodStatus[kStatusCodes] = {
    QT_TRANSLATE_NOOP("CTaskControl", "task init"),
    QT_TRANSLATE_NOOP("CTaskControl", "procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "Notify in light up"),
    QT_TRANSLATE_NOOP("CTaskControl", "Status sended"),
    QT_TRANSLATE_NOOP("CTaskControl", "Executing"),
    QT_TRANSLATE_NOOP("CTaskControl", "Executing"),
    QT_TRANSLATE_NOOP("CTaskControl", "Executing"),
    QT_TRANSLATE_NOOP("CTaskControl", "Move away notified"),
    QT_TRANSLATE_NOOP("CTaskControl", "Pause"),
    QT_TRANSLATE_NOOP("CTaskControl", "Assign Success"),
    QT_TRANSLATE_NOOP("CTaskControl", "task continue"),
    QT_TRANSLATE_NOOP("CTaskControl", "task continue"),
    QT_TRANSLATE_NOOP("CTaskControl", "Arrived"),
    QT_TRANSLATE_NOOP("CTaskControl", "Picking"),
    QT_TRANSLATE_NOOP("CTaskControl", "Out notify close sow bit"),
    QT_TRANSLATE_NOOP("CTaskControl", "Out notify close sow bit"),
    QT_TRANSLATE_NOOP("CTaskControl", "Pick Success"),
    QT_TRANSLATE_NOOP("CTaskControl", "finish"),
    QT_TRANSLATE_NOOP("CTaskControl", "Cancel"),
    QT_TRANSLATE_NOOP("CTaskControl", "Cancel sended"),
    QT_TRANSLATE_NOOP("CTaskControl", "Cancel procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel finish"),
    QT_TRANSLATE_NOOP("CTaskControl", "Force cancel pre"),
    QT_TRANSLATE_NOOP("CTaskControl", "Force cancel"),
    QT_TRANSLATE_NOOP("CTaskControl", "Force cancel procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "Force cancel fini"),
};

// Used for short pod codes on a grid map. A null entry falls back to the unknown text with the
// number.
const char* const kGridStatus[kStatusCodes] = {
    QT_TRANSLATE_NOOP("CTaskControl", "task init"),
    QT_TRANSLATE_NOOP("CTaskControl", "Wait Issue"),
    QT_TRANSLATE_NOOP("CTaskControl", "procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "finish"),
    QT_TRANSLATE_NOOP("CTaskControl", "waiting sended"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel pre"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel pre"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel pre"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel finish"),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    QT_TRANSLATE_NOOP("CTaskControl", "pause to apply"),
    QT_TRANSLATE_NOOP("CTaskControl", "Apply to Lift Suceessed"),
    QT_TRANSLATE_NOOP("CTaskControl", "task continue"),
    QT_TRANSLATE_NOOP("CTaskControl", "arrive to lift"),
    QT_TRANSLATE_NOOP("CTaskControl", "lift procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "finish"),
    QT_TRANSLATE_NOOP("CTaskControl", "Resume Sended"),
    QT_TRANSLATE_NOOP("CTaskControl", "force cancl procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "force cancl procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "force cancl procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "finish"),
    QT_TRANSLATE_NOOP("CTaskControl", "temp cancel fini"),
};

// Used for short pod codes on a point map.
const char* const kPointStatus[kStatusCodes] = {
    QT_TRANSLATE_NOOP("CTaskControl", "task init"),
    QT_TRANSLATE_NOOP("CTaskControl", "Wait Issue"),
    QT_TRANSLATE_NOOP("CTaskControl", "procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "finish"),
    QT_TRANSLATE_NOOP("CTaskControl", "waiting sended"),
    QT_TRANSLATE_NOOP("CTaskControl", "finish"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel pre"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel pre"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel pre"),
    QT_TRANSLATE_NOOP("CTaskControl", "cancel finish"),
    nullptr,
    nullptr,
    nullptr,
    QT_TRANSLATE_NOOP("CTaskControl", "pause to apply"),
    QT_TRANSLATE_NOOP("CTaskControl", "Apply to Lift Suceessed"),
    QT_TRANSLATE_NOOP("CTaskControl", "task continue"),
    QT_TRANSLATE_NOOP("CTaskControl", "arrive to lift"),
    QT_TRANSLATE_NOOP("CTaskControl", "lift procing"),
    QT_TRANSLATE_NOOP("CTaskControl", "Resume Sended"),
    QT_TRANSLATE_NOOP("CTaskControl", "temp cancel fini"),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Indexed by type for long pod codes. Type 0 gets the plain unknown text, while a type past the
// end gets the unknown text with its number.
const char* const kLongPodType[] = {
    nullptr,   // 0: "Unkown" without a number
    QT_TRANSLATE_NOOP("CTaskControl", "In task"),
    QT_TRANSLATE_NOOP("CTaskControl", "Out task"),
    QT_TRANSLATE_NOOP("CTaskControl", "Adjust task"),
};

struct TypeText
{
    int type;
    const char* text;   // null: "Unkown" without a number
};

// Sparse, and looked up by type through shortType. A type not listed gets the unknown text with
// its number and a log line; a listed null entry gets the plain unknown text. Example: 12 is
// absent, so it shows as the unknown text followed by (12).
const TypeText kShortPodType[] = {
    {0, QT_TRANSLATE_NOOP("CTaskControl", "go workbench")},
    {1, QT_TRANSLATE_NOOP("CTaskControl", "ExecuteTask")},
    {2, QT_TRANSLATE_NOOP("CTaskControl", "turn task")},
    {3, QT_TRANSLATE_NOOP("CTaskControl", "back task")},
    {4, QT_TRANSLATE_NOOP("CTaskControl", "tempback task")},
    {5, QT_TRANSLATE_NOOP("CTaskControl", "init to storage")},
    {6, QT_TRANSLATE_NOOP("CTaskControl", "retry back task")},
    {10, QT_TRANSLATE_NOOP("CTaskControl", "go workbench")},
    {11, QT_TRANSLATE_NOOP("CTaskControl", "pick single")},
    {13, QT_TRANSLATE_NOOP("CTaskControl", "back task")},
    {20, QT_TRANSLATE_NOOP("CTaskControl", "ori adjust")},
    {21, nullptr},
    {23, QT_TRANSLATE_NOOP("CTaskControl", "back task")},
    {52, QT_TRANSLATE_NOOP("CTaskControl", "move robot")},
    {53, QT_TRANSLATE_NOOP("CTaskControl", "move pod")},
    {54, QT_TRANSLATE_NOOP("CTaskControl", "lift transport pod")},
    {55, QT_TRANSLATE_NOOP("CTaskControl", "drop pod")},
    {56, QT_TRANSLATE_NOOP("CTaskControl", "move pod")},
    {57, QT_TRANSLATE_NOOP("CTaskControl", "drop pod")},
    {58, QT_TRANSLATE_NOOP("CTaskControl", "move pod")},
    {59, QT_TRANSLATE_NOOP("CTaskControl", "move out pod")},
    {100, nullptr},
    {101, QT_TRANSLATE_NOOP("CTaskControl", "convey task")},
    {102, QT_TRANSLATE_NOOP("CTaskControl", "lift task")},
    {103, QT_TRANSLATE_NOOP("CTaskControl", "convey task")},
    {104, QT_TRANSLATE_NOOP("CTaskControl", "convey task")},
};

// Translates at call time, so the result follows the translator installed then. Texts is built
// once, in the constructor, and keeps the texts of that moment.
QString Tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// A pod code of kLongPodCode characters or more selects the long-pod tables, whatever the map
// type.
bool IsLongPodCode(const std::string& podCode)
{
    return podCode.size() >= CTaskControl::kLongPodCode;
}

// Only these four platform types have platform tasks. For any other, the conversions leave rows
// default or untouched.
bool HasPlatformTasks(int platformType)
{
    return platformType == PlatformType_TamselA || platformType == PlatformType_ZorB ||
           platformType == PlatformType_ZorD || platformType == PlatformType_Seven;
}

int CurMapTypeCode()
{
    return CMapInfoMgr::Instance().GetCurMapConfig().typeCode;
}

} // namespace

// The translated tables, made once: the rows are built twice a second.
struct CTaskControl::Texts
{
    Texts()
    {
        // A null table entry leaves its QString null, which StatusText tests with isNull to tell a
        // missing entry from a text.
        const char* const* tables[] = {kLongPodStatus, kGridStatus, kPointStatus};
        for (int t = 0; t < 3; ++t)
            for (int s = 0; s < kStatusCodes; ++s)
                if (tables[t][s])
                    status[t][s] = Tr(tables[t][s]);
        for (std::size_t y = 0; y < std::size(kLongPodType); ++y)
            longType[y] = kLongPodType[y] ? Tr(kLongPodType[y]) : Tr("Unkown");
        for (const TypeText& entry : kShortPodType)
            shortType[entry.type] = entry.text ? Tr(entry.text) : Tr("Unkown");
        unknown = Tr("Unkown");
        // The label prefix joins two translated pieces, so each can be translated on its own.
        labelPrefix = Tr("plat task") + Tr(":");
    }

    QString status[3][kStatusCodes];   // long pod code, grid map, point map; empty: none
    QString longType[std::size(kLongPodType)];
    std::map<int, QString> shortType;
    QString unknown;
    QString labelPrefix;
};

// The texts of one row of the last list, converted again only when their source changed:
// the rows are built twice a second and mostly stay.
struct CTaskControl::ListState
{
    // Each source string sits beside the text converted from it. valid false forces the first
    // conversion whatever the source. The label fields cache the local-code-page label by its type
    // and pod sources.
    struct RowTexts
    {
        bool valid = false;
        std::string id;
        QString idText;
        std::string weight;
        QString weightText;
        std::string status;   // the server's own texts (other platforms)
        QString statusText;
        std::string type;
        QString typeText;
        bool labelled = false;
        std::string labelType;
        std::string labelPod;
        std::string label;    // in the local code page
    };
    std::mutex mutex;   // one list at a time
    std::vector<RowTexts> rows;
    // Kept across calls so their capacity is reused. taskIds points into the caller's task table
    // and labels into rows, so both are good only during one ConvertTaskInfoList.
    std::vector<const std::string*> taskIds;
    std::vector<int> robotIds;
    std::vector<std::pair<int, const std::string*>> labels;
    // One flag per distinct labelled robot, set by the store visitor for each label it placed.
    std::vector<char> applied;
};

namespace {

// Converts only when the row was never filled or the source changed, keeping the cached pair in
// step. Example: with weight "12" cached, "12" again reuses the QString, while "13" is converted
// and "13" stored.
void PutText(QString& to, std::string& source, const std::string& from, bool valid, QString (*convert)(const std::string&))
{
    if (!valid || source != from) {
        source = from;
        to = convert(from);
    }
}

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

QString FromLocal(const std::string& text)
{
    return Base::LocalToQString(text);
}

} // namespace

CTaskControl::CTaskControl() : m_texts(std::make_unique<Texts>()), m_list(std::make_unique<ListState>())
{
    // Registered so that the vector of rows can cross threads in queued signals under that name.
    qRegisterMetaType<std::vector<TaskInfo>>("vector<TaskInfo>");
    // Without a relay at construction time, this controller never hears map changes.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CTaskControl::OnChangeMap);
    // Starts the tick. OnTimer re-arms itself, so each interval counts from the end of the
    // previous emit, and the timer stops with this object as its context.
    QTimer::singleShot(kTickMs, this, &CTaskControl::OnTimer);
}

CTaskControl::~CTaskControl() = default;

void CTaskControl::OnTimer()
{
    emit SignalTaskInfo();
    QTimer::singleShot(kTickMs, this, &CTaskControl::OnTimer);
}

void CTaskControl::OnChangeMap(const std::string& strMapCode)
{
    Q_UNUSED(strMapCode)
    Qarvel::CTaskMgr::Instance().ClearTpsTasks();
}

void CTaskControl::GetTaskInfoList(std::vector<TaskInfo>& out, std::int32_t state, bool& longPodCode)
{
    Qarvel::CTaskMgr::TaskTable tasks;
    // The manager's result is handed back through longPodCode unchanged.
    longPodCode = Qarvel::CTaskMgr::Instance().GetTaskMap(tasks, state);
    ConvertTaskInfoList(out, tasks);
}

void CTaskControl::GetTaskInfoListByPos(std::vector<TaskInfo>& out, std::int32_t x, std::int32_t y, bool& longPodCode)
{
    Qarvel::CTaskMgr::TaskTable tasks;
    longPodCode = Qarvel::CTaskMgr::Instance().GetTaskMapByPos(tasks, x, y);
    ConvertTaskInfoList(out, tasks);
}

void CTaskControl::GetTaskInfo(TaskInfo& out, std::string subTaskId)
{
    PlatTask task;
    Qarvel::CTaskMgr::Instance().GetTaskBySubTaskId(task, std::move(subTaskId));
    // The platform type and map type are read fresh on each call.
    ConvertTaskInfo(out, task, CLoginManage::Instance().GetPlatformType(), CurMapTypeCode());
}

void CTaskControl::ConvertTaskInfo(TaskInfo& out, const PlatTask& task, int platformType, int mapTypeCode) const
{
    // Other platforms leave out untouched, so it keeps whatever it held before.
    if (!HasPlatformTasks(platformType))
        return;
    int robotId = 0;
    Qarvel::CElementManage::Instance().GetTaskRobotId(task.strSubTaskId, robotId);
    ConvertTaskInfo(out, task, platformType, mapTypeCode, robotId);
}

void CTaskControl::ConvertTaskInfo(TaskInfo& out, const PlatTask& task, int platformType, int mapTypeCode,
                                   int robotId) const
{
    if (!HasPlatformTasks(platformType))
        return;
    out.strSubTaskId = QString::fromStdString(task.strSubTaskId);
    out.iTaskState = task.iTaskState;
    out.iStartX = task.iStartX;
    out.iStartY = task.iStartY;
    out.iStartDir = task.iStartDir;
    out.iStopX = task.iStopX;
    out.iStopY = task.iStopY;
    out.iStopDir = task.iStopDir;
    out.strPodCode = task.strPodCode;
    out.strPodWeight = QString::fromStdString(task.strPodWeight);
    out.iRobotId = robotId;
    // On PlatformType_TamselA the texts come from the translated tables by code; elsewhere the
    // server's texts are converted from the local code page.
    if (platformType == PlatformType_TamselA) {
        out.strStatusText = StatusText(task.iSubTaskStatus, task.strPodCode, mapTypeCode);
        out.strTypeText = TaskTypeConvert(task.iSubTaskType, task.strPodCode);
    } else {
        out.strStatusText = Base::LocalToQString(task.strStatusText);
        out.strTypeText = Base::LocalToQString(task.strTypeText);
    }
}

void CTaskControl::ConvertTaskInfoList(std::vector<TaskInfo>& out, const std::map<std::string, PlatTask>& tasks)
{
    // Held through the conversion and the store update, because rows and the scratch vectors are
    // shared by every caller.
    std::lock_guard<std::mutex> lock(m_list->mutex);
    ListState& list = *m_list;
    const int platformType = CLoginManage::Instance().GetPlatformType();
    const int mapTypeCode = CurMapTypeCode();
    const bool withTasks = HasPlatformTasks(platformType);
    // The bound robots of all rows in one look-up.
    list.taskIds.clear();
    // The pointers point into tasks, which lives for the whole call.
    for (const auto& entry : tasks)
        list.taskIds.push_back(&entry.second.strSubTaskId);
    // Filled with 0 first, so every row is unbound when the platform has no tasks.
    list.robotIds.assign(tasks.size(), 0);
    if (withTasks)
        Qarvel::CElementManage::Instance().GetTaskRobotIds(list.taskIds, list.robotIds);

    // out's rows are written over in place; each row's texts come from the row kept at its
    // place when their source is the same.
    out.resize(tasks.size());
    // A row beyond the old size starts with valid false. A kept row keeps its cache even when a
    // different task now sits at its index, and PutText catches that by comparing sources.
    list.rows.resize(tasks.size());
    list.labels.clear();
    const QString& prefix = m_texts->labelPrefix;
    std::size_t i = 0;
    // i walks rows, out and robotIds together in the map's key order, so index n in each belongs
    // to the same task.
    for (const auto& entry : tasks) {
        const PlatTask& task = entry.second;
        TaskInfo& row = out[i];
        ListState::RowTexts& texts = list.rows[i];
        const int robotId = list.robotIds[i];
        // i advances before any continue, so the three sequences stay aligned.
        ++i;
        if (!withTasks) {
            // A platform without tasks gets default rows. The cache is left as is and no label is
            // gathered.
            row = TaskInfo();
            continue;
        }
        // Every caller has its own out: the converted texts are kept here and shared with it.
        PutText(texts.idText, texts.id, task.strSubTaskId, texts.valid, &FromStd);
        row.strSubTaskId = texts.idText;
        row.iTaskState = task.iTaskState;
        row.iStartX = task.iStartX;
        row.iStartY = task.iStartY;
        row.iStartDir = task.iStartDir;
        row.iStopX = task.iStopX;
        row.iStopY = task.iStopY;
        row.iStopDir = task.iStopDir;
        row.strPodCode = task.strPodCode;
        PutText(texts.weightText, texts.weight, task.strPodWeight, texts.valid, &FromStd);
        row.strPodWeight = texts.weightText;
        row.iRobotId = robotId;
        if (platformType == PlatformType_TamselA) {
            // These texts are not cached: the table look-up already returns a stored QString, so
            // there is nothing to convert.
            row.strStatusText = StatusText(task.iSubTaskStatus, task.strPodCode, mapTypeCode);
            row.strTypeText = TaskTypeConvert(task.iSubTaskType, task.strPodCode);
        } else {
            PutText(texts.statusText, texts.status, task.strStatusText, texts.valid, &FromLocal);
            PutText(texts.typeText, texts.type, task.strTypeText, texts.valid, &FromLocal);
            row.strStatusText = texts.statusText;
            row.strTypeText = texts.typeText;
        }
        // The row's text fields were all written from texts' sources: they stay in step.
        texts.valid = true;
        // Only rows bound to a robot add a label.
        if (robotId <= 0)
            continue;
        // The label is rebuilt only when its type or pod source changed; the prefix is fixed for
        // the object's life.
        if (!texts.labelled || texts.labelType != task.strTypeText || texts.labelPod != task.strPodCode) {
            const QString label = prefix + Base::LocalToQString(task.strTypeText) + "(" +
                                  Base::LocalToQString(task.strPodCode) + ")";
            // The store keeps its texts in the local code page, as the map bar reads them.
            texts.label = Base::QStringToLocal(label);
            texts.labelType = task.strTypeText;
            texts.labelPod = task.strPodCode;
            texts.labelled = true;
        }
        // The pointer refers into rows, which is not resized again in this call, so it stays good
        // until the store update below.
        list.labels.emplace_back(robotId, &texts.label);
    }

    // Each bound robot's label (a later row's wins), put into the store in one walk that
    // also empties the labels of the current map's other robots.
    std::stable_sort(list.labels.begin(), list.labels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The stable sort keeps rows in order within each robot, so this compaction keeps the last
    // row's label. Example: (5,a),(3,b),(5,c) sorts to (3,b),(5,a),(5,c) and compacts to
    // (3,b),(5,c).
    auto kept = list.labels.begin();
    // A repeat of the last kept robot overwrites it; a new robot is written at kept, which then
    // advances.
    for (auto at = list.labels.begin(); at != list.labels.end(); ++at) {
        if (kept != list.labels.begin() && std::prev(kept)->first == at->first)
            *std::prev(kept) = *at;
        else
            *kept++ = *at;
    }
    list.labels.erase(kept, list.labels.end());
    // Cleared before the walk so that only labels the visitor places are marked.
    list.applied.assign(list.labels.size(), 0);
    CRobotHash& store = CRobotHash::Instance();
    // A single walk over all robots in the store; the visitor marks in applied each label it
    // placed.
    store.do_something_to_all(SetPlatTaskTexts(list.labels, list.applied));
    for (std::size_t n = 0; n < list.labels.size(); ++n)   // robots the store did not hold yet
        if (!list.applied[n])
            store.do_something_to_one(list.labels[n].first, WritePlatTaskText(*list.labels[n].second));
}

// Example: code 42 gives the unknown text followed by (42).
QString CTaskControl::UnknownText(int code) const
{
    return m_texts->unknown + "(" + QString::number(code) + ")";
}

QString CTaskControl::TaskStatusExConvert(int status, std::string podCode) const
{
    // For a long pod code the map type is not read, since StatusText picks table 0 before looking
    // at it.
    return StatusText(status, podCode, IsLongPodCode(podCode) ? 0 : CurMapTypeCode());
}

QString CTaskControl::StatusText(int status, const std::string& podCode, int mapTypeCode) const
{
    // A long pod code wins over the map type; after that, grid comes before point.
    int table = 0;
    if (IsLongPodCode(podCode))
        table = 0;
    else if (mapTypeCode == MapTypeGrid)
        table = 1;
    else if (mapTypeCode == MapTypePoint)
        table = 2;
    else
        return UnknownText(status);   // another map kind has no table

    // Range check first, then the isNull test for codes a table leaves empty. For example, status
    // 10 on a grid map has no entry, so it is logged and shown as unknown with (10).
    if (status >= 0 && status < kStatusCodes && !m_texts->status[table][status].isNull())
        return m_texts->status[table][status];
    // Logged on each look-up, so a bad code is logged every time its row is built again.
    QLOG_ERROR("Qarvel", "unkown tps task status %d", status);
    return UnknownText(status);
}

QString CTaskControl::TaskTypeConvert(int type, std::string podCode) const
{
    if (IsLongPodCode(podCode)) {
        // Bounded by the translated array's size, so type 4 with a long pod code is logged and
        // shown as unknown with (4).
        if (type >= 0 && type < static_cast<int>(std::size(m_texts->longType)))
            return m_texts->longType[type];
    } else {
        // Only listed types are found. A listed null entry was stored as the plain unknown text,
        // without a number.
        auto found = m_texts->shortType.find(type);
        if (found != m_texts->shortType.end())
            return found->second;
    }
    QLOG_ERROR("Qarvel", "unkown tps task type %d", type);
    return UnknownText(type);
}
