// The player's start-up pieces: the screen test, tooltip wrapping, the choice of translation
// files (and the shipped ones reaching a window), the skin search and the F1/Escape key
// filter; and the program itself on a virtual display, with no server anywhere.

#include "Tovrel/UI/Application/Application.h"
#include "Tovrel/UI/Application/ApplicationNativeEventFilter.h"
#include "Shell/ApplicationEvents.h"
#include "Shell/ScreenSize.h"
#include "Shell/SkinLoader.h"
#include "Tovrel/UI/MainWindow/WindowTitle.h"
#include "toolkit/Button/ToolButton.h"
#include "LogCapture.h"
#include "ProgramFolder.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>
#include <vector>

#include <stdexcept>

// The cases pin the limit at 1366 wide and 768 high, where one pixel less in either fails. Two
// screens pass together although the first alone is narrower than 1366, and an empty list never
// passes.
TEST(PlayerStartup, ScreenSizesThatPassAndThatAsk)
{
    struct Case
    {
        QList<QRect> screens;
        bool large;
    };
    for (const Case& c : {Case{{QRect(0, 0, 1366, 768)}, true}, Case{{QRect(0, 0, 1365, 1080)}, false},
                          Case{{QRect(0, 0, 1280, 1024), QRect(1280, 0, 800, 600)}, true},
                          Case{{QRect(0, 0, 1920, 767)}, false}, Case{{}, false}}) {
        // The first screen's width, or 0 for no screens, is printed so a failure shows which case
        // it was.
        EXPECT_EQ(c.large, Qarvel::ScreensLargeEnough(c.screens))
            << (c.screens.isEmpty() ? 0 : c.screens[0].width());
    }
}

// WrapText changes the text in place. A text narrower than the width comes back unchanged.
TEST(PlayerStartup, TooltipsBreakIntoLinesOfTheWidth)
{
    const QFont font = QApplication::font();
    QString shortText = QStringLiteral("short");
    Tovrel::CApplication::WrapText(shortText, font, 540);
    EXPECT_EQ(QStringLiteral("short"), shortText);

    // A single run of 1000 characters with no spaces, so every break must fall inside the word.
    const QString original(1000, QLatin1Char('w'));
    QString text = original;
    Tovrel::CApplication::WrapText(text, font, 540);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 1);
    // Joining the lines gives back the original, so the wrapping only inserts newlines and drops
    // nothing.
    EXPECT_EQ(original, lines.join(QString()));
    const QFontMetrics metrics(font);
    // The last line is left out because it holds the remainder and may be shorter. Each other line
    // reaches 540 but is under 540 without its last character, so a line breaks right after the
    // character that reaches the width.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GE(metrics.horizontalAdvance(lines[i]), 540);
        EXPECT_LT(metrics.horizontalAdvance(lines[i].left(lines[i].size() - 1)), 540);
    }
}

// The files are created empty because only their names and folders matter to the choice.
TEST(PlayerStartup, TranslationsOfTheLanguageWithoutTheClientsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("translations/zh_tw")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("translations/en")));
    for (const QString& name : {QStringLiteral("translations/zh_tw/Tovrel_zh_tw.qm"),
                                QStringLiteral("translations/zh_tw/QarvelGUIToolKit_zh_tw.qm"),
                                QStringLiteral("translations/zh_tw/Qarvel_zh_tw.qm"),
                                QStringLiteral("translations/en/Qarvel_en.qm"), QStringLiteral("translations/top.qm")}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString folder;
    // Language 1 chooses the zh_tw folder. Every file there but Qarvel_zh_tw.qm is returned, and
    // the folder comes back through the pointer. The list is sorted because its order is not what
    // is tested.
    QStringList names = Tovrel::CApplication::TranslationFiles(dir.path(), 1, &folder);
    names.sort();
    EXPECT_EQ((QStringList{QStringLiteral("QarvelGUIToolKit_zh_tw.qm"), QStringLiteral("Tovrel_zh_tw.qm")}), names);
    EXPECT_EQ(dir.filePath(QStringLiteral("translations/zh_tw")), folder);
    // Whichever folder language 2 picks, no file of it qualifies here.
    EXPECT_TRUE(Tovrel::CApplication::TranslationFiles(dir.path(), 2, &folder).isEmpty());

    LogCapture log;
    // An unknown language logs the message and falls back to the .qm files directly under
    // translations.
    EXPECT_EQ(QStringList{QStringLiteral("top.qm")}, Tovrel::CApplication::TranslationFiles(dir.path(), 7, &folder));
    EXPECT_TRUE(log.Contains("not find language setup param!"));
}

