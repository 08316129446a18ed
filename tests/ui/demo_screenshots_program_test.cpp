// The client as scripts/run-demo starts it, for a demonstration that runs all day: a picture
// of the main window every second, only the latest few kept, and each picture's line in
// the client's log rather than on its console.
#include "ProgramOnXvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The numbers of the pictures in the folder, in order.
QList<int> PictureNumbers(const QString& folder)
{
    QList<int> numbers;
    const QRegularExpression name(QStringLiteral("\\Aqarvel-main-(\\d+)\\.png\\z"));
    for (const QString& file : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = name.match(file);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

TEST_F(ProgramOnXvfb, ADemoKeepsItsLatestPicturesAndLogsTheirLines)
{
    constexpr int kKept = 3;
    constexpr int kTaken = 8;
    const QString folder = workFolder.filePath(QStringLiteral("demo-screenshots"));
    QStringList arguments = LoginArguments();
    arguments << QStringLiteral("--screenshots") << folder << QStringLiteral("--screenshot-every")
              << QStringLiteral("1") << QStringLiteral("--screenshot-keep") << QString::number(kKept)
              << QStringLiteral("--screenshot-log");
    Start(arguments);
    ASSERT_TRUE(LogInThroughWindow(QStringLiteral("secret"))) << client.readAllStandardError().toStdString();

    // The log names each picture as it is written; wait for the eighth.
    QFile log(QString::fromStdString(ProgramFolder::ProgramPath("log/qarvel.log")));
    const QString lastName = QStringLiteral("qarvel-main-%1.png").arg(kTaken, 3, 10, QLatin1Char('0'));
    const QByteArray last = "screenshot " + QDir(folder).filePath(lastName).toUtf8();
    QByteArray console;
    bool logged = false;
    QElapsedTimer waited;
    waited.start();
    while (!logged && waited.elapsed() < 180000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        console += client.readAllStandardOutput();
        if (log.open(QIODevice::ReadOnly)) {
            logged = log.readAll().contains(last);
            log.close();
        }
    }
    ASSERT_TRUE(logged) << "the log never named " << last.toStdString() << "; the console:\n"
                        << console.toStdString() << client.readAllStandardError().toStdString();

    // The folder, at any moment, holds the latest pictures only.
    const QList<int> kept = PictureNumbers(folder);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_LE(kept.size(), kKept);
    EXPECT_GE(kept.first(), kTaken - kKept + 1);
    for (int i = 1; i < kept.size(); ++i)
        EXPECT_EQ(kept.at(i - 1) + 1, kept.at(i)) << "a gap among the kept pictures";

    console += client.readAllStandardOutput();
    EXPECT_FALSE(console.contains("screenshot ")) << "on the console:\n" << console.toStdString();
}
