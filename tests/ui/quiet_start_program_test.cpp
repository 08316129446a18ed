// What the client writes to its console from its start through some seconds of the live
// map: nothing but the two lines its start-up is to write. The noise it once wrote at every
// start stays away: an X error from a loading dialog closed before the X server showed it,
// the update check's empty list, the background picture's bare path, warnings for a grid
// without crossings, and a broker consumer retrying every second a broker the login did not
// name (the site names none).
#include "ProgramOnXvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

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