// Both programs deliver events through one notify: an exception escaping an event handler
// is logged with what it was and where it escaped (receiver and event), the event counts as
// not handled, and the program goes on delivering.
TEST(PlayerStartup, EscapedExceptionIsLoggedWithTheReceiverAndTheEvent)
{
    // A std::runtime_error is thrown for User and an int for User + 1; any other event is counted
    // and passed on.
    class Thrower : public QObject
    {
    protected:
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw std::runtime_error("recording file vanished");
            if (e->type() == QEvent::Type(QEvent::User + 1))
                throw 42;
            ++delivered;
            return QObject::event(e);
        }

    public:
        int delivered = 0;
    };
    Thrower thrower;
    thrower.setObjectName(QStringLiteral("m_pReplayTimer"));
    // DeliverEvent wraps the real notify, so exceptions escape from the handler into it exactly as
    // in the programs.
    auto deliver = [&thrower](QEvent& e) {
        return Qarvel::DeliverEvent("Tovrel", &thrower, &e, [&] { return qApp->notify(&thrower, &e); });
    };
    LogCapture log;
    QEvent first(QEvent::User);
    EXPECT_FALSE(deliver(first));
    QEvent second(QEvent::Type(QEvent::User + 1));
    // Even a thrown value that is not an exception is caught, and the event still counts as not
    // handled.
    EXPECT_FALSE(deliver(second));
    QEvent later(QEvent::DynamicPropertyChange);
    // This event comes after both throws; its being counted shows delivery goes on.
    deliver(later);
    EXPECT_EQ(1, thrower.delivered);
    EXPECT_TRUE(log.Contains("recording file vanished"));
    // The object name appears once for each escaped exception.
    EXPECT_EQ(2, log.Count("m_pReplayTimer"));
    // 1000 and 1001 are the numeric types of QEvent::User and the next one, logged as the event.
    EXPECT_TRUE(log.Contains("(1000)"));
    EXPECT_TRUE(log.Contains("(1001)"));
    EXPECT_TRUE(log.Contains("not a standard exception"));
}

TEST(PlayerStartup, NoSkinInAFolderOfOtherFiles)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a plug-in");
    file.close();
    // Both a named skin and an empty name give nullptr when the folder has no plug-in.
    EXPECT_EQ(nullptr, Qarvel::LoadSkinPlugin(QStringLiteral("Lavendra"), dir.path()));
    EXPECT_EQ(nullptr, Qarvel::LoadSkinPlugin(QString(), dir.path()));
}

TEST(PlayerStartup, FunctionKeysBecomeSignalsAndReachNoWidget)
{
    Tovrel::CApplicationNativeEventFilter* filter = Tovrel::CApplicationNativeEventFilter::CreateInstance(qApp);
    qApp->installEventFilter(filter);
    QSignalSpy f1(filter, &Tovrel::CApplicationNativeEventFilter::SignalF1KeyDown);
    QSignalSpy escape(filter, &Tovrel::CApplicationNativeEventFilter::SignalESCAPEKeyDown);
    QLineEdit edit;
    QKeyEvent pressF1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent returns true because the filter takes the F1 press, and it emits the signal once.
    EXPECT_TRUE(QApplication::sendEvent(&edit, &pressF1));
    EXPECT_EQ(1, f1.count());
    QKeyEvent releaseF1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&edit, &releaseF1);
    // A release does not emit again.
    EXPECT_EQ(1, f1.count());
    QKeyEvent pressEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&edit, &pressEscape);
    EXPECT_EQ(1, escape.count());
    QKeyEvent pressA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&edit, &pressA);
    // Other keys pass the filter and still reach the line edit.
    EXPECT_EQ(QStringLiteral("a"), edit.text());
    // The filter is removed from the application before the instance is deleted, so later tests
    // run without it.
    qApp->removeEventFilter(filter);
    Tovrel::CApplicationNativeEventFilter::DeleteInstance();
}

