#pragma once
// A player's window (offscreen) for a test: its file dialogs answer with `chosen`, its boxes
// are noted in `prompts` and confirmed, its replay clock is wound by hand, and its map
// library calls go to `calls`. Each test starts and ends with an empty robot store and
// reader, and starts with no played files.

#include "ManualPlayTimer.h"
#include "WaitUntil.h"

#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "Tovrel/Public/robot/robot_hash.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "toolkit/Dialog/LoadingDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace PlayerTest {

// A window that closed asked the application to quit, as it ends the program. Taken, such a
// quit ends every later loop at once (the next boxes would close unanswered): the
// application's own loop takes it here, so that later loops run as in a new program.
inline void TakeTheQuit()
{
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Presses Esc on the loading dialog as soon as it shows, then runs `after` there.
inline void EscOnLoadingDialog(std::function<void()> after = {})
{
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, [poll, after] {
        auto* loading = qobject_cast<QarvelGUIToolKit::CLoadingDialog*>(QApplication::activeModalWidget());
        if (!loading)
            return;
        poll->stop();
        poll->deleteLater();
        QTest::keyClick(loading, Qt::Key_Escape);
        if (after)
            after();
    });
    poll->start();
}

template <typename Calls>
class PlayerWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CRobotHash::Instance().Init();
        Tovrel::CMainWindow::SetFileChooser([this](bool) { return chosen; });
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook([this](QarvelGUIToolKit::CWarnDialog* box) {
            prompts << box->GetTitle();
            box->accept();
        });
        // The played files an earlier test's window saved are not this test's.
        std::remove(CPlayParamOperate::Instance().HistoryPath().c_str());
        // A load's outcome never hangs on the machine's speed: its deadline, which a test of
        // the deadline sets itself, lies beyond what a busy machine takes.
        Tovrel::CDbModule::Instance().SetLoadDeadline(kTestLoadDeadline);
        window = std::make_unique<Tovrel::CMainWindow>(nullptr, &calls, std::make_unique<ManualPlayTimer>(clock));
    }
    void TearDown() override
    {
        window.reset();
        TakeTheQuit();
        QThreadPool::globalInstance()->waitForDone();
        Tovrel::CMainWindow::SetFileChooser(nullptr);
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook(nullptr);
        Tovrel::CDbModule::Instance().ClearRcdData();
        Tovrel::CDbModule::Instance().SetLoadDeadline(Tovrel::CDbModule::kLoadDeadline);
        CRobotHash::Instance().Init();
    }

    template <typename T>
    T* Find(const char* name)
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(nullptr, widget) << name;
        return widget;
    }
    // Waits for a load the window started to end and its outcome (the recording shown, or
    // the box saying why not) to be shown.
    bool LoadEnded()
    {
        const auto deadline = Tovrel::CDbModule::Instance().LoadDeadline() + std::chrono::minutes(2);
        return WaitUntil([this] { return !window->IsLoading(); }, static_cast<int>(deadline.count()));
    }
    static constexpr std::chrono::milliseconds kTestLoadDeadline{std::chrono::minutes(8)};
    // Lets the queued tick results reach the widgets.
    static void Settle() { QApplication::processEvents(); }
    void Advance(long long ms)
    {
        clock->Advance(ms);
        Settle();
    }

    QTemporaryDir dir;
    Calls calls;
    std::shared_ptr<ManualPlayTimer::Clock> clock = std::make_shared<ManualPlayTimer::Clock>();
    std::unique_ptr<Tovrel::CMainWindow> window;
    QStringList chosen;
    QStringList prompts;
};

} // namespace PlayerTest
