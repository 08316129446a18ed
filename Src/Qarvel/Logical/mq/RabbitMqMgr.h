#pragma once
// The consumer of the ECS platform's task messages on the AMQP broker.
//
// A receive thread connects, declares the durable fanout exchange, declares a queue of its
// own (a fresh UUID), binds it and then takes messages in batches (up to 1000 messages,
// at most 2 seconds each); each body is converted
// from UTF-8 to the local code page and handed to the task manager. A failed batch ends
// the thread and a new one starts 5000 ms later. Failed connection attempts are retried
// every 1000 ms; the log has the first failure, a count once a minute and the recovery.
//
// The login hands over the broker account (AttachToLogin); a later login with another
// account moves the consumer to it, and an account without a host (no broker named)
// stops it. The account's password is never logged.

#include "mq/RabbitMQ.h"

#include "LoginManage/RabbitmqInfoDef.h"
#include "tools/RepeatedFailure.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLoginManage;

namespace Qarvel {

class CRabbitmqMgr
{
public:
    static constexpr int kBatchSize = 1000;
    static constexpr int kBatchWaitSeconds = 2;
    static constexpr unsigned kRetryMs = 1000;
    static constexpr unsigned kReconnectMs = 5000;
    static const char* const kDefaultExchange;

    // The process-wide consumer, feeding the task manager.
    static CRabbitmqMgr& Instance();
    // Lets every login of an ECS platform hand its broker account to Instance().
    static void AttachToLogin(CLoginManage& login);

    // Tests build their own consumers: onConnected runs after each connection is set up,
    // onBody takes each converted body, clock times the log of repeated connection
    // failures. The default feeds the task manager.
    CRabbitmqMgr();
    CRabbitmqMgr(std::function<void()> onConnected, std::function<void(std::string)> onBody,
                 CRepeatedFailure::Clock clock = CRepeatedFailure::Clock());
    ~CRabbitmqMgr();
    CRabbitmqMgr(const CRabbitmqMgr&) = delete;
    CRabbitmqMgr& operator=(const CRabbitmqMgr&) = delete;

    // Takes the account (port text read as by atoi) and a new queue name, and starts.
    // Always true.
    bool SetMqInfo(RabbitmqInfoDef info);
    // Starts the receive thread, unless the account names no broker host. Always -1.
    int StartMq();
    // Ends the receive thread and a pending reconnect, then disconnects and drops the
    // client. Returns within one batch wait.
    void StopMq();

    bool IsConnected() const { return m_bConnected.load(); }
    // A receive thread runs or a reconnect is due.
    bool IsRunning() const;
    std::string QueueName() const;

    static int OnReconnectTimer(int timerId, void* user);

private:
    bool WaitRecv();
    void ProcOffline();
    void OnTimer();
    // Sleeps, but returns at once when a stop is asked for.
    void PauseUnlessStopped(unsigned ms);
    // Logs a failed connection step as a repeated failure does (CRepeatedFailure).
    void ConnectFailed(const char* step, std::string err);
    void HandOver(const std::vector<std::string>& bodies);
    void StartThreadLocked();   // caller holds m_lock
    void ArmReconnect();        // the receive thread, as it ends

    std::function<void()> m_onConnected;
    std::function<void(std::string)> m_onBody;

    std::mutex m_clientLock;   // guards the client and its use
    std::unique_ptr<CRabbitMQ> m_client;

    mutable std::mutex m_lock;   // guards the account, the thread handle and the timer id
    std::condition_variable m_wake;
    std::string m_strUser;
    std::string m_strExchange;
    std::string m_strHost;
    int m_iPort = CRabbitMQ::kDefaultPort;
    std::string m_strPassword;
    std::string m_strQueue;
    std::thread m_thread;
    int m_timerId = -1;

    CRepeatedFailure m_connectFailures;

    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bReconnect{false};
    std::atomic<bool> m_bStop{false};
};

} // namespace Qarvel
