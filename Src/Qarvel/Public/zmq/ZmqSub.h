#pragma once
// One unit connection to one server: a SUB socket for what the server publishes and a
// control socket (DEALER in client mode, ROUTER in server mode) for registration,
// requests and replies.
//
// Both sockets belong to the receive thread: it polls, receives, sends and rebuilds
// them. Other threads hand their sends over through a queue and a wake-up descriptor
// and wait, bounded, for the outcome. Published data is queued and delivered by the
// worker thread; control data is delivered by the receive thread itself.

#include "krt/krt.h"

#include <zmq.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

class CZmqMsg;

using ZmqRecvCallback = std::function<void(const char* text, int length, void* user)>;

// Time rules of a connection; tests shorten them.
struct ZmqSubTimings
{
    unsigned pollMs = 1000;            // one poll pass, and the liveness step
    int livenessCount = 5;             // silent steps before a rebuild
    unsigned reconnectDelayMs = 500;   // lets the server drop the old connection first
    unsigned registerRetryMs = 5000;   // a registration without answer is tried again
    unsigned sendWaitMs = 2000;        // a caller waits this long for the receive thread
};

class CZmqSub
{
public:
    enum { ModeClient = 1, ModeServer = 2 };

    CZmqSub();
    ~CZmqSub();
    CZmqSub(const CZmqSub&) = delete;
    CZmqSub& operator=(const CZmqSub&) = delete;

    void SetContext(zmq::context_t* context) { m_pContext = context; }
    void SetCtrlAddr(const std::string& endpoint) { m_strCtrlAddr = endpoint; }
    void SetSubAddr(const std::string& endpoint) { m_strSubAddr = endpoint; }
    void SetIdentity(const std::string& identity) { m_strIdentity = identity; }
    void SetCallback(ZmqRecvCallback callback) { m_callback = std::move(callback); }
    void SetUserData(void* user) { m_pUserData = user; }
    void SetMode(int mode) { m_iMode = mode; }
    void SetTimings(const ZmqSubTimings& timings) { m_timings = timings; }
    std::string GetCtrlAddr() const { return m_strCtrlAddr; }
    std::string GetSubAddr() const { return m_strSubAddr; }
    bool IsOnline() const { return m_iOnline.load() != 0; }

    int Init();
    void Fini();

    // 0 when the control socket took the message; -1 when stopped, too long, refused, or
    // when the receive thread did not get to it in time. identity: server mode only.
    int SendCtrlMsg(const char* text, unsigned type, const std::string* identity);

private:
    struct PendingSend;

    static unsigned RecvLoopThread(void* arg);
    static unsigned WorkerThread(void* arg);

    int InitCtrlSocket();
    void InitMsgSocket();
    void CloseSocket(zmq::socket_t*& socket, const char* name);
    void PollAndServeSends(zmq::pollitem_t (&items)[3], unsigned timeoutMs);
    void CloseCtrlSocket();
    void CloseSubSocket();
    void LoopRecvReq();
    void LoopRecvRep();
    void ProcOffline();
    void ProcMsgThread();
    void PushMsg(std::string&& text);
    bool PopMsg(std::string& text);
    void AddPeer(const std::string& identity);
    void RemovePeer(const std::string& identity);
    void NotifyPeersOffline();

    int SendOnOwnThread(const char* text, unsigned type, const std::string* identity);
    int BuildMsg(CZmqMsg& msg, const char* text, unsigned type, const std::string* identity);
    void ServeHandedSends();
    void FailHandedSends();
    void CompleteHandedSends(bool send);
    void WakeReceiveThread();
    void DrainWake();
    void ServeRegistration();
    bool SleepUnlessStopped(unsigned ms);
    void Deliver(const char* text, int length, void* user);

    std::string m_strSubAddr;
    std::string m_strCtrlAddr;
    std::string m_strIdentity;
    std::atomic<int> m_iStop{0};
    std::atomic<int> m_iOnline{0};
    KRT_Mutex m_queueLock;   // message queue and peer table
    KRT_Mutex m_sendLock;    // handed-over sends
    KRT_SEM m_queueSem = nullptr;
    int m_iMode = 0;
    KRT_THREAD m_recvThread = nullptr;
    KRT_THREAD m_workerThread = nullptr;
    void* m_pUserData = nullptr;
    zmq::socket_t* m_psocketSub = nullptr;
    zmq::socket_t* m_psocketCtrl = nullptr;
    zmq::context_t* m_pContext = nullptr;
    ZmqRecvCallback m_callback;
    std::deque<std::string> m_msgQueue;
    std::map<std::string, int> m_mapPeers;

    ZmqSubTimings m_timings;
    std::atomic<bool> m_bLoopRunning{false};
    std::atomic<std::thread::id> m_recvThreadId{};
    std::deque<std::shared_ptr<PendingSend>> m_handedSends;
    int m_wakeFd = -1;

    // Registration state, receive thread only.
    bool m_bRegistrationSent = false;
    std::uint64_t m_registrationTick = 0;
};
