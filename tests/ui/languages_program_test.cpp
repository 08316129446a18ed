// The client program in each interface language (Simplified Chinese, Traditional Chinese,
// English) on a virtual X server against the simulator, with the translations the build
// installs beside it: the login window and the main window carry the language's titles, and
// the main window is kept with each side tab shown, as screenshots under the build folder
// ("screenshots/ui-languages/<zh_cn|zh_tw|en>-<tab>.png"), for the eye: the Chinese texts
// must be drawn and fit.
#include "ProgramOnXvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct LanguageCase
{
    int language;
    const char* folder;
    const char* clientTitle;   // the program's display name, the main window's title
};

void PrintTo(const LanguageCase& row, std::ostream* out)
{
    *out << row.folder;
}

const LanguageCase kLanguages[] = {
    {ProgramFolder::SimplifiedChinese, "zh_cn", "Qarvel 客户端"},
    {ProgramFolder::TraditionalChinese, "zh_tw", "Qarvel 用戶端"},
    {ProgramFolder::English, "en", "Qarvel Client"},
};

struct Shot
{
    QString path;
    QMap<QString, QRect> widgets;
};

class ProgramInEachLanguage : public ProgramOnXvfb, public ::testing::WithParamInterface<LanguageCase>
{
protected:
    // The next screenshot the program announces, with the reported widgets' places.
    Shot NextShot(int timeoutMs = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && client.state() == QProcess::Running) {
            if (!client.canReadLine())
                client.waitForReadyRead(500);
            while (client.canReadLine()) {
                const QString line = QString::fromUtf8(client.readLine()).trimmed();
                if (!line.startsWith(QLatin1String("screenshot ")))
                    continue;
                const QStringList parts = line.mid(11).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                Shot shot;
                shot.path = parts.value(0);
                for (const QString& part : parts.mid(1)) {
                    const QString name = part.section(QLatin1Char('='), 0, 0);
                    const QStringList n = part.section(QLatin1Char('='), 1).split(QLatin1Char(','));
                    if (n.size() == 4)
                        shot.widgets[name] = QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
                }
                return shot;
            }
        }
        return Shot();
    }

    // A shot taken after the one now due, so that a change made meanwhile is drawn.
    Shot SettledShot()
    {
        NextShot();
        return NextShot();
    }

    void Keep(const Shot& shot, const QString& name)
    {
        const QString kept = m_folder + QLatin1Char('/') + QString::fromLatin1(GetParam().folder) +
                             QLatin1Char('-') + name + QStringLiteral(".png");
        QFile::remove(kept);
        EXPECT_TRUE(QFile::copy(shot.path, kept)) << shot.path.toStdString();
        EXPECT_FALSE(QImage(kept).isNull()) << kept.toStdString();
    }

    void Click(const QRect& widget)
    {
        XdoTool({QStringLiteral("mousemove"), QString::number(widget.center().x()),
                 QString::number(widget.center().y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    QString m_folder;
};

TEST_P(ProgramInEachLanguage, ShowsItsTitlesAndEachSideTab)
{
    language = GetParam().language;
    m_folder = QStringLiteral(QARVEL_SCREENSHOT_DIR "/ui-languages");
    QDir().mkpath(m_folder);
    const QString shots = workFolder.filePath(QStringLiteral("shots"));
    QStringList arguments = LoginArguments();
    arguments << QStringLiteral("--screenshots") << shots << QStringLiteral("--screenshot-every") << QStringLiteral("1")
              << QStringLiteral("--report-widgets")
              << QStringLiteral("m_pWidgetMonitor,m_pWidgetControl,m_pWidgetDashboard");
    Start(arguments);
    // The login window is found by its title in the language.
    ASSERT_TRUE(LogInThroughWindow(QStringLiteral("secret")))
        << "no login window titled " << LoginTitle().toStdString() << ": "
        << client.readAllStandardError().toStdString();

    Shot shot = NextShot(90000);
    ASSERT_FALSE(shot.path.isEmpty()) << "the main window never showed: " << client.readAllStandardError().toStdString();
    // The window may be drawn before the server has its title; it is looked for until then.
    const QString title = QString::fromUtf8(GetParam().clientTitle);
    QString titled;
    QElapsedTimer waited;
    waited.start();
    while (titled.isEmpty() && waited.elapsed() < 120000) {
        titled = WindowTitled(title);
        if (titled.isEmpty())
            QThread::msleep(200);
    }
    EXPECT_FALSE(titled.isEmpty()) << "no window titled " << title.toStdString();

    // Let the robots arrive on the map before the first picture is kept.
    for (int i = 0; i < 3; ++i)
        shot = NextShot();
    ASSERT_TRUE(shot.widgets.contains(QStringLiteral("m_pWidgetControl"))) << "the side tabs are not shown";
    Keep(shot, QStringLiteral("monitor"));
    const QMap<QString, QRect> tabs = shot.widgets;
    Click(tabs.value(QStringLiteral("m_pWidgetControl")));
    Keep(SettledShot(), QStringLiteral("control"));
    Click(tabs.value(QStringLiteral("m_pWidgetDashboard")));
    Keep(SettledShot(), QStringLiteral("dashboard"));
    EXPECT_EQ(QProcess::Running, client.state()) << client.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramInEachLanguage, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.folder);
                         });

} // namespace
