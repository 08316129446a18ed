/*
 * Runs the process-wide AMQP consumer. A receive thread connects with the stored account, declares
 * a durable fanout exchange and a durable queue, binds them and then consumes batches, checking
 * each body as UTF-8 before handing it to onBody. When a batch fails, the ending thread arms a
 * timer; ProcOffline then joins that thread, disconnects the kept client and starts another.
 * m_lock guards the account, thread handle and timer id, and m_clientLock is held through each
 * broker call. m_bStop, set first by StopMq, ends the loops and blocks new threads and timers.
 */
#include "mq/RabbitMqMgr.h"

#include "LoginManage/LoginManage.h"
#include "task/TaskMgr.h"

#include "base/CodePage.h"
#include "base/Log.h"
#include "base/UuidUtil.h"
#include "krt/krt.h"

#include <chrono>
#include <system_error>
#include <cstdlib>

namespace Qarvel {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        // Each lead byte sets extra (continuation bytes to follow), min (the least code point that
        // length may carry) and the payload bits in cp; E2 82 AC gives extra 2 and cp 2, then
        // 0x82, then 0x20AC, which passes min 0x800.
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            // Stray continuation bytes 0x80 to 0xBF and lead bytes 0xF8 and above end up here.
            return false;
        }
        // The sequence needs extra bytes after p, so extra or fewer remaining means it is cut off
        // at the end.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // C0 80 decodes to 0, below min 0x80, and is refused as overlong; F4 90 80 80 decodes to
        // 0x110000, above the limit.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

} // namespace

const char* const CRabbitmqMgr::kDefaultExchange = "exchangTask";

CRabbitmqMgr& CRabbitmqMgr::Instance()
{
    // Never deleted, so its destructor, and the StopMq in it, never runs for this instance; the
    // local static makes first construction thread-safe.
    static CRabbitmqMgr* instance = new CRabbitmqMgr;   // lives for the whole run
    return *instance;
}

void CRabbitmqMgr::AttachToLogin(CLoginManage& login)
{
    // Each account the login hands over reaches SetMqInfo on the shared instance.
    login.SetBrokerAccountSink([](const RabbitmqInfoDef& account) { Instance().SetMqInfo(account); });
}

// By default each connection set up calls the task manager's Init, and each converted body goes to
// ProcEcsTask.
CRabbitmqMgr::CRabbitmqMgr()
    : CRabbitmqMgr([] { CTaskMgr::Instance().Init(); },
                   [](std::string body) { CTaskMgr::Instance().ProcEcsTask(std::move(body)); })
{
}

CRabbitmqMgr::CRabbitmqMgr(std::function<void()> onConnected, std::function<void(std::string)> onBody,
                           CRepeatedFailure::Clock clock)
    : m_onConnected(std::move(onConnected))
    , m_onBody(std::move(onBody))
    , m_strUser(CRabbitMQ::kDefaultUser)
    , m_strExchange(kDefaultExchange)
    , m_strHost(CRabbitMQ::kDefaultHost)
    , m_strPassword(CRabbitMQ::DefaultPassword())
    , m_connectFailures(std::move(clock))
{
}

CRabbitmqMgr::~CRabbitmqMgr()
{
    StopMq();
}

bool CRabbitmqMgr::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_thread.joinable() || m_timerId != -1;
}

std::string CRabbitmqMgr::QueueName() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strQueue;
}

bool CRabbitmqMgr::SetMqInfo(RabbitmqInfoDef info)
{
    // atoi gives 0 for text that is not a number, so such a port is used as 0.
    const int port = std::atoi(info.strPort.c_str());
    bool accountChanged = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Compared before the assignments; the queue name is left out, since every call draws a
        // fresh UUID.
        accountChanged = m_strHost != info.strHost || m_iPort != port || m_strUser != info.strUser ||
                         m_strPassword != info.strPassword || m_strExchange != info.strExchange;
        m_strHost = info.strHost;
        m_iPort = port;
        m_strExchange = info.strExchange;
        m_strUser = info.strUser;
        m_strPassword = info.strPassword;
        // A consumer already bound keeps its queue; the new name is used at its next connection
        // attempt.
        m_strQueue = Base::UuidUtil::CreateUuid();
    }
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(m_clientLock);
        // A client exists from StartMq until StopMq, including while a reconnect is pending, so
        // that case counts as running.
        running = m_client != nullptr;
    }
    // A consumer of another account starts over with the new one.
    if (running && accountChanged)
        StopMq();
    // With the same account and a consumer running, StartMq finds the client and thread and
    // changes nothing.
    StartMq();
    return true;
}

