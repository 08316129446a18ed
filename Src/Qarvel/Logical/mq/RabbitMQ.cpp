/*
 * Wraps the librabbitmq C client for the servers' message traffic. CRabbitMQ keeps a CRabbitMQImpl
 * holding the connection, socket, credentials, one channel number and the last exchange and queue
 * declared. Connect must succeed first. Every later operation opens that one channel, does its
 * work and closes it again, so calls on one object must not overlap. Publishing goes to the
 * remembered exchange. Consuming reads frames itself through TakeOne, bounds body size and
 * acknowledges deliveries. Failures come back as negative results, with the reason written into
 * err.
 */
#include "mq/RabbitMQ.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "base/CodePage.h"
#include "base/Log.h"

#include <amqp.h>
#include <amqp_framing.h>
#include <amqp_tcp_socket.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Qarvel {

namespace {

// QT_TRANSLATE_NOOP only marks these texts for the translation tools; Translated looks them up at
// the moment of failure.
const char* const kNoConnection = QT_TRANSLATE_NOOP("Qarvel::CRabbitMQ", "No connection has been made yet");
const char* const kNoMessage = QT_TRANSLATE_NOOP("Qarvel::CRabbitMQ", "Cannot get a message\n");
// Largest frame offered at login, 128 KiB; a longer body arrives as several body frames, which
// TakeOne joins.
constexpr int kFrameMax = 131072;
// Bounds only the TCP open; login and later calls are not covered by it.
constexpr int kConnectTimeoutSeconds = 5;

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf always ends the buffer with a terminator, so a 1500-byte text comes back as its first
// 1023 bytes.
std::string Format(const char* fmt, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);   // a longer text is cut
    va_end(args);
    return buffer;
}

// The wrapper's own failures reach the log in the interface language, as the client's other
// texts do.
std::string Translated(const char* text)
{
    // The context must equal the one given to QT_TRANSLATE_NOOP, or the lookup finds nothing and
    // the English text is returned.
    return Base::QStringToLocal(QCoreApplication::translate("Qarvel::CRabbitMQ", text));
}

// Points at the string's own bytes without copying, so the result is valid only while text lives
// unchanged; each caller uses it within a single library call.
amqp_bytes_t Bytes(const std::string& text)
{
    amqp_bytes_t bytes;
    bytes.len = text.size();
    bytes.bytes = const_cast<char*>(text.data());
    return bytes;
}

// Used as the %.*s precision, because the broker's reply text has no terminator; the 900-byte cap
// keeps context and text within Format's 1024 bytes.
int ReplyLength(amqp_bytes_t text)
{
    return static_cast<int>(text.len > 900 ? 900 : text.len);
}

// 0 for a normal reply; else the reason in err and -1.
int CheckReply(const amqp_rpc_reply_t& reply, const char* context, std::string& err)
{
    // Only a normal reply gives 0; every other type writes a reason into err and falls through to
    // -1.
    switch (reply.reply_type) {
    case AMQP_RESPONSE_NORMAL:
        return 0;
    case AMQP_RESPONSE_NONE:
        err = Format("%s: missing RPC reply type!\n", context);
        break;
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
        err = Format("%s: %s\n", context, amqp_error_string2(reply.library_error));
        break;
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        // The broker's close method carries a reply code and text; both go into err.
        if (reply.reply.id == AMQP_CONNECTION_CLOSE_METHOD) {
            const auto* m = static_cast<const amqp_connection_close_t*>(reply.reply.decoded);
            err = Format("%s: server connection error %u, message: %.*s\n", context,
                         static_cast<unsigned>(m->reply_code), ReplyLength(m->reply_text),
                         static_cast<const char*>(m->reply_text.bytes));
        } else if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
            const auto* m = static_cast<const amqp_channel_close_t*>(reply.reply.decoded);
            err = Format("%s: server channel error %u, message: %.*s\n", context,
                         static_cast<unsigned>(m->reply_code), ReplyLength(m->reply_text),
                         static_cast<const char*>(m->reply_text.bytes));
        } else {
            // Neither close method: only the method id is known, printed in hex.
            err = Format("%s: unknown server error, method id 0x%08X\n", context,
                         static_cast<unsigned>(reply.reply.id));
        }
        break;
    }
    return -1;
}

} // namespace

