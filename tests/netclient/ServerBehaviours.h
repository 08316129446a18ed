#pragma once
// A table of server behaviours for unit connections, each row a server of the test's own
// on 127.0.0.1 (RestartTrial.h) and the unit under the shipped timings: a server that
// answers the registration at once, late (each registration answered its delay after it
// arrived, with data published meanwhile or none), never; one that takes the TCP
// connection and never completes ZeroMQ's handshake; one that holds an older connection of
// the unit's identity (another DEALER connected first), publishing a type 2 or not; one
// that restarts, freezes (sockets open, nothing read) or stops gracefully while requests
// are under way; one that sends a frame of the bound whole and then one byte longer, on the
// publishing or the control socket. Each row counts the connections the server accepted,
// the registrations it received, the unit-start notices the unit delivered and, where the
// unit sends requests (the client's face), the requests made, reported sent, refused and
// arrived: every request reported sent arrives, but those sent as a server stopped (from
// 100 ms before it last read until 100 ms after its connections closed, when the unit
// has heard of it) or as a connection was ended for a frame over the bound (from 100 ms
// before the frame until the registration after it): counted apart; and none reaches a
// server before the registration. Where the face logs, the lines telling that a frame over
// the bound ended a connection are counted too.
//
// The rows run side by side; a test per row checks the counts its row expects. Shared by
// the client's tests and the message library's tests.

#include "RestartTrial.h"
#include "UnitConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ServerBehaviours {

using namespace RestartTrial;

enum class Behaviour { Answers, NeverAnswers, Silent, OlderConnection, Restarts, Freezes, StopsGracefully, FrameOverBound };

struct Row
{
    const char* name;
    Behaviour behaviour;
    int answerDelayMs;      // Answers
    unsigned publishEveryMs;   // 0: publishes nothing
    bool publishesType2;    // what it publishes marks the unit online
    // Expected over the whole row: registrations the servers received and unit-start
    // notices the unit delivered.
    int minRegistrations;
    int maxRegistrations;
    int minNotices;
    int maxNotices;
    bool refusalsAllowed;   // requests may be refused (while the registration is unanswered)
    // Restarts, StopsGracefully: each new server reads nothing this long after it bound (it
    // loads first).
    unsigned newServerLoadsMs = 0;
    // FrameOverBound: on the control socket, else on the publishing one.
    bool overBoundOnControl = false;
};

// Requests sent this close to a server's stop are counted apart: nobody can tell whether
// they reached it.
constexpr std::chrono::milliseconds kApartMs{100};
constexpr unsigned k2Hz = 500;
constexpr unsigned k10Hz = 100;
// Quick restarts, and graceful stops, each followed by a new server.
constexpr int kRestarts = 5;
constexpr int kGracefulStops = 3;

