// The client program on a virtual X server (Xvfb) against the simulator, its settings naming
// as the map shown last, on this very server, a map the server no longer lists: after the
// login the first map of the list is shown, its robot control server is subscribed to, and
// the log holds a warning naming the lost map. The screenshots (kept under the build folder,
// "screenshots/ui-stored-map") show the first map with its robots, the bar naming it.
#include "ProgramOnXvfb.h"
#include "SimRequestLog.h"
#include "WaitUntil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char* LostMapScenario()
{
    return R"({
      "seed": 17,
      "serverPerMap": true,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 12, "columns": 16, "leftBottomX": 1, "leftBottomY": 1, "robots": 8,
          "cells": "random" },
        { "code": "B2", "name": "Annex", "rows": 8, "columns": 10, "leftBottomX": 1, "leftBottomY": 1, "robots": 3 }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

class StoredMapProgram : public ProgramOnXvfb
{
protected:
    StoredMapProgram() : ProgramOnXvfb(LostMapScenario()) {}

    // The lines of the client's log file that hold every one of the texts.
    static QStringList LogLinesWith(const QStringList& texts)
    {
        QFile file(QString::fromStdString(ProgramFolder::ProgramPath("log/qarvel.log")));
        QStringList found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return text.contains(t); }))
                found << text;
        }
        return found;
    }
};

} // namespace

TEST_F(StoredMapProgram, MapTheServerNoLongerListsGivesTheFirstMapAndAWarning)
{
    lastMap = {"127.0.0.1", site.WebPort(), "GONE"};
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/ui-stored-map");
    QDir(folder).removeRecursively();
    QStringList arguments = LoginArguments();
    arguments << QStringLiteral("--screenshots") << folder << QStringLiteral("--screenshot-every")
              << QStringLiteral("1");
    Start(arguments);
    ASSERT_TRUE(LogInThroughWindow(QStringLiteral("secret"))) << client.readAllStandardError().toStdString();

    // The simulator's first map keeps the plain server name.
    EXPECT_TRUE(site.sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "zor" && r.strName == "REGISTER"; }, 120000))
        << "the client never subscribed to the first map's server";
    EXPECT_TRUE(WaitUntil([] { return !LogLinesWith({QStringLiteral("WARN"), QStringLiteral("GONE")}).isEmpty(); },
                          60000))
        << "no warning names the lost map";
    // Pictures of the first map with its robots, for a look.
    const QStringList shots = Screenshots(4);
    EXPECT_GE(shots.size(), 4) << client.readAllStandardError().toStdString();
    EXPECT_EQ(QProcess::Running, client.state());
}
