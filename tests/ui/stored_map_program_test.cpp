// The client program on a virtual X server (Xvfb) against the simulator, its settings naming
// as the map shown last, on this very server, a map the server no longer lists: after the
// login the first map of the list is shown with its robots online, and the log holds a
// warning naming the lost map. The screenshots (kept under the build folder,
// "screenshots/ui-stored-map") show the first map with its robots, the bar naming it.
#include "ProgramOnXvfb.h"
#include "WaitUntil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class StoredMapProgram : public ProgramOnXvfb
{
protected:
    StoredMapProgram() : ProgramOnXvfb(TwoHallsScenarioText()) {}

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

TEST_F(StoredMapProgram, MapTheServerNoLongerListsGivesTheFirstMapAndAWarning)
{
    lastMap = {"127.0.0.1", site.WebPort(), "GONE"};
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(QStringLiteral("ui-stored-map"), {QStringLiteral("--report-state")}));

    // The first map with all its robots online, while the pictures keep coming.
    QString shown;
    QElapsedTimer waited;
    waited.start();
    while (shown.isEmpty() && waited.elapsed() < 180000 && client.state() == QProcess::Running) {
        for (const QString& shot : Screenshots(1))
            if (shot.contains(QStringLiteral(" map A1 online 8 ")))
                shown = shot;
    }
    EXPECT_FALSE(shown.isEmpty()) << "the first map and its robots never showed; the console:\n"
                                  << client.readAllStandardError().toStdString();
    EXPECT_TRUE(WaitUntil([] { return !LogLinesWith({QStringLiteral("WARN"), QStringLiteral("GONE")}).isEmpty(); },
                          60000))
        << "no warning names the lost map";
    EXPECT_GE(Screenshots(3).size(), 3);
    EXPECT_EQ(QProcess::Running, client.state());
}

} // namespace