// A server answering within the first wait of the schedule (2 s) answers the first
// registration, and every request made meanwhile goes with the answer; later (up to about
// 14 s), the answer to the first comes over the second connection or is lost between the
// two: at most two registrations and two notices either way.
inline const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"AnswersAtOnce", Behaviour::Answers, 0, k2Hz, false, 1, 1, 1, 1, false},
        {"AnswersAfter500msSilent", Behaviour::Answers, 500, 0, false, 1, 1, 1, 1, false},
        {"AnswersAfter500msData2Hz", Behaviour::Answers, 500, k2Hz, false, 1, 1, 1, 1, false},
        {"AnswersAfter500msData10Hz", Behaviour::Answers, 500, k10Hz, false, 1, 1, 1, 1, false},
        {"AnswersAfter1700msSilent", Behaviour::Answers, 1700, 0, false, 1, 1, 1, 1, false},
        {"AnswersAfter1700msData2Hz", Behaviour::Answers, 1700, k2Hz, false, 1, 1, 1, 1, false},
        {"AnswersAfter1700msData10Hz", Behaviour::Answers, 1700, k10Hz, false, 1, 1, 1, 1, false},
        // At the end of the first wait: either way.
        {"AnswersAfter1900msSilent", Behaviour::Answers, 1900, 0, false, 1, 2, 1, 2, true},
        {"AnswersAfter1900msData2Hz", Behaviour::Answers, 1900, k2Hz, false, 1, 2, 1, 2, true},
        {"AnswersAfter1900msData10Hz", Behaviour::Answers, 1900, k10Hz, false, 1, 2, 1, 2, true},
        {"AnswersAfter3sSilent", Behaviour::Answers, 3000, 0, false, 1, 2, 1, 2, true},
        {"AnswersAfter3sData2Hz", Behaviour::Answers, 3000, k2Hz, false, 1, 2, 1, 2, true},
        {"AnswersAfter3sData10Hz", Behaviour::Answers, 3000, k10Hz, false, 1, 2, 1, 2, true},
        {"AnswersAfter8sSilent", Behaviour::Answers, 8000, 0, false, 1, 2, 1, 2, true},
        {"AnswersAfter8sData2Hz", Behaviour::Answers, 8000, k2Hz, false, 1, 2, 1, 2, true},
        {"AnswersAfter8sData10Hz", Behaviour::Answers, 8000, k10Hz, false, 1, 2, 1, 2, true},
        {"AnswersAfter10sSilent", Behaviour::Answers, 10000, 0, false, 1, 2, 1, 2, true},
        // Registered again on the schedule: three registrations are watched.
        {"NeverAnswersSilent", Behaviour::NeverAnswers, -1, 0, false, 3, 3, 0, 0, true},
        // Connected again on the schedule: three connections are watched; no registration
        // can go.
        {"TakesTheConnectionNeverGreets", Behaviour::Silent, -1, 0, false, 0, 0, 0, 0, true},
        // While held: nothing; once let go, the registration after the second wait.
        {"HoldsAnOlderConnection", Behaviour::OlderConnection, 0, k2Hz, false, 1, 1, 1, 1, true},
        {"HoldsAnOlderConnectionPublishingType2", Behaviour::OlderConnection, 0, k2Hz, true, 1, 1, 1, 1, true},
        // One registration with each server.
        {"RestartsWithRequestsUnderWay", Behaviour::Restarts, 0, k2Hz, false, kRestarts + 1, kRestarts + 1,
         kRestarts + 1, kRestarts + 1, true},
        // After the freeze the registration over the connection made meanwhile is ignored
        // and the next one answered.
        {"FreezesWithRequestsUnderWay", Behaviour::Freezes, 0, k2Hz, false, 2, 3, 2, 3, true},
        {"StopsGracefullyWithRequestsUnderWay", Behaviour::StopsGracefully, 0, k2Hz, false, kGracefulStops + 1,
         kGracefulStops + 1, kGracefulStops + 1, kGracefulStops + 1, true},
        // A server that ended the connection holds none of the unit's: the one registration
        // waits until the new server, loading, reads it.
        {"RestartsLoading3sWithRequestsUnderWay", Behaviour::Restarts, 0, k2Hz, false, kRestarts + 1, kRestarts + 1,
         kRestarts + 1, kRestarts + 1, true, 3000},
        {"StopsGracefullyLoading3sWithRequestsUnderWay", Behaviour::StopsGracefully, 0, k2Hz, false,
         kGracefulStops + 1, kGracefulStops + 1, kGracefulStops + 1, kGracefulStops + 1, true, 3000},
        // The subscriber's connection is made again; the control connection goes on.
        {"PublishesAFrameOverTheBound", Behaviour::FrameOverBound, 0, k2Hz, false, 1, 1, 1, 1, false, 0, false},
        // The control connection is made again, with a registration of its own.
        {"SendsAControlFrameOverTheBound", Behaviour::FrameOverBound, 0, k2Hz, false, 2, 2, 2, 2, true, 0, true},
    };
    return rows;
}

struct Counts
{
    int connections = 0;     // the unit's connections the servers accepted
    int registrations = 0;   // the servers received from the unit
    int notices = 0;         // unit-start notices the unit delivered
    int offlineNotices = 0;
    int made = 0;            // requests
    int sent = 0;
    int refused = 0;
    int holdOver = 0;        // refused, pressed too long before an answer to wait for it
    int arrived = 0;
    int apart = 0;               // sent as a server stopped
    int missing = 0;             // sent, not apart, never arrived
    int arrivedUnsent = 0;       // refused, yet arrived
    int beforeRegistration = 0;  // reached a server before its registration
    int refusalLines = -1;       // log lines of refused requests; -1: the face logs none
    int boundLines = -1;         // log lines of connections a frame over the bound ended
    bool requests = false;   // the unit sends requests
    double seconds = 0;
    std::string failure;   // what else went wrong
};

