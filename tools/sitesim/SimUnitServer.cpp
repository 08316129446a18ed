/*
 * Runs the server end of a unit connection on one worker thread that binds a PUB and a ROUTER
 * socket and then polls the ROUTER every 20 ms. Start blocks on a promise until binding succeeds
 * or fails, so ports and errors are set when it returns. Each loop pass answers registrations,
 * offline notices, keep-alives, acks and requests, then drains the outbox that Publish fills from
 * other threads, then sends a PUB keep-alive once per keep-alive period. When stopped, the worker
 * tells each registered peer it goes offline.
 */
#include "SimUnitServer.h"

#include "UnitFrame.h"

#include <pugixml.hpp>
#include <zmq.hpp>

#include <chrono>
#include <condition_variable>
#include <future>

namespace {

// Reads the bound port back as the number after the last colon of the endpoint. After a wildcard
// bind this is the port the system chose; without a colon it gives 0.
int PortOf(zmq::socket_t& socket)
{
    const std::string endpoint = socket.get(zmq::sockopt::last_endpoint);
    const std::string::size_type colon = endpoint.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(endpoint.c_str() + colon + 1);
}

std::string Endpoint(int port)
{
    return "tcp://127.0.0.1:" + (port > 0 ? std::to_string(port) : std::string("*"));
}

zmq::message_t Body(std::uint8_t type, const std::string& payload)
{
    const std::vector<std::uint8_t> body = UnitFrame::EncodeBody(type, payload.data(), payload.size());
    return zmq::message_t(body.data(), body.size());
}

// What a unit sends: a unit body at most. What a subscriber sends the PUB socket: its
// subscription, a byte and the prefix (units take everything: no prefix).
constexpr std::int64_t kUnitFrameBound = static_cast<std::int64_t>(UnitFrame::kBodyCapacity);
constexpr std::int64_t kSubscriptionBound = 256;

// What fleet-wide requests carry: parameters, bookings, modes and counts.
void DescribeFleetRequest(const pugi::xml_node& message, const std::string& type, std::string& detail)
{
    // Only the first matching branch writes, and the first four replace whatever DescribeRequest
    // built. STOP_ROBOT_REQ and RESUME_ROBOT_REQ add a count only when nothing was found before.
    if (type == "CONFIG_PARA") {
        detail = std::string("para=") + message.child_value("Para") + " value=" + message.child_value("Value");
    } else if (type == "CLOSE_ROBOT_REQ") {
        const pugi::xml_node close = message.child("CloseData");
        detail = std::string("count=") + close.attribute("Count").value();
        for (const pugi::xml_node& robot : close.children("Robot"))
            detail += std::string(" ") + robot.attribute("ID").value() + "/" + robot.attribute("CLOSED").value() + "/" +
                      robot.attribute("APTM_TIMESTAMP").value() + "/" + robot.attribute("HIBER_TIME").value();
    } else if (type == "VIRTUAL_TASK") {
        detail = std::string("way=") + message.child_value("TypeWay");
    } else if (type == "SET_VALID_ROBOT_NUM") {
        detail = std::string("count=") + message.child("Robot").attribute("Count").value();
    } else if (detail.empty() && (type == "STOP_ROBOT_REQ" || type == "RESUME_ROBOT_REQ")) {
        detail = std::string("count=") + message.child("Robots").attribute("Count").value();
    }
}

// What the request log shows of a request: its type and the robot it names.
void DescribeRequest(const std::string& document, std::string& type, std::string& detail)
{
    pugi::xml_document doc;
    // A payload that is not well-formed XML is logged as UNPARSED with an empty detail.
    if (!doc.load_buffer(document.data(), document.size())) {
        type = "UNPARSED";
        return;
    }
    const pugi::xml_node message = doc.child("Message");
    type = message.child_value("Type");
    const char* robot = message.child_value("RobotId");
    // child_value yields an empty string for a missing node, so each fallback is tried in turn
    // until one gives a robot id.
    if (!*robot)
        robot = message.child("Robot").child_value("Id");
    if (!*robot)
        robot = message.child("Task").child_value("RobotId");   // generations A and C
    const pugi::xml_node excluded = message.child("Robots").child("Robot");   // ROBOT_EXCLUDE_REQ
    if (!*robot && excluded)
        robot = excluded.child_value();
    if (!*robot)
        robot = message.child("Robots").child_value("Id");   // TAKE_OFFLINE
    if (*robot)
        detail = std::string("robot=") + robot;
    if (excluded)
        detail += std::string(" exclude=") + excluded.attribute("Exclude").value();
    const pugi::xml_node task = message.child("Tasks").child("Id");   // CANCEL_TASK_REQ
    if (task)
        detail += std::string(detail.empty() ? "" : " ") + "task=" + task.child_value() + " robot=" +
                  task.attribute("RobotId").value();
    const pugi::xml_node charge = message.child("ChargePos").child("Charge");   // CHARGE_EXCLUDE_REQ, CHARGE_REMOVE_REQ
    if (charge) {
        // Exclude is preferred; a charge with neither attribute logs an empty flag.
        pugi::xml_attribute flag = charge.attribute("Exclude");
        if (!flag)
            flag = charge.attribute("Remove");
        detail += std::string(detail.empty() ? "" : " ") + "x=" + charge.child_value("x") + " y=" +
                  charge.child_value("y") + " flag=" + flag.value();
    }
    pugi::xml_node target = message.child("Task").child("SubTask").child("Target");
    if (!target)
        target = message.child("Task").child("Target");   // generations A and C
    if (target)
        detail += std::string(" x=") + target.attribute("x").value() + " y=" + target.attribute("y").value();
    DescribeFleetRequest(message, type, detail);
}

} // namespace

