#pragma once
// The run recorder: while recording is on, a krt timer takes a snapshot of the current
// map's robots, paths, blocked paths, boxes and changed tasks every 500 ms and queues it as
// a letter; the insert thread writes each letter as one tick, in one transaction, into the
// current recording (.rcd) file. A new file begins at every 10-minute boundary of the
// recording stamp (machine clock + 8 h), when the open file is full, and after a start.
//
// A disk slower than the snapshots does not grow the queue without bound: at its bound a
// snapshot is not taken (logged), and the next one taken carries full lists. So does the
// one after a snapshot that could not be written.
//
// Threads: the GUI thread starts and stops (StartOrStopVedio, IsRecording, SetRecording);
// the timer thread runs TakeSnapshot; the insert thread alone owns the open file. A stop
// kills the timer, joins the insert thread, drops the letters still queued and only then
// closes the file. Flags shared between these threads are atomics.

#include "DbModule/Letter.h"
#include "DbModule/QueuePool.h"

#include "krt/krt.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class CDBHelper;

namespace Qarvel {

class CElementManage;

// Where the recorder takes its time, folder and map data from; empty members take the
// process-wide ones. Tests set their own clock, folder and limits.
struct CDbModuleSources
{
    std::function<KRT_TIME()> clock;                // microseconds since 1970 (UTC)
    std::function<std::string()> recordingFolder;   // in the local code page
    CElementManage* elements = nullptr;
    std::int64_t fullRobotRows = 480000;            // a file with more rows is full
    std::int64_t fullPathRows = 120000;             // likewise for path and for blockpath
    int maxQueuedLetters = 20;                      // ten seconds of snapshots
    std::size_t maxQueuedBytes = 128u << 20;
};

class CDbModule : public CQueuePool<CLetter*>
{
public:
    static CDbModule& Instance();

    CDbModule();
    explicit CDbModule(CDbModuleSources sources);
    ~CDbModule() override;

    int Init() override;
    // Ends recording as StartOrStopVedio(false) does, then destroys the semaphore.
    int Fini() override;

    // GUI thread: the only entry the windows use. Stops whatever runs, then with `start`
    // starts the insert thread and the snapshot timer.
    void StartOrStopVedio(bool start);
    bool IsRecording() const { return m_bRecording.load(); }
    void SetRecording(bool recording) { m_bRecording.store(recording); }
    void SetInterval(int ms) { m_iInterval.store(ms); }
    int Start();
    int Stop();

    void PostLetter(CLetter* letter);
    bool WaitLetter(CLetter*& letter);
    bool PopLetter(CLetter*& letter);

    // Timer thread: builds a snapshot and queues it for the insert thread. Without an
    // insert thread, or with the queue at its bound, no snapshot is taken.
    void TakeSnapshot();
    // The snapshot itself: reads the map data and stores what it takes as last recorded.
    CLetter* BuildLetter();
    // One pass of the insert thread: picks or creates the file for the letter's time,
    // writes the letter as one tick and deletes it.
    void InsertLetter(CLetter* letter);

    // The open recording file (UTF-8), empty when none. Insert thread, or any thread while
    // no insert thread runs.
    std::string CurrentFilePath() const;

private:
    static unsigned int InsertToDb(void* arg);
    static int OnTimer(void* context);

    bool CreateRcdFile(const KRT_TIME_EXP_S& stamp, const std::string& playTime, int mode);
    bool IsDbFull() const;
    bool CreateRobotPlayerPath();
    static int MakeDirs(const std::string& path);
    // false (nothing written) when a row could not be written.
    bool WriteOpeningRows();
    static void RemoveFile(const std::string& path);
    // false when the tick or a row of it could not be written.
    bool WriteTick(CLetter& letter, const std::string& playTime);
    void CountRows();
    void CloseFile();
    void DropQueuedLetters();

    KRT_TIME Now() const;
    std::string FolderUtf8() const;
    CElementManage& Elements() const;

    CDbModuleSources m_sources;

    // GUI thread only.
    KRT_THREAD m_hThread = nullptr;
    int m_iTimerId = -1;
    bool m_bFini = false;

    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRecording{false};
    std::atomic<bool> m_bStarting{true};
    std::atomic<bool> m_bFirstSnapshot{true};
    // The next snapshot carries full lists, every task and every box.
    std::atomic<bool> m_bResync{false};
    std::atomic<std::size_t> m_queuedBytes{0};
    // Timer thread: snapshots not taken since the last one taken.
    int m_iDropped = 0;
    std::atomic<bool> m_bInsertThread{false};
    std::atomic<int> m_iInterval{500};

    // The insert thread's file.
    std::unique_ptr<CDBHelper> m_pDb;
    std::int64_t m_robotRows = 0;
    std::int64_t m_pathRows = 0;
    std::int64_t m_blockPathRows = 0;
    // What the open file holds last per robot: its task id, and whether it carries boxes.
    std::unordered_map<int, std::string> m_fileTasks;
    std::unordered_set<int> m_fileBoxes;
};

} // namespace Qarvel