CExchange::CExchange(const std::string& name, int durable, const std::string& type)
    : m_name(name), m_type(type), m_durable(durable), m_passive(0)
{
}

// Copies every field, including m_passive, which the constructor always sets to 0.
CExchange CExchange::operator=(const CExchange& other)
{
    m_name = other.m_name;
    m_type = other.m_type;
    m_durable = other.m_durable;
    m_passive = other.m_passive;
    return *this;
}

CQueue::CQueue(const std::string& name, int durable) : m_name(name), m_durable(durable)
{
}

// Also copies the exclusive, auto-delete and passive flags, which the constructor leaves at their
// declared defaults.
CQueue CQueue::operator=(const CQueue& other)
{
    m_name = other.m_name;
    m_durable = other.m_durable;
    m_exclusive = other.m_exclusive;
    m_autoDelete = other.m_autoDelete;
    m_passive = other.m_passive;
    return *this;
}

// The delivery mode is kept as an int; publish sends only its low byte.
CMessage::CMessage(const std::string& body, const std::string& routeKey, int deliveryMode)
    : m_body(body), m_deliveryMode(deliveryMode), m_routeKey(routeKey)
{
}

CMessage::CMessage(const std::string& body, int deliveryMode) : m_body(body), m_deliveryMode(deliveryMode)
{
}

CMessage CMessage::operator=(const CMessage& other)
{
    m_body = other.m_body;
    m_deliveryMode = other.m_deliveryMode;
    m_contentType = other.m_contentType;
    m_routeKey = other.m_routeKey;
    return *this;
}

// The state behind CRabbitMQ: one connection and one channel number reused by every operation.
class CRabbitMQImpl
{
public:
    CRabbitMQImpl(const std::string& host, unsigned port, const std::string& user, const std::string& password)
        : m_host(host), m_port(port), m_user(user), m_password(password)
    {
    }

    amqp_channel_t Channel() const { return static_cast<amqp_channel_t>(m_channel); }
    // When the broker has already closed the channel, TakeOne has confirmed it, so a second close
    // is skipped; the flag is reset either way so the next open starts clean.
    void CloseChannel()
    {
        if (!m_channelClosedByBroker)
            amqp_channel_close(m_conn, Channel(), AMQP_REPLY_SUCCESS);
        m_channelClosedByBroker = false;
    }

    // Opens the channel; on failure closes it again and gives -1.
    int OpenChannel(std::string& err)
    {
        amqp_channel_open(m_conn, Channel());
        if (CheckReply(amqp_get_rpc_reply(m_conn), "open channel", err) != 0) {
            // err keeps the open's reason; the close's own result is not checked.
            CloseChannel();
            return -1;
        }
        return 0;
    }

    // Frames left queued by an earlier channel (deliveries that arrived while it closed)
    // carry tags of that channel: they are dropped; the broker delivers them again.
    void DropQueuedFrames()
    {
        // Waits only while frames are already buffered, so this loop never blocks on the socket.
        while (amqp_frames_enqueued(m_conn)) {
            amqp_frame_t frame;
            if (amqp_simple_wait_frame(m_conn, &frame) != AMQP_STATUS_OK)
                break;
        }
    }

    // Delivery: tag and body are filled. None: the wait ended without a frame, reason in status.
    // Error: the frame sequence broke, reason in status.
    enum class Take { Delivery, None, Error };

