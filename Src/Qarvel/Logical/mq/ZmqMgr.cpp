/*
 * Manages the ZeroMQ subscriptions to modules and direct TCP sends to the task platform. StartMq
 * adds one CZmqSub per call on a shared context and arms one watchdog timer that runs
 * CheckMsgTimeout. Each message received goes through the dispatcher, whose status hook feeds the
 * watchdog and whose alarm route goes to the alarm manager. m_listLock guards the list, context,
 * timer id, identity and timings; connections are stopped and sent on outside it, held by shared
 * pointer. StopMq kills the timer, finishes the connections, then closes the context.
 */
#include "mq/ZmqMgr.h"

#include "Net/NetCom.h"
#include "Net/TpsFrame.h"
#include "UnitFrame.h"
#include "alarm/AmsMgr.h"
#include "base/Log.h"
#include "base/NetUtil.h"
#include "krt/krt.h"
#include "tools/RequestLog.h"

namespace Qarvel {

namespace {

std::string Endpoint(const std::string& address, int port)
{
    return "tcp://" + address + ":" + std::to_string(port);
}

} // namespace

CZmqMgr& CZmqMgr::Instance()
{
    // Never deleted, so the destructor's StopMq does not run for the shared instance.
    static CZmqMgr* instance = new CZmqMgr();
    return *instance;
}

CZmqMgr::CZmqMgr()
{
    // The dispatcher's status hook notes each status for the watchdog.
    m_dispatcher.SetStatusHook([this] { m_watchdog.NoteStatus(); });
    m_dispatcher.SetHandler(EMsgRoute::AlarmMessage, [](const char* text, int, void* user) {
        CAmsMgr::Instance().ProcAlarmMessage(text, user);
    });
}

CZmqMgr::~CZmqMgr()
{
    StopMq();
}

void CZmqMgr::SetIdentity(const std::string& identity)
{
    std::lock_guard<std::mutex> lock(m_listLock);
    m_identity = identity;
}

void CZmqMgr::SetTimings(const ZmqSubTimings& timings)
{
    std::lock_guard<std::mutex> lock(m_listLock);
    // Only connections started after this call take these timings.
    m_timings = std::make_unique<ZmqSubTimings>(timings);
}

std::size_t CZmqMgr::ConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return m_connections.size();
}

int CZmqMgr::OnWatchdogTimer(int, void* context)
{
    static_cast<CZmqMgr*>(context)->CheckMsgTimeout();
    return 0;
}

int CZmqMgr::StartMq(std::string address, int pubPort, int ctrlPort, void* user)
{
    const std::string pubEndpoint = Endpoint(address, pubPort);
    const std::string ctrlEndpoint = Endpoint(address, ctrlPort);
    std::lock_guard<std::mutex> lock(m_listLock);
    // Made once and shared by all connections; when it fails no connection is added, yet the timer
    // is still armed and success is logged.
    if (!m_context) {
        try {
            m_context = std::make_unique<zmq::context_t>(1);
        } catch (const zmq::error_t& e) {
            QLOG_ERROR("Qarvl", "create zmq context failed, error[%d]: %s", e.num(), e.what());
        }
    }
    // One watchdog timer serves every connection; later calls leave it alone.
    if (m_timerId == -1) {
        if (KRT_SetTimer(&CZmqMgr::OnWatchdogTimer, this, CMsgWatchdog::kCheckPeriodMs, &m_timerId) != 0) {
            m_timerId = -1;
            QLOG_ERROR("Qarvl", "create timer check msg timeout failed errorcode: %d", KRT_GetLastError());
        }
    }
    if (m_context) {
        auto connection = std::make_shared<CZmqSub>();
        connection->SetContext(m_context.get());
        connection->SetCtrlAddr(ctrlEndpoint);
        // With no identity set, the local host's IP is used.
        connection->SetIdentity(m_identity.empty() ? Base::g_GetLocalHostIP() : m_identity);
        connection->SetSubAddr(pubEndpoint);
        connection->SetCallback([this](const char* text, int length, void* userValue) {
            // Null texts never reach the dispatcher.
            if (text)
                OnRecvMsg(text, length, userValue);
        });
        connection->SetUserData(user);
        connection->SetMode(CZmqSub::ModeClient);
        if (m_timings)
            connection->SetTimings(*m_timings);
        connection->Init();
        // Endpoints are not checked for duplicates, so two calls give two connections and each
        // CloseMq removes one.
        m_connections.push_back(std::move(connection));
    }
    QLOG_INFO("Qarvl", "StartMq start succeed");
    return -1;
}

