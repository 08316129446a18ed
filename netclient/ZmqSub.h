#pragma once

#include "krt/krt_sync.h"
#include "krt/krt_thread.h"

#include <zmq.hpp>

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace ZorNet {

class CZmqMsg;

// The unit protocol with one server over a SUB socket and a control socket.
// Client mode (1): DEALER under the core's identity, registration, keep-alive,
// liveness of five polls. Server mode (2): ROUTER bound to the control
// endpoint, answering its peers and counting them.
class CZmqSub
{
public:
    enum Mode { ModeClient = 1, ModeServer = 2 };

    // third: the user value, or the peer's identity text (char[128]) for requests in server mode
    using Callback = void (*)(const char* data, int length, void* third);

    static constexpr int kPollTimeoutMs = 1000;
    static constexpr int kLiveness = 5;
    static constexpr std::uint64_t kKeepAliveMs = 1000;

    CZmqSub();
    ~CZmqSub();
    CZmqSub(const CZmqSub&) = delete;
    CZmqSub& operator=(const CZmqSub&) = delete;

    void SetContext(zmq::context_t* context) { m_context = context; }
    void SetCtrlEndpoint(const std::string& endpoint) { m_ctrlEndpoint = endpoint; }
    void SetPubEndpoint(const std::string& endpoint) { m_pubEndpoint = endpoint; }
    void SetIdentity(const std::string& identity) { m_identity = identity; }
    void SetCallback(Callback callback, void* userData)
    {
        m_callback = callback;
        m_userData = userData;
    }
    void SetMode(int mode) { m_mode = mode; }

    const std::string& GetCtrlEndpoint() const { return m_ctrlEndpoint; }
    const std::string& GetPubEndpoint() const { return m_pubEndpoint; }

    int Init();
    void Fini();

    // Server mode: how many registrations of a peer are counted.
    int GetPeerCount(const std::string& identity);

private:
    int InitCtrlSocket();
    void InitMsgSocket();
    void CloseSockets();
    void LoopRecvReq();
    void LoopRecvRep();
    void ProcOffline();
    int SendCtrlMsg(const char* text, std::uint8_t type, const std::string& peer, int length);
    int SendCtrlMsgUnchecked(const char* text, std::uint8_t type, const std::string& peer, int length);
    void PushMsg(std::unique_ptr<char[]> data, std::size_t length);
    std::unique_ptr<char[]> PopMsg(std::size_t& length);
    void ProcMsgThread();
    void QueuePublished(const CZmqMsg& msg);
    void AddPeer(const std::string& identity);
    void RemovePeer(const std::string& identity);
    void NotifyPeersOffline();
    // Polls the sockets that exist: bit 0 SUB input, bit 1 control input.
    int Poll();

    static unsigned int LoopThread(void* arg);
    static unsigned int DeliveryThread(void* arg);

    struct Published
    {
        std::unique_ptr<char[]> data;
        std::size_t length;
    };

    std::string m_pubEndpoint;
    std::string m_ctrlEndpoint;
    std::string m_identity;
    std::atomic<int> m_stop{0};
    KRT_Mutex m_queueLock;
    KRT_Mutex m_sendLock;
    KRT_SEM m_sem = nullptr;
    int m_mode = 0;
    KRT_THREAD m_loopThread = nullptr;
    KRT_THREAD m_deliveryThread = nullptr;
    void* m_userData = nullptr;
    std::unique_ptr<zmq::socket_t> m_subSocket;
    std::unique_ptr<zmq::socket_t> m_ctrlSocket;
    zmq::context_t* m_context = nullptr;
    Callback m_callback = nullptr;
    std::deque<Published> m_queue;
    std::map<std::string, int> m_peers;
};

} // namespace ZorNet