int CRabbitmqMgr::StartMq()
{
    std::string host, user, password, exchange, queue;
    int port = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_strHost.empty()) {
            // Nothing to connect to: no attempt, no retries.
            QLOG_INFO("Qarvel", "The login named no AMQP broker: ECS task updates are not received until the "
                                "server's broker account is set up and the operator logs in again");
            return -1;
        }
    }
    QLOG_INFO("Qarvel", "start rabbitmq");
    // Cleared before a thread starts, so an earlier StopMq does not end the new thread at once.
    m_bStop = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        host = m_strHost;
        port = m_iPort;
        user = m_strUser;
        password = m_strPassword;
        exchange = m_strExchange;
        queue = m_strQueue;
    }
    {
        std::lock_guard<std::mutex> lock(m_clientLock);
        // An existing client keeps the account it was built with; only StopMq drops it, which
        // SetMqInfo calls when the account changes.
        if (!m_client)
            m_client = std::make_unique<CRabbitMQ>(host, static_cast<unsigned>(port), user, password);
    }
    // The password is left out of this line.
    QLOG_INFO("Qarvel", "rabbitmq info: %s,  %d,  %s, %s, %s", host.c_str(), port, user.c_str(), exchange.c_str(),
               queue.c_str());
    std::lock_guard<std::mutex> lock(m_lock);
    // A joinable thread, even one that has returned and waits for its reconnect, blocks a second
    // one; ProcOffline starts the next.
    if (!m_thread.joinable())
        StartThreadLocked();
    return -1;
}

void CRabbitmqMgr::StartThreadLocked()
{
    try {
        // Thrown out of connecting or consuming, the thread ends as after a consumer error:
        // with its reconnect armed, which starts another.
        m_thread = std::thread([this] {
            // WaitRecv's result is dropped: on a consumer error it arms the reconnect itself, so
            // only a throw reaches ArmReconnect here.
            if (!KRT_RunEntry("the broker's receive thread", [this] { WaitRecv(); }))
                ArmReconnect();
        });
    } catch (const std::system_error& e) {
        QLOG_ERROR("Qarvel", "Rabbitmq receive thread not started: %s", e.what());
    }
}

void CRabbitmqMgr::StopMq()
{
    // Set before the handles are taken, so receive loops, ArmReconnect and ProcOffline, which all
    // check it, start nothing new.
    m_bStop = true;
    std::thread receiver;
    int timerId = -1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        receiver = std::move(m_thread);
        timerId = m_timerId;
        m_timerId = -1;
    }
    // Wakes a receive thread paused between connection attempts.
    m_wake.notify_all();
    if (timerId != -1)
        KRT_KillTimer(timerId);   // waits out a reconnect that is running
    // A reconnect running when the first handle was taken may have started a thread; once the
    // timer is killed none can, so this second take catches it.
    std::thread late;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        late = std::move(m_thread);
    }
    if (receiver.joinable())
        receiver.join();
    if (late.joinable())
        late.join();
    // Disconnected outside m_clientLock, after both threads have ended.
    std::unique_ptr<CRabbitMQ> client;
    {
        std::lock_guard<std::mutex> lock(m_clientLock);
        client = std::move(m_client);
    }
    if (client) {
        std::string err;
        if (client->Disconnect(err) != 0)
            QLOG_ERROR("Qarvel", "rabbitmq disconnect err: %s", err.c_str());
    }
    m_bConnected = false;
    m_bReconnect = false;
    const std::string failures = m_connectFailures.Ended();
    if (!failures.empty())
        QLOG_INFO("Qarvel", "rabbitmq stopped while it could not connect, %s", failures.c_str());
}

