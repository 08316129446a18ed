// The client program's resident memory and CPU on a large site: the simulator (in this
// process) plays 10 grid maps of 200 x 200 cells and 5,000 robots (500 a map, one robot
// control server publishing them all, a status per robot every 500 ms, paths every second
// and blocked cells every 5 s); the client runs as a process on a virtual X server with its
// shipped logging configuration, logs in through its login window (xdotool types the
// password) and shows the first map. Printed:
//  - the baseline: the client's resident memory at its login window, before any site data;
//  - the resident memory once it holds the site (robots reported online, map shown), and
//    after a further settling time, against the aim of 220 MB;
//  - the client's CPU (user + system time over wall time, in % of one core) while it shows
//    the map of the 5,000-robot site (a picture of its window every 5 s included: the
//    pictures' announcements tell the robots counted online), against the aim of 20 %,
//    beside a plain SUB loop in this process that receives the same documents;
//  - the documents the simulator published while sampled and those the plain SUB received
//    (they must be equal), and whether the client logged dropping any.
// Not a timed test: run it by hand (bin/bench_client_memory [seconds of sampling, 60 unless given]).

#include "ProgramFolder.h"
#include "SimRobotServer.h"
#include "SiteSimulator.h"
#include "UnitFrame.h"
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <zmq.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kMaps = 10;
constexpr int kCells = 200;
constexpr int kRobotsPerMap = 500;
constexpr double kAimMb = 220.0;
constexpr double kAimCpuPercent = 20.0;

std::string SiteText()
{
    std::string maps;
    for (int m = 1; m <= kMaps; ++m) {
        char code[8];
        std::snprintf(code, sizeof code, "M%02d", m);
        if (!maps.empty())
            maps += ",";
        maps += std::string(R"({"code": ")") + code + R"(", "name": "Hall )" + code + R"(", "kind": "grid", "rows": )" +
                std::to_string(kCells) + R"(, "columns": )" + std::to_string(kCells) +
                R"(, "cells": "random", "leftBottomX": 1, "leftBottomY": 1, "robots": )" + std::to_string(kRobotsPerMap) +
                R"(, "chargers": [ {"x": 2, "y": 2}, {"x": 3, "y": 2} ] })";
    }
    return R"({ "seed": 5, "rates": { "tickMs": 500 },
      "users": [ { "name": "admin", "password": "admin123", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [ )" + maps + R"( ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } } })";
}

// Resident memory of a process in MB (VmRSS), -1 when it cannot be read.
double ResidentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// User + system CPU time of a process in seconds.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold blanks) start behind its ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
}

// A plain SUB loop beside the client on the robot control server's PUB: counts the published
// documents it receives and the CPU its thread takes to do so.
class CPlainSub
{
public:
    explicit CPlainSub(int pubPort) : m_sub(m_context, zmq::socket_type::sub)
    {
        m_sub.set(zmq::sockopt::linger, 0);
        m_sub.set(zmq::sockopt::subscribe, "");
        m_sub.set(zmq::sockopt::rcvtimeo, 100);
        m_sub.connect("tcp://127.0.0.1:" + std::to_string(pubPort));
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                zmq::message_t body;
                if (!m_sub.recv(body))
                    continue;
                if (UnitFrame::ReadHeader(body.data(), body.size()).type == UnitFrame::TypePublished)
                    m_received.fetch_add(1, std::memory_order_relaxed);
                timespec cpu{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                m_cpuNs.store(static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec, std::memory_order_relaxed);
            }
        });
    }
    ~CPlainSub()
    {
        m_stop = true;
        m_thread.join();
    }
    std::uint64_t Received() const { return m_received.load(std::memory_order_relaxed); }
    double CpuSeconds() const { return static_cast<double>(m_cpuNs.load(std::memory_order_relaxed)) / 1e9; }

private:
    zmq::context_t m_context{1};
    zmq::socket_t m_sub;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_received{0};
    std::atomic<long long> m_cpuNs{0};
    std::thread m_thread;
};

struct DeliveryCounts
{
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    bool quiet = false;
};

// Both counts at a moment when nothing is on the way: neither count moved for 150 ms (the
// site publishes in bursts, a tick every 500 ms).
DeliveryCounts QuietCounts(const CSimRobotServer& server, const CPlainSub& sub)
{
    DeliveryCounts counts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::uint64_t sent = server.PublishedCount();
        const std::uint64_t received = sub.Received();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        counts = {server.PublishedCount(), sub.Received(), false};
        if (counts.sent == sent && counts.received == received) {
            counts.quiet = true;
            return counts;
        }
    }
    return counts;
}

QString XdoTool(const QString& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

} // namespace