    // One delivery of the channel: its tag and, unless it is larger than the bound, its
    // body. The body is read frame by frame and never exceeds what its header announced.
    Take TakeOne(struct timeval* timeout, std::uint64_t& tag, std::string& body, bool& oversized, int& status)
    {
        // Lets the library free memory held for earlier frames before the next read.
        amqp_maybe_release_buffers(m_conn);
        amqp_frame_t frame;
        for (;;) {
            // With a null timeout the wait has no bound.
            status = amqp_simple_wait_frame_noblock(m_conn, &frame, timeout);
            if (status != AMQP_STATUS_OK)
                return Take::None;
            // Heartbeats and stray header or body frames between deliveries are skipped.
            if (frame.frame_type != AMQP_FRAME_METHOD)
                continue;
            const amqp_method_number_t id = frame.payload.method.id;
            // Deliveries for other channels are skipped as well.
            if (id == AMQP_BASIC_DELIVER_METHOD && frame.channel == Channel())
                break;
            if (id == AMQP_CHANNEL_CLOSE_METHOD && frame.channel == Channel()) {
                // The broker closed the channel: confirm, so that it can be opened again.
                amqp_channel_close_ok_t ok;
                ok.dummy = 0;
                amqp_send_method(m_conn, Channel(), AMQP_CHANNEL_CLOSE_OK_METHOD, &ok);
                m_channelClosedByBroker = true;
                status = AMQP_STATUS_UNEXPECTED_STATE;
                return Take::Error;
            }
            // After a connection close or a consumer cancel, consuming cannot go on; the caller
            // closes the channel.
            if (id == AMQP_CONNECTION_CLOSE_METHOD || id == AMQP_BASIC_CANCEL_METHOD) {
                status = AMQP_STATUS_UNEXPECTED_STATE;
                return Take::Error;
            }
        }
        // The tag is kept so the caller can acknowledge up to this delivery.
        tag = static_cast<const amqp_basic_deliver_t*>(frame.payload.method.decoded)->delivery_tag;
        // Once a delivery has begun, its header and each body frame get 10 s each, whatever the
        // caller's timeout.
        struct timeval partWait = {10, 0};
        status = amqp_simple_wait_frame_noblock(m_conn, &frame, &partWait);
        if (status != AMQP_STATUS_OK || frame.frame_type != AMQP_FRAME_HEADER || frame.channel != Channel()) {
            status = status != AMQP_STATUS_OK ? status : AMQP_STATUS_UNEXPECTED_STATE;
            return Take::Error;
        }
        const std::uint64_t size = frame.payload.properties.body_size;
        // An oversized body is still read to its end so the frame stream stays in step, but
        // nothing is stored.
        oversized = size > CRabbitMQ::kMaxBodyBytes;
        body.clear();
        if (!oversized)
            body.reserve(static_cast<std::size_t>(size));
        std::uint64_t received = 0;
        while (received < size) {
            status = amqp_simple_wait_frame_noblock(m_conn, &frame, &partWait);
            if (status != AMQP_STATUS_OK || frame.frame_type != AMQP_FRAME_BODY || frame.channel != Channel()) {
                status = status != AMQP_STATUS_OK ? status : AMQP_STATUS_UNEXPECTED_STATE;
                return Take::Error;
            }
            const amqp_bytes_t& part = frame.payload.body_fragment;
            // The fragment would run past the announced size: for size 100 with 90 received, a
            // 20-byte part is refused as bad data.
            if (part.len > size - received) {
                status = AMQP_STATUS_BAD_AMQP_DATA;
                return Take::Error;
            }
            if (!oversized)
                body.append(static_cast<const char*>(part.bytes), part.len);
            received += part.len;
            // Frees each fragment's memory as it is copied, so a long body does not pile up in the
            // channel's pool.
            amqp_maybe_release_buffers_on_channel(m_conn, Channel());
        }
        return Take::Delivery;
    }

    std::string m_host;
    unsigned m_port;
    amqp_socket_t* m_socket = nullptr;
    amqp_connection_state_t m_conn = nullptr;
    std::string m_user;
    std::string m_password;
    unsigned m_channel = 1;
    bool m_channelClosedByBroker = false;
    // Defaults until a successful exchange_declare or queue_declare replaces them; publish sends
    // to m_exchange.
    CExchange m_exchange{"cfdefault.fanout", 0, "fanout"};
    CQueue m_queue{"cfdefaultqueue", 0};
};

const char* const CRabbitMQ::kDefaultHost = "127.0.0.1";
const char* const CRabbitMQ::kDefaultUser = "guest";

// The setting from the parameter store wins; the built-in value is used only when it is empty.
std::string CRabbitMQ::DefaultPassword()
{
    const std::string setting = CXmlParamOperate::Instance().GetBrokerPassword();
    return setting.empty() ? std::string("907718") : setting;
}

