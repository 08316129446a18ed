// The client program's resident memory and CPU on a large site: the simulator (in this
// process) plays 10 grid maps of 200 x 200 cells and 5,000 robots (500 a map, one robot
// control server publishing them all, a status per robot every 500 ms); the client runs as
// a process on a virtual X server, logs in through its login window (xdotool types the
// password) and shows the first map. Printed:
//  - the baseline: the client's resident memory at its login window, before any site data;
//  - the resident memory once it holds the site (robots reported online, map shown), and
//    after a further settling time, against the aim of 300 MB;
//  - the client's CPU (user + system time over wall time, in % of one core) while it shows
//    the map of the 5,000-robot site (a picture of its window every 5 s included: the
//    pictures' announcements tell the robots counted online).
// Not a timed test: run it by hand (bin/bench_client_memory [seconds of sampling, 60 unless given]).

#include "SiteSimulator.h"
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kMaps = 10;
constexpr int kCells = 200;
constexpr int kRobotsPerMap = 500;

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
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QARVEL_PASSWORD"));
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(work.path());
    client.setProcessChannelMode(QProcess::SeparateChannels);
    client.start(QStringLiteral(QARVEL_PROGRAM_PATH),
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

    const double cpuStart = CpuSeconds(client.processId());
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
    const double cpu = (CpuSeconds(client.processId()) - cpuStart) / (sampled.elapsed() / 1000.0);
    const double settled = ResidentMb(client.processId());
    std::printf("after %d s more                                          %8.1f MB (aim: at most 300 MB: %s)\n",
                sampleSeconds, settled, settled <= 300.0 ? "met" : "NOT met");
    std::printf("held over the baseline                                 %8.1f MB\n", settled - atLogin);
    std::printf("client CPU with the map shown, 5,000-robot site         %7.1f %% of one core (over %d s)\n",
                cpu * 100.0, sampleSeconds);
    stop();
    sim.Stop();
    return 0;
}
