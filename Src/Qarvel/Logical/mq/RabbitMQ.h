#pragma once
// A small client of an AMQP broker over rabbitmq-c: one connection, one channel number,
// exchange and queue declaration, binding, publishing and batch consuming. Every
// operation returns 0 (or a count) for success and a negative number for failure, with
// the reason in `err`. One thread at a time may use an object.
//
// The broker password is a secret: nothing here logs it.

#include <sys/time.h>

#include <cstddef>
#include <list>
#include <string>
#include <vector>

namespace Qarvel {

class CExchange
{
public:
    CExchange(const std::string& name, int durable = 0, const std::string& type = "fanout");
    CExchange(const CExchange& other) = default;
    CExchange operator=(const CExchange& other);

    std::string m_name;
    std::string m_type;
    int m_durable = 0;
    int m_passive = 0;
};

class CQueue
{
public:
    CQueue(const std::string& name, int durable = 0);
    CQueue(const CQueue& other) = default;
    CQueue operator=(const CQueue& other);

    std::string m_name;
    int m_durable = 0;
    int m_exclusive = 1;
    int m_autoDelete = 0;
    int m_passive = 0;
};

class CMessage
{
public:
    CMessage(const std::string& body, const std::string& routeKey, int deliveryMode);
    CMessage(const std::string& body, int deliveryMode = 1);
    CMessage(const CMessage& other) = default;
    CMessage operator=(const CMessage& other);

    std::string m_body;
    int m_deliveryMode = 1;   // the low 8 bits go into the properties
    std::string m_contentType = "text/plain";
    std::string m_routeKey;   // carried, not used
};

class CRabbitMQImpl;

class CRabbitMQ
{
public:
    static constexpr int kDefaultPort = 5672;
    static const char* const kDefaultHost;
    static const char* const kDefaultUser;
    // The default account password: the settings file's BrokerPassword, or the built-in
    // default when it names none.
    static std::string DefaultPassword();
    // Deliveries whose body announces more bytes than this are drained, acknowledged and
    // dropped, never stored.
    static constexpr std::size_t kMaxBodyBytes = 4u << 20;

    CRabbitMQ(const std::string& host = kDefaultHost, unsigned port = kDefaultPort,
              const std::string& user = kDefaultUser, const std::string& password = DefaultPassword());
    ~CRabbitMQ();
    CRabbitMQ(const CRabbitMQ&) = delete;
    CRabbitMQ& operator=(const CRabbitMQ&) = delete;

    // 0; -1 no connection object, -2 no socket, -3 host unreachable, -4 login refused.
    // The time value's whole seconds are the heartbeat.
    int Connect(std::string& err, struct timeval* timeout = nullptr);
    int Disconnect(std::string& err);

    int exchange_declare(const CExchange& exchange, std::string& err, struct timeval* timeout = nullptr);
    int queue_declare(const CQueue& queue, std::string& err, struct timeval* timeout = nullptr);
    int queue_bind(const CQueue& queue, const CExchange& exchange, const std::string& routeKey, std::string& err,
                   struct timeval* timeout = nullptr);
    int queue_unbind(const CQueue& queue, const CExchange& exchange, const std::string& routeKey, std::string& err);
    int queue_delete(const std::string& queueName, int ifUnused, std::string& err);
    int getMessageCount(const CQueue& queue, std::string& err);
    int getMessageCount(const std::string& queueName, std::string& err);

    int publish(std::vector<CMessage>& messages, const std::string& routeKey, std::string& err);
    int publish(CMessage& message, const std::string& routeKey, std::string& err);
    int publish(const std::string& body, const std::string& routeKey, std::string& err);

    // Takes up to `count` deliveries of the queue (declared durable and exclusive here)
    // within the time value, and acknowledges them; non-empty bodies go into the list. The
    // number taken, or -1 when the channel or the consumer cannot be opened or the
    // acknowledgement fails.
    int consumer(const std::string& queueName, std::vector<std::string>& messages, int count,
                 struct timeval* timeout, std::string& err);
    // Deliveries of a consumer already active on the connection.
    int consumer(const CQueue& queue, std::vector<CMessage>& messages, int count, struct timeval* timeout,
                 std::string& err);

    unsigned getChannel() const;
    void setChannel(unsigned channel);
    void setUser(const std::string& user);
    void setPassword(const std::string& password);
    std::string getHostname() const;
    std::string getUser() const;
    std::string getPassword() const;

    void __sleep(unsigned ms);

private:
    CRabbitMQImpl* m_impl;
};

} // namespace Qarvel
