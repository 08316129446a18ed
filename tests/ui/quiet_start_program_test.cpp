// What the client writes to its console from its start through some seconds of the live
// map, or until it is asked to close during its start-up: nothing but the two lines its
// start-up is to write. The noise it once wrote at every
// start stays away: an X error from a loading dialog closed before the X server showed it,
// the update check's empty list, the background picture's bare path, warnings for a grid
// without crossings, and a broker consumer retrying every second a broker the login did not
// name (the site names none).
#include "ProgramOnXvfb.h"
#include "WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

TEST_F(ProgramOnXvfb, StartLoginAndLiveMapWriteNoNoiseToTheConsole)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(QStringLiteral("ui-quiet-start"), {QStringLiteral("--report-state")}));

    // Pictures of the live map, its robots online: five of them, a second apart, so that a
    // failure retried every second would have been written meanwhile.
    const QRegularExpression liveMap(QStringLiteral(" map A1 online [1-9]"));
    int live = 0;
    QByteArray errors;
    QElapsedTimer waited;
    waited.start();
    while (live < 5 && waited.elapsed() < 180000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        errors += client.readAllStandardError();
        for (const QByteArray& line : client.readAllStandardOutput().split('\n'))
            if (line.startsWith("screenshot ") && liveMap.match(QString::fromUtf8(line)).hasMatch())
                ++live;
    }
    errors += client.readAllStandardError();
    ASSERT_GE(live, 5) << "the live map did not come; the console:\n" << errors.toStdString();

    const QStringList expected = {QStringLiteral("------ LoadSkin = Lavendra Success"),
                                  QStringLiteral("------ LoadStyle = QarvelStyle Success")};
    for (const QString& line : QString::fromUtf8(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(expected.contains(line.trimmed())) << "on the console: " << line.toStdString();
}

namespace {

// The client's log from `offset` on (its own folder's log/qarvel.log).
QStringList LogLinesFrom(qint64 offset)
{
    QFile log(QDir(QString::fromStdString(ProgramFolder::Folder())).filePath(QStringLiteral("log/qarvel.log")));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(std::min(offset, log.size())))
        return QStringList();
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

qint64 LogSize()
{
    return QFileInfo(QDir(QString::fromStdString(ProgramFolder::Folder())).filePath(QStringLiteral("log/qarvel.log")))
        .size();
}

// What the client wrote to its console since the last look, both channels (the log's console
// appender writes to standard output), without the announcements of its pictures.
QStringList ConsoleLines(QProcess& client)
{
    QStringList lines;
    for (const QByteArray& text : {client.readAllStandardOutput(), client.readAllStandardError()})
        for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QStringLiteral("screenshot ")))
                lines << line.trimmed();
    return lines;
}

} // namespace

// Asked to close (SIGTERM: the demo's Ctrl-C) during its start-up, while the site holds the
// answer to a call of the start-up's load back: the close cuts that call and the load's later
// calls find the web service ended. Calls the program itself ended are no fault: nothing but
// the start-up's two lines reaches the console, the log holds no error, and it tells at INFO
// that the call was cut. A call the site really fails still writes its error to the console.
TEST_F(ProgramOnXvfb, ClosedDuringTheStartUpItWritesNoErrorForTheCallsItCut)
{
    const CSimRequestLog& requests = site.sim->RequestLog();
    const qint64 logStart = LogSize();
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(QStringLiteral("ui-close-during-start")));
    // The site holds its answers once the login is answered (the client asks something after
    // it); the next web-service call of the start-up waits for its answer.
    const auto firstFrom = [&requests](size_t from, const std::function<bool(const SimRequest&)>& wanted) {
        const std::vector<SimRequest> all = requests.Snapshot();
        for (size_t i = from; i < all.size(); ++i)
            if (wanted(all[i]))
                return i;
        return size_t(-1);
    };
    const auto isLogin = [](const SimRequest& r) { return r.strName.rfind("Login", 0) == 0; };
    const auto any = [](const SimRequest&) { return true; };
    const auto webCall = [](const SimRequest& r) { return r.strServer == "web"; };
    size_t login = size_t(-1);
    ASSERT_TRUE(WaitUntil([&] { return (login = firstFrom(0, isLogin)) != size_t(-1); }, 180000))
        << "no login reached the site";
    ASSERT_TRUE(WaitUntil([&] { return firstFrom(login + 1, any) != size_t(-1); }, 180000)) << "nothing after the login";
    site.sim->SetAnswerDelay(600000);
    const size_t holding = requests.Snapshot().size();
    size_t held = size_t(-1);
    ASSERT_TRUE(WaitUntil([&] { return (held = firstFrom(holding, webCall)) != size_t(-1); }, 180000))
        << "no web-service call after the login";
    const std::string heldName = requests.Snapshot().at(held).strName;

    client.terminate();   // SIGTERM
    const bool finished = client.waitForFinished(90000);
    site.sim->SetAnswerDelay(0);
    ASSERT_TRUE(finished) << "the client did not end";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);

    const QStringList expected = {QStringLiteral("------ LoadSkin = Lavendra Success"),
                                  QStringLiteral("------ LoadStyle = QarvelStyle Success")};
    for (const QString& line : ConsoleLines(client))
        EXPECT_TRUE(expected.contains(line)) << "on the console: " << line.toStdString();
    const QStringList log = LogLinesFrom(logStart);
    bool cutTold = false;
    const QRegularExpression fault(QStringLiteral(" (ERROR|WARN) "));
    for (const QString& line : log) {
        const bool isFault = line.contains(fault);
        EXPECT_FALSE(isFault) << "in the log: " << line.toStdString();
        cutTold = cutTold || (line.contains(QLatin1String(" INFO ")) && line.contains(QLatin1String("cut, the layer ends")));
    }
    EXPECT_TRUE(cutTold) << "the log does not tell that the call " << heldName << " was cut";
}

TEST_F(ProgramOnXvfb, AStartUpCallTheSiteFailsWritesItsErrorToTheConsole)
{
    site.sim->Web().SetFailure("GetAllSubTasks", 7, "Refused by the site");
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(QStringLiteral("ui-start-call-failed")));
    const QRegularExpression error(QStringLiteral(" ERROR .*GetWebEcsTaskInfo Error"));
    QStringList console;
    EXPECT_TRUE(WaitUntil(
        [&] {
            client.waitForReadyRead(100);
            console << ConsoleLines(client);
            return !console.filter(error).isEmpty() || client.state() != QProcess::Running;
        },
        180000));
    EXPECT_FALSE(console.filter(error).isEmpty()) << "on the console:\n" << console.join(QLatin1Char('\n')).toStdString();
}