void CZmqMgr::CloseMq(std::string address, int pubPort, const std::string& why)
{
    const std::string pubEndpoint = Endpoint(address, pubPort);
    std::shared_ptr<CZmqSub> closing;
    {
        std::lock_guard<std::mutex> lock(m_listLock);
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            // Only the first connection with this publisher endpoint is removed.
            if ((*it)->GetSubAddr() == pubEndpoint) {
                closing = std::move(*it);
                m_connections.erase(it);
                break;
            }
        }
    }
    // Stopped outside the lock: its threads may be delivering into the dispatcher.
    if (closing)
        closing->Fini(why);
}

void CZmqMgr::StopMq()
{
    std::vector<std::shared_ptr<CZmqSub>> closing;
    std::unique_ptr<zmq::context_t> context;
    int timerId = -1;
    {
        std::lock_guard<std::mutex> lock(m_listLock);
        // List and context are taken out together, so a later StartMq builds a new context.
        closing.swap(m_connections);
        context = std::move(m_context);
        timerId = m_timerId;
        m_timerId = -1;
    }
    // The watchdog's timer thread goes first: it walks the connections.
    if (timerId != -1)
        KRT_KillTimer(timerId);
    for (auto& connection : closing)
        connection->Fini();
    // The list's pointers go before the context; a send under way still holds its own copy of its
    // connection.
    closing.clear();
    // Closed only after every connection has been finished.
    if (context)
        context->close();
}

int CZmqMgr::SendControMsg(std::string& text, std::string address, int ctrlPort)
{
    const std::string ctrlEndpoint = Endpoint(address, ctrlPort);
    std::shared_ptr<CZmqSub> connection;
    {
        std::lock_guard<std::mutex> lock(m_listLock);
        // The first matching control endpoint is used; the copied pointer keeps the connection
        // alive if CloseMq removes it during the send.
        for (auto& candidate : m_connections) {
            if (candidate->GetCtrlAddr() == ctrlEndpoint) {
                connection = candidate;
                break;
            }
        }
    }
    if (!connection) {
        QLOG_REQUEST_REFUSED("no connection to Module %s is open", ctrlEndpoint.c_str());
        return -1;
    }
    // The send may wait for the receive thread: never with the list locked. A refusal is
    // logged by the connection.
    m_sendsUnderWay.fetch_add(1);
    const int result = connection->SendCtrlMsg(text.c_str(), UnitFrame::TypeRequest, nullptr);
    m_sendsUnderWay.fetch_sub(1);
    if (result == 0)
        QLOG_INFO("Qarvel", "send to zor %s : %s", ctrlEndpoint.c_str(), text.c_str());
    return result;
}

int CZmqMgr::SendControlMsgWithTcp(const std::string& text, std::string address, int port)
{
    // A client per request: concurrent requests never share a connection.
    CNetCom client;
    const std::vector<char> frame = TpsFrame::Build(text);
    // Each failure logs and returns -1; the text goes out as one TpsFrame.
    if (!client.Connect(address.c_str(), port)) {
        QLOG_REQUEST_REFUSED_ERROR("CTpsMsgProc Connect fail.ip:%s,port :%d: %s", address.c_str(), port,
                                   client.Failure().c_str());
        return -1;
    }
    if (!client.Send(frame.data(), static_cast<unsigned>(frame.size()))) {
        QLOG_REQUEST_REFUSED_ERROR("send failed: %s, task platform server %s:%d", client.Failure().c_str(),
                                   address.c_str(), port);
        return -1;
    }
    client.Close();
    QLOG_INFO("Qarvel", "send to tps %s:%d : %s", address.c_str(), port, text.c_str());
    return 0;
}

void CZmqMgr::RecvMsgCallback(const char* text, int length, void* user)
{
    if (!text)
        return;
    // Static entry that always feeds the shared instance.
    Instance().OnRecvMsg(text, length, user);
}

void CZmqMgr::OnRecvMsg(const char* text, int length, void* user)
{
    m_dispatcher.Dispatch(text, length, user);
}

void CZmqMgr::CheckMsgTimeout()
{
    // When the watchdog check returns true the timer thread pauses 100 ms.
    if (m_watchdog.Check())
        KRT_Sleep(100);
}

} // namespace Qarvel