// Requests (type 8) one after another from the start, each recorded with its outcome.
class RequestSender
{
public:
    // pauseMs between requests; 0 sends as fast as the connection takes them.
    RequestSender(Unit& unit, const std::string& identity, unsigned pauseMs)
        : m_unit(unit), m_prefix("req-" + identity + "-"), m_pauseMs(pauseMs)
    {
        if (m_unit.CanRequest())
            m_thread = std::thread([this] { Run(); });
    }
    ~RequestSender() { Stop(); }

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    struct Request
    {
        std::string text;
        bool sent = false;
        Clock::time_point pressed;
        Clock::time_point done;
    };
    std::vector<Request> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    std::size_t Made()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.size();
    }
    // The first request from `from` on that was reported sent, waiting for it; empty when
    // none by the deadline.
    std::string SentFrom(std::size_t from, Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (std::size_t i = from; i < m_requests.size(); ++i)
                    if (m_requests[i].sent)
                        return m_requests[i].text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }

private:
    void Run()
    {
        for (std::size_t n = 0; !m_stop.load(); ++n) {
            Request request;
            request.text = m_prefix + std::to_string(n);
            request.pressed = Clock::now();
            request.sent = m_unit.SendRequest(request.text);
            request.done = Clock::now();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(std::move(request));
            }
            if (m_pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
        }
    }

    Unit& m_unit;
    std::string m_prefix;
    unsigned m_pauseMs;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

// The unit holds an answered registration on `server`: every registration the server
// received is answered, the unit registered over its newest connection, a message the
// server sent after that reached the unit (so every answer before it was delivered or
// lost), and, where the unit sends requests, one made after that reached the server.
inline bool Settle(TrialServer& server, Unit& unit, RequestSender& sender, const std::string& identity, int& pings,
                   Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        const std::vector<Clock::time_point> registrations = server.RegistrationTimes(identity);
        if (server.PendingAnswers() > 0 || registrations.empty() || server.LastAccepted() > registrations.back()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        const std::string ping = "ping-" + std::to_string(++pings);
        server.SendControl(identity, ping);
        if (!unit.WaitDelivered(ping, 500))
            continue;
        if (!unit.CanRequest())
            return true;
        const std::string request = sender.SentFrom(sender.Made(), deadline);
        return !request.empty() && server.WaitRequest(identity, request, kBoundAfterReadyMs);
    }
    return false;
}

// Each wait of the schedule, counted from one attempt, comes before the next attempt; the
// later wait is longer. Empty when the times keep to it, else what they were.
inline std::string OffSchedule(const std::vector<Clock::time_point>& times, const char* what)
{
    const UnitCore::UnitTimings shipped;
    const auto gap = [&](std::size_t i) { return times[i + 1] - times[i]; };
    if (gap(0) >= std::chrono::milliseconds(shipped.registrationWaitsMs[0]) &&
        gap(1) >= std::chrono::milliseconds(shipped.registrationWaitsMs[1]) && gap(1) > gap(0))
        return std::string();
    return std::string(what) + " " + std::to_string(std::chrono::duration<double>(gap(0)).count()) + " s and " +
           std::to_string(std::chrono::duration<double>(gap(1)).count()) + " s apart, not on the schedule";
}

// A unit body of exactly `size` bytes (at least a header's) carrying `payload`, the rest
// bytes after the payload, which a receiver ignores.
inline std::string FrameOfSize(std::uint8_t type, const std::string& payload, std::size_t size)
{
    std::vector<std::uint8_t> body = UnitFrame::EncodeBody(type, payload.data(), payload.size());
    std::string frame(body.begin(), body.end());
    frame.resize(std::max(size, frame.size()), ' ');
    return frame;
}