void CRabbitmqMgr::PauseUnlessStopped(unsigned ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Returns early once m_bStop is true at a wake-up or when the wait begins.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bStop.load(); });
}

bool CRabbitmqMgr::WaitRecv()
{
    {
        std::lock_guard<std::mutex> lock(m_clientLock);
        if (!m_client)
            return false;
    }
    std::string err;
    const std::string routeKey;
    // A 10-second heartbeat; the 100 microseconds do not count.
    struct timeval connectTime = {10, 100};   // its seconds are the heartbeat
    std::string boundQueue;

    // Connecting: until the queue is bound or a stop is asked for.
    while (boundQueue.empty()) {
        if (m_bStop)
            return true;
        std::string exchangeName, queueName;
        {
            // Read again on each attempt, so a queue renamed after a failed declaration, or by
            // SetMqInfo, is used next.
            std::lock_guard<std::mutex> lock(m_lock);
            exchangeName = m_strExchange;
            queueName = m_strQueue;
        }
        const CExchange exchange(exchangeName, 1, "fanout");
        const CQueue queue(queueName, 1);
        // A broker that stays away is retried every second: only a new run of failures
        // starts with this line.
        if (!m_connectFailures.Failing())
            QLOG_INFO("Qarvel", "Rabbitmq Connect start");
        // Held across connect, declarations and bind so StopMq cannot drop the client halfway, and
        // released before each pause.
        std::unique_lock<std::mutex> clientLock(m_clientLock);
        if (!m_client)
            return false;
        auto disconnect = [&] {
            std::string disconnectErr;
            if (m_client->Disconnect(disconnectErr) != 0)
                QLOG_ERROR("Qarvel", "Rabbitmq Disconnect err:%s", disconnectErr.c_str());
        };
        // A failed connect has nothing to disconnect, so the lock is released at once.
        if (m_client->Connect(err, &connectTime) != 0) {
            clientLock.unlock();
            ConnectFailed("Connect", err);
            PauseUnlessStopped(kRetryMs);
            continue;
        }
        if (m_client->exchange_declare(exchange, err) != 0) {
            ConnectFailed("exchange_declare", err);
            disconnect();
            clientLock.unlock();
            PauseUnlessStopped(kRetryMs);
            continue;
        }
        // The next attempt declares a queue under a fresh UUID, not this name.
        if (m_client->queue_declare(queue, err) != 0) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_strQueue = Base::UuidUtil::CreateUuid();
            }
            disconnect();
            clientLock.unlock();
            ConnectFailed("queue_declare", err);
            PauseUnlessStopped(kRetryMs);
            continue;
        }
        if (m_client->queue_bind(queue, exchange, routeKey, err) != 0) {
            ConnectFailed("queue_bind", err);
            disconnect();
            clientLock.unlock();
            PauseUnlessStopped(kRetryMs);
            continue;
        }
        // Released before onConnected, so the callback runs without the client lock.
        clientLock.unlock();
        if (m_onConnected)
            m_onConnected();
        const std::string failures = m_connectFailures.Ended();
        if (failures.empty())
            QLOG_INFO("Qarvel", "Rabbitmq Connect succeed");
        else
            QLOG_INFO("Qarvel", "Rabbitmq Connect succeed %s", failures.c_str());
        // A non-empty boundQueue ends the connecting loop; this thread reads only that queue from
        // now on.
        boundQueue = queue.m_name;
        m_bConnected = true;
    }

    // Consuming: batches back to back. Only the queue bound above is read.
    for (;;) {
        if (m_bStop)
            return true;
        // Held through the consume call, up to kBatchWaitSeconds, and through HandOver, so a stop
        // is seen after one batch and its handling.
        std::lock_guard<std::mutex> clientLock(m_clientLock);
        std::vector<std::string> bodies;
        struct timeval batchWait = {kBatchWaitSeconds, 0};
        // With the client gone the batch counts as failed and takes the reconnect path.
        const int result = m_client ? m_client->consumer(boundQueue, bodies, kBatchSize, &batchWait, err) : -1;
        if (result < 0) {
            QLOG_ERROR("Qarvel", "Rabbitmq consumer err:%s", err.c_str());
            // Armed before returning; ProcOffline, kReconnectMs later, joins this thread and
            // starts the next.
            ArmReconnect();
            return false;
        }
        HandOver(bodies);
    }
}