CRabbitMQ::CRabbitMQ(const std::string& host, unsigned port, const std::string& user, const std::string& password)
    : m_impl(new CRabbitMQImpl(host, port, user, password))
{
}

CRabbitMQ::~CRabbitMQ()
{
    // Host and port are cleared first; whether anything is left to close depends only on m_conn.
    m_impl->m_host.clear();
    m_impl->m_port = 0;
    if (m_impl->m_conn) {
        std::string err;
        // A failed Disconnect leaves m_conn set, and the handle is then destroyed directly so it
        // is not leaked.
        Disconnect(err);
        if (m_impl->m_conn)   // the close failed: release what is left
            amqp_destroy_connection(m_impl->m_conn);
    }
    delete m_impl;
}

int CRabbitMQ::Connect(std::string& err, struct timeval* timeout)
{
    CRabbitMQImpl& d = *m_impl;
    // A reconnect releases the previous connection before making a new one.
    if (d.m_conn) {
        // A connection whose close failed is released before the new one is made.
        std::string ignored;
        if (Disconnect(ignored) != 0)
            amqp_destroy_connection(d.m_conn);
        d.m_conn = nullptr;
        d.m_socket = nullptr;
    }
    d.m_conn = amqp_new_connection();
    if (!d.m_conn) {
        err = Translated(QT_TRANSLATE_NOOP("Qarvel::CRabbitMQ", "Cannot get a connection"));
        return -1;
    }
    d.m_socket = amqp_tcp_socket_new(d.m_conn);
    if (!d.m_socket) {
        err = Translated(QT_TRANSLATE_NOOP("Qarvel::CRabbitMQ", "Cannot get a socket"));
        amqp_destroy_connection(d.m_conn);
        d.m_conn = nullptr;
        return -2;
    }
    struct timeval connectWait = {kConnectTimeoutSeconds, 0};
    if (amqp_socket_open_noblock(d.m_socket, d.m_host.c_str(), static_cast<int>(d.m_port), &connectWait) !=
        AMQP_STATUS_OK) {
        err = Translated(QT_TRANSLATE_NOOP("Qarvel::CRabbitMQ", "Cannot connect to the target host"));
        amqp_destroy_connection(d.m_conn);
        d.m_conn = nullptr;
        d.m_socket = nullptr;
        return -3;
    }
    // The timeout's seconds become the heartbeat interval asked for at login: {30, 0} asks for 30
    // s; null asks for none.
    const int heartbeat = timeout ? static_cast<int>(timeout->tv_sec) : 0;
    // Virtual host "/", channel maximum 0 (no limit from this side), plain user and password
    // login.
    const amqp_rpc_reply_t reply = amqp_login(d.m_conn, "/", 0, kFrameMax, heartbeat, AMQP_SASL_METHOD_PLAIN,
                                              d.m_user.c_str(), d.m_password.c_str());
    if (CheckReply(reply, "Loging in", err) != 0) {
        amqp_destroy_connection(d.m_conn);
        d.m_conn = nullptr;
        d.m_socket = nullptr;
        return -4;
    }
    return 0;
}

int CRabbitMQ::Disconnect(std::string& err)
{
    CRabbitMQImpl& d = *m_impl;
    if (!d.m_conn)
        return 0;
    if (CheckReply(amqp_connection_close(d.m_conn, AMQP_REPLY_SUCCESS), "Closing connection", err) != 0)
        return -1;
    // Runs only after the broker confirmed the close; frees the connection state and its socket.
    const int status = amqp_destroy_connection(d.m_conn);
    if (status != AMQP_STATUS_OK) {
        err = amqp_error_string2(status);
        return -1;
    }
    d.m_conn = nullptr;
    d.m_socket = nullptr;
    return 0;
}

namespace {

// A declaration or binding: opened on the channel, answered by one reply, channel closed.
template <class Call>
int RunOnChannel(CRabbitMQImpl& d, const char* what, std::string& err, Call call)
{
    // Without a connection nothing is opened and err names the reason.
    if (!d.m_conn) {
        err = Translated(kNoConnection);
        return -1;
    }
    amqp_channel_open(d.m_conn, d.Channel());
    call();
    // One check covers the whole exchange: amqp_get_rpc_reply gives the reply of the last RPC
    // made, which is the call's.
    const int result = CheckReply(amqp_get_rpc_reply(d.m_conn), what, err);
    // Closed whatever the result, so the next operation can open the same channel number again.
    d.CloseChannel();
    return result;
}

} // namespace