// A frame of the bound whole reaches the unit; then one a byte longer ends its connection,
// and a message sent after it reaches the unit over the connection made again. Empty when
// so, else what went wrong; `lost` is when requests may have gone with the connection.
inline std::string FramesAroundTheBound(const Row& row, TrialServer& server, Unit& unit, RequestSender& sender,
                                        const std::string& identity, int& pings,
                                        std::pair<Clock::time_point, Clock::time_point>& lost)
{
    const auto deadline = [] { return Clock::now() + std::chrono::milliseconds(kBoundAfterReadyMs); };
    if (!Settle(server, unit, sender, identity, pings, deadline()))
        return "no answered registration before the frames";
    const std::uint8_t type = row.overBoundOnControl ? UnitFrame::TypeControl : UnitFrame::TypePublished;
    const std::string atBound = "<Message><Type>AT_THE_BOUND</Type></Message>";
    const std::string overBound = "<Message><Type>OVER_THE_BOUND</Type></Message>";
    const std::string after = "<Message><Type>AFTER_THE_BOUND</Type></Message>";
    const auto send = [&](const std::string& frame) {
        if (row.overBoundOnControl)
            server.SendRawControl(identity, frame);
        else
            server.PublishRaw(frame);
    };
    // A subscriber joins late: published until it arrives.
    bool arrived = false;
    for (const Clock::time_point end = deadline(); !arrived && Clock::now() < end;) {
        send(FrameOfSize(type, atBound, UnitFrame::kBodyCapacity));
        arrived = unit.WaitDelivered(atBound, row.overBoundOnControl ? kBoundAfterReadyMs : 200);
    }
    if (!arrived)
        return "the frame of the bound whole did not reach the unit";
    const int registrations = static_cast<int>(server.RegistrationTimes(identity).size());
    send(FrameOfSize(type, overBound, UnitFrame::kBodyCapacity + 1));
    if (row.overBoundOnControl) {
        // The next registration, once answered and a ping delivered, is over the new connection.
        const Clock::time_point end = deadline();
        while (static_cast<int>(server.RegistrationTimes(identity).size()) <= registrations && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<Clock::time_point> times = server.RegistrationTimes(identity);
        if (static_cast<int>(times.size()) <= registrations)
            return "no registration after the control frame over the bound";
        lost = {server.RawSentAt() - kApartMs, times[static_cast<std::size_t>(registrations)]};
        if (!Settle(server, unit, sender, identity, pings, deadline()))
            return "no answered registration after the control frame over the bound";
    } else {
        arrived = false;
        for (const Clock::time_point end = deadline(); !arrived && Clock::now() < end;) {
            server.PublishDocument(after);
            arrived = unit.WaitDelivered(after, 200);
        }
        if (!arrived)
            return "nothing published after the frame over the bound reached the unit";
    }
    if (unit.Delivered(overBound) > 0)
        return "the frame over the bound was delivered";
    return std::string();
}

inline std::unique_ptr<TrialServer> StartServer(const Row& row, const TrialPorts& ports, unsigned loadsMs = 0)
{
    auto server = std::make_unique<TrialServer>(ports.Ctrl(), ports.Pub(), loadsMs, row.publishEveryMs);
    server->SetAnswerDelay(row.answerDelayMs);
    if (row.publishesType2)
        server->SetPublishedType(UnitFrame::TypeControl);
    return server->Start() ? std::move(server) : nullptr;
}

// Runs one row; what went wrong beyond the counts is in `failure`.
inline Counts RunRow(const Row& row, const std::function<std::unique_ptr<Unit>()>& make)
{
    Counts counts;
    const Clock::time_point began = Clock::now();
    const TrialPorts ports;
    if (!ports.Ok()) {
        counts.failure = kNoFreePorts;
        return counts;
    }
    const std::string identity = std::string("unit-") + row.name;
    std::vector<std::unique_ptr<TrialServer>> servers;   // each server in turn on the ports
    std::unique_ptr<SilentServer> silentCtrl;
    std::unique_ptr<SilentServer> silentPub;
    if (row.behaviour == Behaviour::Silent) {
        silentCtrl = std::make_unique<SilentServer>(ports.Ctrl());
        silentPub = std::make_unique<SilentServer>(ports.Pub());
        if (!silentCtrl->Ok() || !silentPub->Ok()) {
            counts.failure = "the silent server did not listen";
            return counts;
        }
    } else {
        servers.push_back(StartServer(row, ports));
        if (!servers.back()) {
            counts.failure = "the server did not bind";
            return counts;
        }
    }
    // When requests may have gone with a connection a frame over the bound ended.
    std::pair<Clock::time_point, Clock::time_point> lost;
    std::unique_ptr<OlderConnection> older;
    if (row.behaviour == Behaviour::OlderConnection) {
        older = std::make_unique<OlderConnection>(ports.Ctrl(), identity);
        if (!older->Held(Clock::now() + std::chrono::seconds(30))) {
            counts.failure = "the older connection was not held";
            return counts;
        }
    }
    std::unique_ptr<Unit> unit = make();
    if (!unit->Start(ports.Ctrl(), ports.Pub(), identity)) {
        counts.failure = "the unit did not start";
        return counts;
    }
    // Requests under way from the start; as fast as they go where servers come and go.
    RequestSender sender(*unit, identity, row.behaviour == Behaviour::Restarts ? 0 : 20);
    auto deadline = [] { return Clock::now() + std::chrono::milliseconds(kBoundAfterReadyMs); };
    int pings = 0;
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>()(identity)));

    switch (row.behaviour) {
    case Behaviour::Answers:
        if (!Settle(*servers.back(), *unit, sender, identity, pings, deadline() + std::chrono::milliseconds(row.answerDelayMs)))
            counts.failure = "no answered registration by the deadline";
        break;
    case Behaviour::NeverAnswers: {
        const Clock::time_point end = deadline() + std::chrono::seconds(30);
        while (servers.back()->RegistrationTimes(identity).size() < 3 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<Clock::time_point> times = servers.back()->RegistrationTimes(identity);
        if (times.size() < 3)
            counts.failure = "fewer than three registrations by the deadline";
        else
            counts.failure = OffSchedule(times, "registrations");
        break;
    }
    case Behaviour::Silent: {
        // Each connection is given up after the wait of its place and made again.
        const Clock::time_point end = deadline() + std::chrono::seconds(30);
        while (silentCtrl->AcceptTimes().size() < 3 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<Clock::time_point> times = silentCtrl->AcceptTimes();
        counts.connections = static_cast<int>(times.size());
        if (times.size() < 3)
            counts.failure = "fewer than three connections by the deadline";
        else
            counts.failure = OffSchedule(times, "connections");
        break;
    }
    case Behaviour::FrameOverBound:
        counts.failure = FramesAroundTheBound(row, *servers.back(), *unit, sender, identity, pings, lost);
        break;
    case Behaviour::OlderConnection: {
        // Held until the unit gave up its first connection and registered over a second one;
        // the requests made meanwhile, while a published type 2 (in one row) marks the unit
        // online, are all refused.
        const Clock::time_point end = deadline();
        while (servers.back()->ConnectionsAccepted() < 3 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::size_t mark = sender.Made();
        while (unit->CanRequest() && sender.Made() < mark + 10 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int sentWhileHeld = 0;
        for (const RequestSender::Request& request : sender.Requests())
            sentWhileHeld += request.sent;
        if (servers.back()->ConnectionsAccepted() < 3)
            counts.failure = "the unit made no second connection while the older one was held";
        else if (sentWhileHeld > 0 || servers.back()->RegistrationsReceived() > 0 ||
                 unit->Delivered(UnitFrame::FormatUnitStart(TrialServer::Endpoint(ports.Ctrl()))) > 0)
            counts.failure = "while the older connection was held: " + std::to_string(sentWhileHeld) +
                             " requests reported sent, " + std::to_string(servers.back()->RegistrationsReceived()) +
                             " registrations received";
        older->LetGo();
        if (counts.failure.empty() && !Settle(*servers.back(), *unit, sender, identity, pings, deadline()))
            counts.failure = "no answered registration after the older connection went";
        break;
    }
    case Behaviour::Restarts:
    case Behaviour::StopsGracefully: {
        const bool graceful = row.behaviour == Behaviour::StopsGracefully;
        if (!Settle(*servers.back(), *unit, sender, identity, pings, deadline())) {
            counts.failure = "no answered registration with the first server";
            break;
        }
        for (int i = 0; i < (graceful ? kGracefulStops : kRestarts) && counts.failure.empty(); ++i) {
            if (graceful)
                servers.back()->StopGraceful();
            else
                servers.back()->Crash();
            std::this_thread::sleep_for(
                std::chrono::milliseconds(graceful ? 200 : std::uniform_int_distribution<int>(100, 300)(random)));
            servers.push_back(StartServer(row, ports, row.newServerLoadsMs));
            if (!servers.back()) {
                servers.pop_back();
                counts.failure = "a new server did not bind";
            } else if (!Settle(*servers.back(), *unit, sender, identity, pings, deadline())) {
                counts.failure = "no answered registration with server " + std::to_string(servers.size());
            }
        }
        break;
    }
    case Behaviour::Freezes:
        if (!Settle(*servers.back(), *unit, sender, identity, pings, deadline())) {
            counts.failure = "no answered registration before the freeze";
            break;
        }
        servers.back()->Freeze(7000);
        std::this_thread::sleep_for(std::chrono::milliseconds(7100));
        if (!Settle(*servers.back(), *unit, sender, identity, pings, deadline()))
            counts.failure = "no answered registration after the freeze";
        break;
    }
    sender.Stop();
    counts.requests = unit->CanRequest();
    // The last request reported sent went to the last server, after all the others.
    std::string lastSent;
    for (const RequestSender::Request& request : sender.Requests())
        if (request.sent)
            lastSent = request.text;
    if (!lastSent.empty())
        servers.back()->WaitRequest(identity, lastSent, kBoundAfterReadyMs);

    const std::string unitStart = UnitFrame::FormatUnitStart(TrialServer::Endpoint(ports.Ctrl()));
    counts.notices = unit->Delivered(unitStart);
    counts.offlineNotices = unit->Delivered(UnitFrame::FormatUnitOffline(TrialServer::Endpoint(ports.Ctrl())));
    // Every server has let go of the unit's requests: arrived ones are read.
    for (auto& server : servers)
        server->Crash();
    std::set<std::string> arrived;
    std::vector<Clock::time_point> answers;
    for (auto& server : servers) {
        const std::vector<Clock::time_point> times = server->AnswerTimes(identity);
        answers.insert(answers.end(), times.begin(), times.end());
        counts.connections += server->ConnectionsAccepted();
        counts.registrations += static_cast<int>(server->RegistrationTimes(identity).size());
        counts.beforeRegistration += server->RequestsBeforeRegistration();
        const std::set<std::string> requests = server->RequestsFrom(identity);
        arrived.insert(requests.begin(), requests.end());
    }
    if (older)
        --counts.connections;
    for (const RequestSender::Request& request : sender.Requests()) {
        ++counts.made;
        const bool reached = arrived.count(request.text) > 0;
        if (!request.sent) {
            ++counts.refused;
            counts.arrivedUnsent += reached;
            // A request waits for the answer its hold long after its press: one pressed
            // while the connection was being made sees its hold end first when making the
            // connection took the machine longer than the hold leaves the server (the last
            // 100 ms of the hold are the answer's way).
            const UnitCore::UnitTimings shipped;
            const Clock::time_point holdEnd = request.pressed + std::chrono::milliseconds(shipped.sendWaitMs) - kApartMs;
            counts.holdOver += std::none_of(answers.begin(), answers.end(),
                                            [&](const Clock::time_point& answer) { return answer <= holdEnd; });
            continue;
        }
        ++counts.sent;
        if (reached) {
            ++counts.arrived;
            continue;
        }
        // Sent as a server stopped: from 100 ms before it last read until the unit could
        // hear that its connection closed (within 100 ms). The last server ran until the
        // row ended: only the ones before it count.
        bool apart = request.done >= lost.first && request.done <= lost.second;
        for (std::size_t i = 0; i + 1 < servers.size(); ++i)
            apart = apart || (request.done >= servers[i]->StoppedReadingAt() - kApartMs &&
                              request.done <= servers[i]->ClosedAt() + kApartMs);
        if (apart)
            ++counts.apart;
        else
            ++counts.missing;
    }
    counts.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return counts;
}

inline std::string Line(const Row& row, const Counts& c)
{
    char line[360];
    std::snprintf(line, sizeof line,
                  "%-38s %5.1f s | connections %2d registrations %2d notices %2d (offline %d) | requests made %5d "
                  "sent %5d refused %5d (hold over %d) arrived %5d apart %3d missing %d before registration %d",
                  row.name, c.seconds, c.connections, c.registrations, c.notices, c.offlineNotices, c.made, c.sent,
                  c.refused, c.holdOver, c.arrived, c.apart, c.missing, c.beforeRegistration);
    return line;
}

// A test per row. The first row test of a run runs every row the run selected side by side
// (in a process of its own per test under CTest, each runs its own row alone).
template <class UnitType>
class Table : public ::testing::TestWithParam<Row>
{
public:
    static void SetUpTestSuite()
    {
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        std::vector<const Row*> selected;
        for (const Row& row : Rows())
            for (int i = 0; suite && i < suite->total_test_count(); ++i) {
                const std::string name = suite->GetTestInfo(i)->name();
                if (suite->GetTestInfo(i)->should_run() && name.substr(name.rfind('/') + 1) == row.name)
                    selected.push_back(&row);
            }
        const Clock::time_point began = Clock::now();
        std::vector<Counts> counts(selected.size());
        std::vector<std::thread> rows;
        for (std::size_t i = 0; i < selected.size(); ++i)
            rows.emplace_back([&, i] {
                counts[i] = RunRow(*selected[i], [] { return std::unique_ptr<Unit>(new UnitType); });
            });
        for (auto& row : rows)
            row.join();
        for (std::size_t i = 0; i < selected.size(); ++i) {
            Outcomes()[selected[i]->name] = counts[i];
            std::printf("%s\n", Line(*selected[i], counts[i]).c_str());
        }
        std::printf("%zu rows side by side in %.1f s\n", selected.size(),
                    std::chrono::duration<double>(Clock::now() - began).count());
        std::fflush(stdout);
    }
    static void TearDownTestSuite() { Outcomes().clear(); }

protected:
    static std::map<std::string, Counts>& Outcomes()
    {
        static std::map<std::string, Counts> outcomes;
        return outcomes;
    }

    void Check()
    {
        const Row& row = GetParam();
        ASSERT_EQ(Outcomes().count(row.name), 1u);
        const Counts& c = Outcomes()[row.name];
        SCOPED_TRACE(Line(row, c));
        EXPECT_EQ(c.failure, "");
        EXPECT_GE(c.registrations, row.minRegistrations);
        EXPECT_LE(c.registrations, row.maxRegistrations);
        EXPECT_GE(c.notices, row.minNotices);
        EXPECT_LE(c.notices, row.maxNotices);
        // Every request reported sent arrived, but those sent as a server stopped reading;
        // none reached a server before the registration, and none refused arrived.
        EXPECT_EQ(c.missing, 0);
        EXPECT_EQ(c.arrivedUnsent, 0);
        EXPECT_EQ(c.beforeRegistration, 0);
        // Each refused request logged once, none that went.
        if (c.refusalLines >= 0) {
            EXPECT_EQ(c.refusalLines, c.refused);
        }
        // One line for the connection the frame over the bound ended; none where no
        // connection dropped (where servers go, their drops are the servers' doing).
        if (c.boundLines >= 0 && row.behaviour != Behaviour::Restarts && row.behaviour != Behaviour::StopsGracefully) {
            EXPECT_EQ(c.boundLines, row.behaviour == Behaviour::FrameOverBound ? 1 : 0);
        }
        if (!c.requests)
            return;
        EXPECT_GT(c.made, 0);
        if (row.behaviour == Behaviour::NeverAnswers || row.behaviour == Behaviour::Silent) {
            EXPECT_EQ(c.sent, 0);
        } else {
            EXPECT_GT(c.arrived, 0);
        }
        if (!row.refusalsAllowed) {
            EXPECT_EQ(c.refused - c.holdOver, 0);
        }
    }
};

inline std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

} // namespace ServerBehaviours