#ifdef TOVREL_PROGRAM_NAME
// The player starts on its own (no server, no login), shows its main window on a large
// enough screen and keeps running until it is ended.
TEST(PlayerProgram, StartsWithoutAServerAndShowsItsWindow)
{
    CVirtualDisplay display;
    // Without a virtual display the test is skipped with the display's error.
    if (display.display.isEmpty())
        GTEST_SKIP() << display.error;
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.display);
    // The X platform is forced so the player opens on the virtual display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    player.setProcessEnvironment(env);
    // The merged output is what the failure message prints.
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME)), QStringList());
    ASSERT_TRUE(player.waitForStarted(10000));
    bool shown = false;
    // The window search is tried up to 300 times, 200 ms apart and each limited to 5 s, and it
    // stops early if the player exits.
    for (int i = 0; i < 300 && !shown && player.state() == QProcess::Running; ++i) {
        shown = !display
                     .Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QStringLiteral("Tovrel")},
                          5000)
                     .isEmpty();
        if (!shown)
            QThread::msleep(200);
    }
    EXPECT_TRUE(shown) << player.readAll().toStdString();
    // The player must still be running, not merely have shown a window and exited.
    EXPECT_EQ(QProcess::Running, player.state());
    player.terminate();
    // If the player ignores terminate for 5 s, it is killed so no process outlives the test.
    if (!player.waitForFinished(5000)) {
        player.kill();
        player.waitForFinished(5000);
    }
}
#endif

// The files the build installs, chosen as the player chooses them: its own texts and the
// toolkit's in the language, the title bar's included, and none of the client's.
TEST(PlayerStartup, ShippedTranslationsOfTheLanguageReachItsWindows)
{
    QString folder;
    // The installed files sit beside the test program, and language 1 is the same zh_tw choice as
    // above.
    QStringList names = Tovrel::CApplication::TranslationFiles(QCoreApplication::applicationDirPath(), 1, &folder);
    names.sort();
    ASSERT_EQ((QStringList{QStringLiteral("QarvelGUIToolKit_zh_tw.qm"), QStringLiteral("Tovrel_zh_tw.qm")}), names);
    std::vector<std::unique_ptr<QTranslator>> translators;
    for (const QString& name : names) {
        translators.push_back(std::make_unique<QTranslator>());
        // Each file is loaded from the folder TranslationFiles returned and installed before any
        // window is built.
        ASSERT_TRUE(translators.back()->load(name, folder));
        QCoreApplication::installTranslator(translators.back().get());
    }
    {
        // The title bar is created only after the translators are in, and its buttons are found by
        // object name.
        Tovrel::CWindowTitle title;
        auto* close = title.findChild<QarvelGUIToolKit::CToolButton*>(QStringLiteral("m_pBtnClose"));
        ASSERT_NE(nullptr, close);
        EXPECT_EQ(QStringLiteral("關閉"), close->toolTip());
        auto* size = title.findChild<QarvelGUIToolKit::CToolButton*>(QStringLiteral("m_pBtnSize"));
        ASSERT_NE(nullptr, size);
        EXPECT_EQ(QStringLiteral("最大化"), size->toolTip());
    }
    EXPECT_EQ(QStringLiteral("開啟檔案"), QCoreApplication::translate("Tovrel::CMainWindow", "Open File"));
    EXPECT_EQ(QStringLiteral("確定"), QCoreApplication::translate("BaseDialogBottomUi", "Confirm"));
    // Monitor stays in English because the client's own file is left out of the choice.
    EXPECT_EQ(QStringLiteral("Monitor"), QCoreApplication::translate("Qarvel::CTabWidget", "Monitor"));
    // The translators are taken out of the application before the vector destroys them.
    for (const auto& translator : translators)
        QCoreApplication::removeTranslator(translator.get());
}