int CRabbitMQ::exchange_declare(const CExchange& exchange, std::string& err, struct timeval*)
{
    CRabbitMQImpl& d = *m_impl;
    const int result = RunOnChannel(d, "exchange_declare", err, [&] {
        amqp_exchange_declare(d.m_conn, d.Channel(), Bytes(exchange.m_name), Bytes(exchange.m_type),
                              exchange.m_passive, exchange.m_durable, 0, 0, amqp_empty_table);
    });
    // Remembered only on success, since publish sends to this exchange's name.
    if (result == 0)
        d.m_exchange = exchange;
    return result;
}

int CRabbitMQ::queue_declare(const CQueue& queue, std::string& err, struct timeval*)
{
    CRabbitMQImpl& d = *m_impl;
    const int result = RunOnChannel(d, "queue_declare", err, [&] {
        amqp_queue_declare(d.m_conn, d.Channel(), Bytes(queue.m_name), queue.m_passive, queue.m_durable,
                           queue.m_exclusive, queue.m_autoDelete, amqp_empty_table);
    });
    // Remembered only on success.
    if (result == 0)
        d.m_queue = queue;
    return result;
}

int CRabbitMQ::queue_bind(const CQueue& queue, const CExchange& exchange, const std::string& routeKey,
                          std::string& err, struct timeval*)
{
    CRabbitMQImpl& d = *m_impl;
    return RunOnChannel(d, "queue_bind", err, [&] {
        amqp_queue_bind(d.m_conn, d.Channel(), Bytes(queue.m_name), Bytes(exchange.m_name), Bytes(routeKey),
                        amqp_empty_table);
    });
}

int CRabbitMQ::queue_unbind(const CQueue& queue, const CExchange& exchange, const std::string& routeKey,
                            std::string& err)
{
    CRabbitMQImpl& d = *m_impl;
    return RunOnChannel(d, "queue_unbind", err, [&] {
        amqp_queue_unbind(d.m_conn, d.Channel(), Bytes(queue.m_name), Bytes(exchange.m_name), Bytes(routeKey),
                          amqp_empty_table);
    });
}

int CRabbitMQ::queue_delete(const std::string& queueName, int ifUnused, std::string& err)
{
    CRabbitMQImpl& d = *m_impl;
    if (!d.m_conn) {
        err = Translated(kNoConnection);
        return -1;
    }
    if (d.OpenChannel(err) != 0)
        return -1;
    amqp_queue_delete(d.m_conn, d.Channel(), Bytes(queueName), ifUnused, 0);
    const int result = CheckReply(amqp_get_rpc_reply(d.m_conn), "delete queue", err);
    d.CloseChannel();
    return result;
}

int CRabbitMQ::getMessageCount(const CQueue& queue, std::string& err)
{
    CRabbitMQImpl& d = *m_impl;
    if (!d.m_conn) {
        err = Translated(kNoConnection);
        return -1;
    }
    if (d.OpenChannel(err) != 0)
        return -1;
    // Declares with the queue's own flags; the declare-ok answer carries the number of ready
    // messages.
    const amqp_queue_declare_ok_t* ok =
        amqp_queue_declare(d.m_conn, d.Channel(), Bytes(queue.m_name), queue.m_passive, queue.m_durable,
                           queue.m_exclusive, queue.m_autoDelete, amqp_empty_table);
    int result = CheckReply(amqp_get_rpc_reply(d.m_conn), "Get Message count", err);
    if (result == 0)
        result = ok ? static_cast<int>(ok->message_count) : -1;
    d.CloseChannel();
    return result;
}

int CRabbitMQ::getMessageCount(const std::string& queueName, std::string& err)
{
    // The broker refuses a declare whose flags differ from those of an existing queue, so this
    // form suits durable queues.
    return getMessageCount(CQueue(queueName, 1), err);
}