int main(int argc, char** argv)
{
    // The client runs from a folder of its own holding the build's programs, with English
    // settings: the login window is found by its title.
    const int ranElsewhere = ProgramFolder::RunInFolderOfItsOwn(argc, argv);
    if (ranElsewhere >= 0)
        return ranElsewhere;
    QCoreApplication app(argc, argv);
    const int sampleSeconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;

    CVirtualDisplay display;
    if (display.display.isEmpty()) {
        std::fprintf(stderr, "%s\n", display.error.c_str());
        return 1;
    }
    SimScenario scenario;
    std::string error;
    if (!scenario.Load(SiteText(), error)) {
        std::fprintf(stderr, "scenario: %s\n", error.c_str());
        return 1;
    }
    CSiteSimulator sim(scenario);
    if (!sim.Start(SimPorts())) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    std::printf("site: %d maps of %d x %d cells, %zu robots, a status per robot every %d ms\n", kMaps, kCells, kCells,
                sim.Scenario().vecRobots.size(), sim.Scenario().rates.iTickMs);

    QTemporaryDir work;
    if (!ProgramFolder::WriteSettings(ProgramFolder::English, work.filePath(QStringLiteral("records")).toStdString())) {
        std::fprintf(stderr, "the client's settings could not be written\n");
        return 1;
    }
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QARVEL_PASSWORD"));
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(work.path());
    client.setProcessChannelMode(QProcess::SeparateChannels);
    client.start(QString::fromStdString(ProgramFolder::ProgramPath("Qarvel")),
                 {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                  QString::number(sim.Ports().iWeb), QStringLiteral("--user"), QStringLiteral("admin"),
                  QStringLiteral("--platform-type"), QStringLiteral("2"), QStringLiteral("--screenshots"),
                  work.filePath(QStringLiteral("shots")), QStringLiteral("--screenshot-every"), QStringLiteral("5"),
                  QStringLiteral("--report-state")});
    if (!client.waitForStarted(10000)) {
        std::fprintf(stderr, "the client did not start\n");
        return 1;
    }
    auto stop = [&client] {
        client.kill();
        client.waitForFinished(5000);
    };

    QString window;
    QElapsedTimer waited;
    waited.start();
    while (window.isEmpty() && waited.elapsed() < 60000 && client.state() == QProcess::Running) {
        window = XdoTool(display.display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                           QStringLiteral("^Login")})
                     .split('\n')
                     .last();
        if (window.isEmpty())
            QThread::msleep(200);
    }
    if (window.isEmpty()) {
        std::fprintf(stderr, "no login window\n");
        stop();
        return 1;
    }
    QThread::msleep(1000);
    const double atLogin = ResidentMb(client.processId());
    std::printf("baseline: resident memory at the login window          %8.1f MB\n", atLogin);
    XdoTool(display.display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QThread::msleep(300);
    XdoTool(display.display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("admin123")});
    XdoTool(display.display, {QStringLiteral("key"), QStringLiteral("Return")});

    // The main window announces its pictures with the robots it counts online.
    int online = 0;
    waited.restart();
    while (online < kRobotsPerMap * 9 / 10 && waited.elapsed() < 180000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        while (client.canReadLine()) {
            const QList<QByteArray> parts = client.readLine().trimmed().split(' ');
            const int at = parts.indexOf("online");
            if (at > 0)
                online = parts.value(at + 1).toInt();
        }
    }
    if (online < kRobotsPerMap * 9 / 10) {
        std::fprintf(stderr, "the robots never showed online (%d): %s\n", online,
                     client.readAllStandardError().right(2000).constData());
        stop();
        return 1;
    }
    const double loaded = ResidentMb(client.processId());
    std::printf("site held, map shown (%d robots counted online, %.0f s) %8.1f MB\n", online, waited.elapsed() / 1000.0,
                loaded);

    // Every published document must arrive: the plain SUB beside the client counts them,
    // and the client would log any it dropped from its own queue.
    CPlainSub plain(sim.Robots().PubPort());
    waited.restart();
    while (plain.Received() == 0 && waited.elapsed() < 10000)
        QThread::msleep(50);
    const DeliveryCounts first = QuietCounts(sim.Robots(), plain);

    const double cpuStart = CpuSeconds(client.processId());
    const double plainCpuStart = plain.CpuSeconds();
    QElapsedTimer sampled;
    sampled.start();
    qint64 nextReport = 10000;
    while (sampled.elapsed() < sampleSeconds * 1000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        client.readAll();
        if (sampled.elapsed() >= nextReport) {
            std::printf("  after %3lld s: resident memory                       %8.1f MB\n", nextReport / 1000,
                        ResidentMb(client.processId()));
            std::fflush(stdout);
            nextReport += 10000;
        }
    }
    const double seconds = sampled.elapsed() / 1000.0;
    const double cpu = (CpuSeconds(client.processId()) - cpuStart) / seconds;
    const double plainCpu = (plain.CpuSeconds() - plainCpuStart) / seconds;
    const double settled = ResidentMb(client.processId());
    const bool running = client.state() == QProcess::Running;
    const DeliveryCounts last = QuietCounts(sim.Robots(), plain);
    const std::uint64_t sent = last.sent - first.sent;
    const std::uint64_t received = last.received - first.received;
    const QByteArray clientErrors = client.readAllStandardError();
    const bool clientDropped = clientErrors.contains("published message queue full");

    std::printf("after %d s more                                          %8.1f MB (aim: at most %.0f MB: %s)\n",
                sampleSeconds, settled, kAimMb, settled <= kAimMb ? "met" : "NOT met");
    std::printf("held over the baseline                                 %8.1f MB\n", settled - atLogin);
    std::printf("client CPU with the map shown, 5,000-robot site         %7.1f %% of one core (over %.0f s; aim: at most "
                "%.0f %%: %s)\n",
                cpu * 100.0, seconds, kAimCpuPercent, cpu * 100.0 <= kAimCpuPercent ? "met" : "NOT met");
    std::printf("baseline: a plain SUB loop receiving the same documents %7.1f %% of one core\n", plainCpu * 100.0);
    std::printf("documents published while sampled %llu (%.0f a second), received by the plain SUB %llu: %s; "
                "the client logged %s\n",
                static_cast<unsigned long long>(sent), sent / seconds, static_cast<unsigned long long>(received),
                !first.quiet || !last.quiet ? "NOT counted (no quiet moment)"
                                            : received == sent ? "all delivered" : "NOT all delivered",
                clientDropped ? "DROPPING published messages" : "no dropped messages");
    if (!running)
        std::printf("the client ended while sampled: %s\n", clientErrors.right(2000).constData());
    const bool delivered = first.quiet && last.quiet && received == sent && sent > 0 && !clientDropped;
    stop();
    sim.Stop();
    return running && delivered ? 0 : 1;
}
