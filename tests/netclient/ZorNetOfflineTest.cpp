// The ZeroMQ transport's offline notice while its server is away: a server that is down
// when the handle starts and one that goes away for 20 s each give the notice about every
// five seconds, and the handle registers again once the server is back.

#include "NetTestSupport.h"
#include "RestartTrial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace RestartTrial;

// Everything the callback receives, with the moment it came.
class TimedTexts
{
public:
    // The user pointer must be the TimedTexts itself. Each delivery is stored with its arrival
    // time under the mutex, and every waiter is woken.
    static void Callback(const char* data, int length, int, void* user)
    {
        auto* self = static_cast<TimedTexts*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_items.emplace_back(std::string(data, static_cast<std::size_t>(length)), Clock::now());
        self->m_changed.notify_all();
    }

    // The predicate is rechecked on each notify and counts only exact matches of text. Returns
    // false if fewer than count have arrived when the timeout ends.
    bool WaitForCount(const std::string& text, std::size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return TimesLocked(text).size() >= count; });
    }

    bool WaitFor(const std::string& text, int timeoutMs) { return WaitForCount(text, 1, timeoutMs); }

    std::vector<Clock::time_point> Times(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return TimesLocked(text);
    }

private:
    // The caller must hold m_mutex. Times come back in arrival order, which CheckGaps relies on.
    std::vector<Clock::time_point> TimesLocked(const std::string& text) const
    {
        std::vector<Clock::time_point> times;
        for (const auto& item : m_items)
            if (item.first == text)
                times.push_back(item.second);
        return times;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<std::string, Clock::time_point>> m_items;
};

// A Unit backed by a real library handle. It cannot send requests, and it calls Fini on
// destruction if the handle is still set.
class LibraryHandle : public Unit
{
public:
    ~LibraryHandle() override
    {
        if (handle)
            ZOR_NET_Fini(&handle);
    }
    bool Start(int ctrlPort, int pubPort, const std::string& identity) override
    {
        ZOR_NET_PARAM param = MakeZmqParam(identity, ctrlPort, pubPort, &TimedTexts::Callback, &texts);
        // Taken just before Init. For DownAtStart this is the moment the server counts as away.
        started = Clock::now();
        return ZOR_NET_Init(&param, &handle) == 0;
    }
    bool WaitDelivered(const std::string& text, int timeoutMs) override { return texts.WaitFor(text, timeoutMs); }
    int Delivered(const std::string& text) override { return static_cast<int>(texts.Times(text).size()); }
    bool CanRequest() const override { return false; }
    bool SendRequest(const std::string&) override { return false; }

    ZOR_NET_HANDLE handle = nullptr;
    TimedTexts texts;
    Clock::time_point started;
};

// The exact text the callback must receive for an absent server, naming its control endpoint.
std::string Notice(int ctrlPort)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitOffline>" + TrialServer::Endpoint(ctrlPort) +
           "</UnitOffline>";
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// "About every five seconds": generous bounds, so a loaded machine passes.
constexpr double kShortestGap = 3.5;
// With three notices and gaps of up to 9 s, all of them arrive within 27 s, which fits the 30 s
// wait below.
constexpr double kLongestGap = 9.0;
constexpr std::size_t kNotices = 3;

std::string CheckGaps(Clock::time_point from, const std::vector<Clock::time_point>& times)
{
    std::string failure;
    Clock::time_point previous = from;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double gap = Seconds(times[i] - previous);
        if (gap < kShortestGap || gap > kLongestGap)
            failure += "notice " + std::to_string(i + 1) + " came " + std::to_string(gap) + " s after the " +
                       (i == 0 ? std::string("server went away") : "notice before") + "; ";
        previous = times[i];
    }
    return failure;
}

enum class Absence { DownAtStart, Outage20s };

// Empty when the case passed, else what went wrong.
std::string RunAbsence(Absence absence, int index)
{
    // Each run gets its own ports, so the two cases can run side by side.
    const TrialPorts ports;
    if (!ports.Ok())
        return kNoFreePorts;
    const std::string identity = "unit-offline-" + std::to_string(index);
    const std::string notice = Notice(ports.Ctrl());
    // The server object exists in both cases, but DownAtStart never starts it before the handle
    // starts.
    auto server = std::make_unique<TrialServer>(ports.Ctrl(), ports.Pub());
    LibraryHandle unit;
    int pings = 0;
    std::string failure;
    Clock::time_point away;

    if (absence == Absence::DownAtStart) {
        if (!unit.Start(ports.Ctrl(), ports.Pub(), identity))
            return "the handle did not start without its server";
        away = unit.started;
    } else {
        if (!server->Start())
            return "the server did not bind";
        if (!unit.Start(ports.Ctrl(), ports.Pub(), identity))
            return "the handle did not start";
        // The unit must be registered and reached within 10 s before the crash, so the notices
        // that follow belong to the outage.
        if (!RegisteredAndReached(*server, unit, identity, pings, Clock::now() + std::chrono::seconds(10), failure))
            return "before the outage: " + failure;
        server->Crash();
        away = Clock::now();
    }

    // The 30 s limit covers three gaps of the longest allowed 9 s.
    if (!unit.texts.WaitForCount(notice, kNotices, 30000))
        return std::to_string(unit.texts.Times(notice).size()) + " offline notice(s) within 30 s, " +
               std::to_string(kNotices) + " expected";
    // The outage lasts at least 20 s; the server then comes back on the same ports.
    if (absence == Absence::Outage20s)
        std::this_thread::sleep_until(away + std::chrono::seconds(20));
    // Read after the 20 s sleep, so an outage may add a fourth notice. Every notice read here has
    // its gap checked.
    const std::vector<Clock::time_point> times = unit.texts.Times(notice);
    failure = CheckGaps(away, times);
    // Builds a readable list of gaps for the printout only; the verdict comes from CheckGaps.
    std::string gaps;
    Clock::time_point previous = away;
    for (const Clock::time_point& at : times) {
        char gap[32];
        std::snprintf(gap, sizeof gap, "%s%.2f s", gaps.empty() ? "" : ", ",
                      Seconds(at - previous));
        gaps += gap;
        previous = at;
    }
    std::printf("%s: %zu notices, %s apart\n", absence == Absence::DownAtStart ? "down at start" : "20 s outage",
                times.size(), gaps.c_str());

    // A fresh server on the same ports stands in for the returning one.
    server = std::make_unique<TrialServer>(ports.Ctrl(), ports.Pub());
    if (!server->Start())
        return failure + "the server did not bind again";
    std::string late;
    // The unit must register with the returned server within 10 s. pings carries over from the
    // first call.
    if (!RegisteredAndReached(*server, unit, identity, pings, Clock::now() + std::chrono::seconds(10), late))
        failure += "once the server was there: " + late;
    return failure;
}

} // namespace

// Both cases run at once on their own threads. Each writes only its own failures slot, and the
// EXPECTs run on the test thread after every join.
TEST(ZorNetOffline, NoticeAboutEveryFiveSecondsWhileTheServerIsAway)
{
    const std::vector<std::pair<Absence, const char*>> cases = {
        {Absence::DownAtStart, "server down at start"},
        {Absence::Outage20s, "server away for 20 s"},
    };
    std::vector<std::string> failures(cases.size());
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < cases.size(); ++i)
        runs.emplace_back([&, i] { failures[i] = RunAbsence(cases[i].first, static_cast<int>(i)); });
    for (auto& run : runs)
        run.join();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(failures[i], "") << cases[i].second;
}