void CRabbitmqMgr::ArmReconnect()
{
    // Set before the timer exists; OnTimer clears it, so each arming runs ProcOffline once.
    m_bReconnect = true;
    std::lock_guard<std::mutex> lock(m_lock);
    // Under m_lock, so StopMq either sees this timer id and kills it, or has set m_bStop first and
    // no timer is made.
    if (!m_bStop && KRT_SetTimer(&CRabbitmqMgr::OnReconnectTimer, this, kReconnectMs, &m_timerId) != 0) {
        m_timerId = -1;
        QLOG_ERROR("Qarvel", "Rabbitmq reconnect timer failed: %d", KRT_GetLastError());
    }
}

void CRabbitmqMgr::ConnectFailed(const char* step, std::string err)
{
    // Trailing newlines and spaces are trimmed: the text timeout plus a newline gives Connect
    // err:timeout for the Connect step.
    while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
        err.pop_back();
    const std::string line = m_connectFailures.Failed(std::string(step) + " err:" + err);
    // An empty line means the failure tracker holds this failure back.
    if (!line.empty())
        QLOG_ERROR("Qarvel", "Rabbitmq %s", line.c_str());
}

void CRabbitmqMgr::HandOver(const std::vector<std::string>& bodies)
{
    for (const std::string& body : bodies) {
        // Only the size is logged, never the bytes of the body.
        if (!IsValidUtf8(body)) {
            QLOG_ERROR("Qarvel", "Rabbitmq message of %zu bytes is not UTF-8, dropped", body.size());
            continue;
        }
        // A message whose handling throws is lost, not the messages after it.
        if (m_onBody)
            KRT_RunEntry("the handling of a message from the broker", [&] { m_onBody(Base::u82mb(body)); });
    }
}

int CRabbitmqMgr::OnReconnectTimer(int, void* user)
{
    // user is the manager passed to KRT_SetTimer in ArmReconnect.
    if (user)
        static_cast<CRabbitmqMgr*>(user)->OnTimer();
    return 0;
}

void CRabbitmqMgr::OnTimer()
{
    // exchange makes any further firing a no-op until ArmReconnect sets the flag again.
    if (m_bReconnect.exchange(false))
        ProcOffline();
}

void CRabbitmqMgr::ProcOffline()
{
    std::thread ended;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Stopped meanwhile: the timer is dropped and no thread starts.
        if (m_bStop) {
            if (m_timerId != -1)
                KRT_KillTimer(m_timerId);
            m_timerId = -1;
            return;
        }
        // Taken under m_lock but joined outside it, since the ending thread's ArmReconnect takes
        // that lock.
        ended = std::move(m_thread);
    }
    if (ended.joinable())
        ended.join();   // it has returned after arming this timer
    KRT_Sleep(100);
    {
        std::lock_guard<std::mutex> lock(m_clientLock);
        std::string err;
        // The client object is kept and disconnected, so the new thread's Connect opens a fresh
        // connection with the same account.
        if (m_client && m_client->Disconnect(err) != 0)
            QLOG_ERROR("Qarvel", "rabbitmq disconnect err: %s", err.c_str());
    }
    m_bReconnect = false;
    m_bConnected = false;
    std::lock_guard<std::mutex> lock(m_lock);
    // m_bStop is checked again under m_lock, which StopMq takes after setting it.
    if (!m_bStop && !m_thread.joinable())
        StartThreadLocked();
    if (m_timerId != -1)
        KRT_KillTimer(m_timerId);   // its own timer: returns at once, no further call
    m_timerId = -1;
}

} // namespace Qarvel