int CRabbitMQ::publish(std::vector<CMessage>& messages, const std::string& routeKey, std::string& err)
{
    CRabbitMQImpl& d = *m_impl;
    if (!d.m_conn) {
        err = Translated(kNoConnection);
        return -1;
    }
    if (d.OpenChannel(err) != 0)
        return -1;
    for (const CMessage& message : messages) {
        amqp_basic_properties_t props;
        // Zeroing leaves every property absent except the two flagged below.
        std::memset(&props, 0, sizeof props);
        props._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_DELIVERY_MODE_FLAG;
        props.content_type = Bytes(message.m_contentType);
        // Only the low byte is sent: under AMQP 1 is non-persistent and 2 persistent.
        props.delivery_mode = static_cast<std::uint8_t>(message.m_deliveryMode & 0xFF);
        // Sent to the remembered exchange, with mandatory and immediate off.
        const int status = amqp_basic_publish(d.m_conn, d.Channel(), Bytes(d.m_exchange.m_name), Bytes(routeKey), 0,
                                              0, &props, Bytes(message.m_body));
        // The RPC reply is consulted only when the publish call itself failed.
        if (status != AMQP_STATUS_OK &&
            CheckReply(amqp_get_rpc_reply(d.m_conn), "amqp_basic_publish", err) != 0) {
            d.CloseChannel();
            return -1;
        }
    }
    d.CloseChannel();
    return 0;
}

int CRabbitMQ::publish(CMessage& message, const std::string& routeKey, std::string& err)
{
    // A one-element batch through the vector form, so one channel open and close per message.
    std::vector<CMessage> messages{message};
    return publish(messages, routeKey, err);
}

int CRabbitMQ::publish(const std::string& body, const std::string& routeKey, std::string& err)
{
    // Delivery mode 1, non-persistent under AMQP.
    CMessage message(body, 1);
    return publish(message, routeKey, err);
}

int CRabbitMQ::consumer(const std::string& queueName, std::vector<std::string>& messages, int count,
                        struct timeval* timeout, std::string& err)
{
    CRabbitMQImpl& d = *m_impl;
    if (!d.m_conn) {
        err = Translated(kNoConnection);
        return -1;
    }
    // Leftover frames are dropped before the new channel opens, so its deliveries are not mixed
    // with an earlier channel's tags.
    d.DropQueuedFrames();
    if (d.OpenChannel(err) != 0)
        return -1;
    // Declared durable and exclusive to this connection, not auto-deleted.
    amqp_queue_declare(d.m_conn, d.Channel(), Bytes(queueName), 0, 1, 1, 0, amqp_empty_table);
    // Prefetch equals the batch size, cut to 16 bits: the broker sends at most count
    // unacknowledged deliveries.
    amqp_basic_qos(d.m_conn, d.Channel(), 0, static_cast<std::uint16_t>(count), 0);
    // No-ack is off, so each delivery stays with the broker until acknowledged below.
    amqp_basic_consume(d.m_conn, d.Channel(), Bytes(queueName), amqp_empty_bytes, 0, 0, 0, amqp_empty_table);
    if (CheckReply(amqp_get_rpc_reply(d.m_conn), "Consuming", err) != 0) {
        d.CloseChannel();
        return -1;
    }
    // The deliveries taken are acknowledged together (multiple flag) when the batch ends:
    // with the prefetch window equal to the batch size, no further delivery is then in
    // flight when the channel closes, so none comes back to be delivered again.
    std::uint64_t lastTag = 0;
    // Acknowledging lastTag with the multiple flag covers every delivery up to it on this channel;
    // with none taken there is nothing to acknowledge.
    auto acknowledge = [&]() {
        return lastTag == 0 || amqp_basic_ack(d.m_conn, d.Channel(), lastTag, 1) == AMQP_STATUS_OK;
    };
    // The time value bounds the whole batch, not only each wait: a steady trickle of
    // messages is handed on within that time instead of only once the batch is full.
    using Clock = std::chrono::steady_clock;
    const Clock::duration limit = timeout ? std::chrono::seconds(timeout->tv_sec) +
                                                std::chrono::microseconds(timeout->tv_usec)
                                          : Clock::duration::max();
    // Without a timeout neither the batch nor any single wait is bounded.
    const Clock::time_point deadline = timeout ? Clock::now() + limit : Clock::time_point::max();
    for (int taken = 0; taken < count; ++taken) {
        std::uint64_t tag = 0;
        std::string body;
        bool oversized = false;
        int status = AMQP_STATUS_OK;
        struct timeval remaining = {0, 0};
        if (timeout) {
            // Recomputed before each wait: with a 2 s budget and one message every 0.5 s, about
            // four are taken before the budget runs out. Once the deadline has passed, remaining
            // stays {0, 0} and the wait returns at once.
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() > 0) {
                remaining.tv_sec = static_cast<time_t>(left.count() / 1000000);
                remaining.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
            }
        }
        const CRabbitMQImpl::Take take = d.TakeOne(timeout ? &remaining : nullptr, tag, body, oversized, status);
        if (take != CRabbitMQImpl::Take::Delivery) {
            // After the broker closed the channel, an acknowledgement on it would be refused, so
            // none is sent.
            const bool acknowledged = d.m_channelClosedByBroker || acknowledge();
            d.CloseChannel();
            // Only a timeout whose acknowledgement failed gives -1; otherwise the batch ends with
            // the number taken, even 0, and err set to kNoMessage.
            if (!acknowledged && status == AMQP_STATUS_TIMEOUT)
                return -1;
            err = Translated(kNoMessage);
            return taken;
        }
        if (oversized)
            QLOG_ERROR("Qarvel", "a delivery over %zu bytes was dropped", CRabbitMQ::kMaxBodyBytes);
        else if (!body.empty())
            messages.push_back(std::move(body));
        lastTag = tag;
    }
    const bool acknowledged = acknowledge();
    d.CloseChannel();
    // A full batch gives count, or -1 when its final acknowledgement fails.
    return acknowledged ? count : -1;
}