CSimUnitServer::CSimUnitServer(std::string name, CSimRequestLog& log) : m_name(std::move(name)), m_log(log) {}

CSimUnitServer::~CSimUnitServer()
{
    Stop();
}

bool CSimUnitServer::Start(int pubPort, int ctrlPort)
{
    Stop();
    m_stop = false;
    m_context = std::make_unique<zmq::context_t>(1);
    // The worker captures bound by reference. This holds because Start waits on ready, and the
    // worker never touches the promise after setting it.
    std::promise<bool> bound;
    std::future<bool> ready = bound.get_future();
    m_bindError.clear();
    m_thread = std::thread([this, pubPort, ctrlPort, &bound] {
        zmq::socket_t pub(*m_context, zmq::socket_type::pub);
        zmq::socket_t router(*m_context, zmq::socket_type::router);
        // m_refused names the socket being bound when a bind throws: Pub through the PUB bind,
        // then Ctrl for the ROUTER bind.
        m_refused = Socket::Pub;
        try {
            pub.set(zmq::sockopt::linger, 0);
            // A tick of a large site is published in one burst: the default limit of 1,000
            // queued messages per subscriber would drop most of it.
            pub.set(zmq::sockopt::sndhwm, 0);
            pub.set(zmq::sockopt::maxmsgsize, kSubscriptionBound);
            router.set(zmq::sockopt::maxmsgsize, kUnitFrameBound);
            router.set(zmq::sockopt::linger, 0);
            // With router_mandatory off, a send to an identity that is no longer connected is
            // dropped instead of failing.
            router.set(zmq::sockopt::router_mandatory, 0);
            pub.bind(Endpoint(pubPort));
            m_refused = Socket::Ctrl;
            router.bind(Endpoint(ctrlPort));
        } catch (const zmq::error_t& error) {
            m_bindError = error.what();
            bound.set_value(false);
            return;
        }
        // The ports are read before the promise is set, so the caller of Start sees the real
        // ports.
        m_pubPort = PortOf(pub);
        m_ctrlPort = PortOf(router);
        m_ctrlEndpoint = "tcp://127.0.0.1:" + std::to_string(m_ctrlPort);
        bound.set_value(true);

        // The identity frame routes the reply to one peer. dontwait keeps a slow peer from
        // blocking the loop.
        auto sendTo = [&router](const std::string& identity, std::uint8_t type, const std::string& payload) {
            zmq::message_t id(identity.data(), identity.size());
            router.send(id, zmq::send_flags::sndmore | zmq::send_flags::dontwait);
            zmq::message_t body = Body(type, payload);
            router.send(body, zmq::send_flags::dontwait);
        };

        auto lastKeepAlive = std::chrono::steady_clock::now();
        while (!m_stop) {
            zmq::pollitem_t items[] = {{router.handle(), 0, ZMQ_POLLIN, 0}};
            zmq::poll(items, 1, std::chrono::milliseconds(20));
            if (items[0].revents & ZMQ_POLLIN) {
                zmq::message_t identity, body;
                if (!router.recv(identity, zmq::recv_flags::dontwait))
                    continue;
                // A ROUTER message starts with the sender identity. An identity with no frame
                // behind it carries no body and is skipped.
                if (!identity.more())
                    continue;
                if (!router.recv(body, zmq::recv_flags::dontwait))
                    continue;
                while (body.more()) {   // a unit sends one body; drop anything behind it
                    zmq::message_t extra;
                    if (!router.recv(extra, zmq::recv_flags::dontwait))
                        break;
                    // Each swap keeps the newest frame, so body ends up holding the last frame
                    // that arrived.
                    body.swap(extra);
                }
                const std::string id = identity.to_string();
                UnitFrame::DecodedBody decoded;
                if (UnitFrame::DecodeBody(body.data(), body.size(), decoded) != UnitFrame::DecodeStatus::Ok)
                    continue;
                // A missing payload pointer becomes an empty string rather than a string built
                // from null.
                const std::string payload(reinterpret_cast<const char*>(decoded.payload ? decoded.payload : reinterpret_cast<const std::uint8_t*>("")),
                                          decoded.payloadLength);
                switch (decoded.header.type) {
                case UnitFrame::TypeRegister: {
                    {
                        std::lock_guard<std::mutex> guard(m_lock);
                        // m_peers is a multiset, so an identity that registers twice is held
                        // twice. Each registration is answered with a control body naming the
                        // ROUTER endpoint.
                        m_peers.insert(id);
                    }
                    m_log.Add(m_name, "REGISTER", id);
                    sendTo(id, UnitFrame::TypeControl, UnitFrame::FormatUnitStart(m_ctrlEndpoint));
                    break;
                }
                case UnitFrame::TypeOffline: {
                    std::lock_guard<std::mutex> guard(m_lock);
                    // Erasing through the iterator removes one entry, so a twice-registered
                    // identity stays until it goes offline twice.
                    auto it = m_peers.find(id);
                    if (it != m_peers.end())
                        m_peers.erase(it);
                    break;
                }
                case UnitFrame::TypeKeepAlive:
                    sendTo(id, UnitFrame::TypeKeepAlive, std::string());
                    break;
                case UnitFrame::TypeAck:
                    sendTo(id, UnitFrame::TypeAck, std::string());
                    break;
                case UnitFrame::TypeRequest: {
                    std::string type, detail;
                    DescribeRequest(payload, type, detail);
                    m_log.Add(m_name, type, detail);
                    // With no handler, or an empty answer, the unit gets no reply, but the request
                    // is still logged.
                    const std::string reply = m_handler ? m_handler(payload) : std::string();
                    if (!reply.empty())
                        sendTo(id, UnitFrame::TypeControl, reply);
                    break;
                }
                default:
                    break;
                }
            }

            std::deque<std::string> outbox;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // Swapping out the whole queue holds the lock only for the swap, so Publish never
                // waits on sends.
                outbox.swap(m_outbox);
            }
            for (const std::string& document : outbox) {
                // A document longer than a unit body cannot be published (no unit takes it).
                if (document.size() > UnitFrame::kMaxPayload)
                    continue;
                zmq::message_t body = Body(UnitFrame::TypePublished, document);
                // Only documents the PUB socket accepted are counted. With dontwait a refused send
                // is dropped, not retried.
                if (pub.send(body, zmq::send_flags::dontwait))
                    m_published.fetch_add(1, std::memory_order_relaxed);
            }
            const auto now = std::chrono::steady_clock::now();
            // The check runs once per pass, so a keep-alive can leave up to one poll later than
            // the period.
            if (now - lastKeepAlive >= std::chrono::milliseconds(m_keepAliveMs)) {
                lastKeepAlive = now;
                zmq::message_t body = Body(UnitFrame::TypeKeepAlive, std::string());
                pub.send(body, zmq::send_flags::dontwait);
            }
        }
        std::multiset<std::string> peers;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The peers are copied and cleared under the lock, then told outside it. An identity
            // held twice is told twice.
            peers = m_peers;
            m_peers.clear();
        }
        for (const std::string& id : peers)
            sendTo(id, UnitFrame::TypeOffline, std::string());
    });
    // After a failed bind the worker has already returned. Joining it and dropping the context
    // undoes Start, while m_refused and m_bindError keep their values.
    if (!ready.get()) {
        m_thread.join();
        m_context.reset();
        return false;
    }
    m_bound = true;
    return true;
}

void CSimUnitServer::Stop()
{
    // The loop ends within one poll. The join lets the offline messages go out before the context
    // is destroyed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_context.reset();
    m_bound = false;
}

void CSimUnitServer::Publish(const std::string& document)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Documents are only queued here; the worker sends them on its next pass. Documents queued
    // while the server is stopped wait for a later Start.
    m_outbox.push_back(document);
}