// This form neither uses the queue argument nor opens a channel: it reads from the channel as it
// stands, acknowledges each delivery at once and pauses 100 ms between them.
int CRabbitMQ::consumer(const CQueue&, std::vector<CMessage>& messages, int count, struct timeval* timeout,
                        std::string& err)
{
    CRabbitMQImpl& d = *m_impl;
    if (!d.m_conn) {
        err = Translated(kNoConnection);
        return -1;
    }
    for (int taken = 0; taken < count; ++taken) {
        std::uint64_t tag = 0;
        std::string body;
        bool oversized = false;
        int status = AMQP_STATUS_OK;
        if (d.TakeOne(timeout, tag, body, oversized, status) != CRabbitMQImpl::Take::Delivery) {
            d.CloseChannel();
            err = Translated(kNoMessage);
            // The number taken, or when none was taken, the library-exception reply type negated.
            return taken > 0 ? taken : -AMQP_RESPONSE_LIBRARY_EXCEPTION;
        }
        if (oversized)
            QLOG_ERROR("Qarvel", "a delivery over %zu bytes was dropped", CRabbitMQ::kMaxBodyBytes);
        else
            messages.emplace_back(body, 1);
        // With the multiple flag set, this tag also covers any earlier delivery still
        // unacknowledged on the channel.
        if (amqp_basic_ack(d.m_conn, d.Channel(), tag, 1) != AMQP_STATUS_OK) {
            d.CloseChannel();
            return -1;
        }
        __sleep(100);
    }
    return count;
}

// The channel number every operation opens and closes.
unsigned CRabbitMQ::getChannel() const
{
    return m_impl->m_channel;
}

void CRabbitMQ::setChannel(unsigned channel)
{
    // Takes effect on the next operation's channel open; a channel already open keeps its number.
    m_impl->m_channel = channel;
}

void CRabbitMQ::setUser(const std::string& user)
{
    m_impl->m_user = user;
}

void CRabbitMQ::setPassword(const std::string& password)
{
    m_impl->m_password = password;
}

std::string CRabbitMQ::getHostname() const
{
    return m_impl->m_host;
}

std::string CRabbitMQ::getUser() const
{
    return m_impl->m_user;
}

std::string CRabbitMQ::getPassword() const
{
    return m_impl->m_password;
}

// Blocks the calling thread for the given milliseconds.
void CRabbitMQ::__sleep(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace Qarvel
