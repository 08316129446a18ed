// The camera live view over the test-pattern backend: the records handed to the camera
// library byte by byte, the call sequence for the same device, another device, failures and
// the close button, a hide while a login still runs, and the test pattern in the view.

#include "CamxRecorder.h"

#include "ControlCenter/Camera/PlayVideoThread.h"
#include "ControlCenter/Camera/RealPlayWidget.h"

#include "camera/CamxVideoSink.h"
#include "toolkit/Button/PushButton.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using Qarvel::CRealPlayWidget;
using QarvelGUIToolKit::CWarnDialog;

CameraItem Camera(const std::string& name, const std::string& ip, int channel, const std::string& password = "right")
{
    CameraItem camera;
    camera.strName = name;
    camera.strIP = ip;
    camera.iPort = 8000;
    camera.strUser = "admin";
    camera.strPassword = password;
    camera.iChannel = channel;
    return camera;
}

class RealPlayWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the two test-pattern devices every test plays from, both taking admin/right on
        // port 8000; any other address or password makes the login fail, as the failure cases rely
        // on.
        scope.recorder->pattern->AddDevice("10.1.1.7", 8000, "admin", "right", 8);
        scope.recorder->pattern->AddDevice("10.1.1.8", 8000, "admin", "right", 8);
        // Answers each warning box at once: its title goes into prompts and the box is accepted,
        // so a failure's message neither blocks the test nor goes unseen.
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            prompts.push_back(box->GetTitle().toStdString());
            box->accept();
        });
        // The view is made after the hook is set, so a box it shows from its first play is already
        // recorded.
        view = std::make_unique<CRealPlayWidget>();
    }
    void TearDown() override
    {
        // The view goes before the hook is reset, so a box shown while the widget ends still
        // reaches this test's prompts.
        view.reset();
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
    }

    // Dereferences the view's play thread without a check; it is used only after PlayCamera has
    // run.
    Qarvel::CPlayVideoThread& Thread() { return *view->PlayThread(); }
    // Plays and waits for the play thread to end its start.
    void Play(const CameraItem& camera)
    {
        view->PlayCamera(camera);
        // PlayCamera may start the play thread; waiting until it is not running means the login
        // and play calls have returned.
        ASSERT_TRUE(WaitUntil([this] { return !Thread().isRunning(); }));
        // Delivers the queued error text, so a failure's warning box has been raised and recorded
        // before Play returns.
        QCoreApplication::processEvents();   // the queued error text
    }
    std::vector<std::string> Calls() { return scope.recorder->Calls(); }

    CamxScope scope;
    std::unique_ptr<CRealPlayWidget> view;
    std::vector<std::string> prompts;
};

TEST_F(RealPlayWidgetTest, RecordsGivenToTheLibraryByteByByte)
{
    Play(Camera("Gate", "10.1.1.7", 5));
    const std::vector<unsigned char> device = scope.recorder->LastDeviceInfoIn();
    ASSERT_EQ(device.size(), 80u);
    // The device record handed to the login must arrive all zero: 80 bytes, each 0.
    EXPECT_EQ(std::count(device.begin(), device.end(), 0), 80) << "device record zeroed before the login";

    const std::vector<unsigned char> preview = scope.recorder->LastPreview();
    ASSERT_EQ(preview.size(), 280u);
    // The expected preview record is 280 zero bytes with four 32-bit fields set; any stray byte
    // fails with its offset.
    std::vector<unsigned char> expected(280, 0);
    // Writes the value low byte first: put32(0, 5) sets bytes 0..3 to 5, 0, 0, 0.
    auto put32 = [&expected](size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            expected[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put32(0, 5);                                                              // channel
    // The label's window id is compared as its low 32 bits, since put32 keeps only those.
    put32(12, static_cast<std::uint32_t>(view->m_pLbCameraShow->winId()));   // play window
    put32(16, 1);                                                             // blocking
    put32(60, 1);                                                             // display buffers
    for (size_t i = 0; i < 280; ++i)
        EXPECT_EQ(preview[i], expected[i]) << "byte " << i;
    EXPECT_GE(Thread().LoginHandle(), 0);
    EXPECT_GE(Thread().RealPlayHandle(), 0);
    EXPECT_EQ(view->GetTitle().toStdString(), "Gate(10.1.1.7)");
    EXPECT_EQ(view->windowTitle().toStdString(), "Gate(10.1.1.7)");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(RealPlayWidgetTest, SameDeviceKeepsPlayingAndAnotherDeviceStopsTheFirst)
{
    Play(Camera("Gate", "10.1.1.7", 1));
    const int login = Thread().LoginHandle();
    const int play = Thread().RealPlayHandle();
    // A first play makes exactly two calls: one login, then one real play on that login's handle.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Login 10.1.1.7:8000 admin -> " + std::to_string(login),
                                                  "RealPlay ch1 on " + std::to_string(login) + " -> "
                                                      + std::to_string(play)}));
    scope.recorder->Clear();

    // The same camera again, and a second channel of the same device: no new login, the
    // first channel's picture goes on, the title follows the camera.
    Play(Camera("Gate", "10.1.1.7", 1));
    Play(Camera("Dock", "10.1.1.7", 2));
    // No call at all for the same device, even for its second channel; the kept play handle shows
    // channel 1 still plays.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(view->GetTitle().toStdString(), "Dock(10.1.1.7)");
    EXPECT_EQ(Thread().RealPlayHandle(), play);

    // Another device: the first is stopped and logged out, then the new one logs in.
    Play(Camera("Yard", "10.1.1.8", 3));
    const std::vector<std::string> calls = Calls();
    // Another device costs exactly four calls, in this order: stop the old play, log the old
    // device out, log in, play.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "StopRealPlay " + std::to_string(play));
    EXPECT_EQ(calls[1], "Logout " + std::to_string(login));
    EXPECT_EQ(calls[2].rfind("Login 10.1.1.8:8000 admin -> ", 0), 0u) << calls[2];
    EXPECT_EQ(calls[3].rfind("RealPlay ch3 on ", 0), 0u) << calls[3];
    // After the switch exactly one login and one play stay open, so the first device's handles
    // were released.
    EXPECT_EQ(Camx::OpenLogins(), 1);
    EXPECT_EQ(Camx::OpenPlays(), 1);
}

TEST_F(RealPlayWidgetTest, FailuresShowTheirTextAndLeaveNoHandle)
{
    // tail holds prefixes that the last calls must start with, in order.
    struct Case { const char* what; CameraItem camera; std::string prompt; std::vector<std::string> tail; };
    const Case cases[] = {
        {"wrong password", Camera("Gate", "10.1.1.7", 1, "wrong"), "Log in device(10.1.1.7) error,error code(1)",
         {"Login 10.1.1.7:8000 admin failed 1"}},
        {"unknown device", Camera("Gate", "10.9.9.9", 1), "Log in device(10.9.9.9) error,error code(7)",
         {"Login 10.9.9.9:8000 admin failed 7"}},
        {"channel the device lacks", Camera("Gate", "10.1.1.7", 9), "Play vedio failed, error code(4)",
         {"RealPlay ch9 on", "Logout"}},
    };
    for (const Case& c : cases) {
        prompts.clear();
        scope.recorder->Clear();
        Play(c.camera);
        ASSERT_EQ(prompts.size(), 1u) << c.what;
        EXPECT_EQ(prompts[0], c.prompt) << c.what;
        // Both handles are back at -1 after any failure, including a login that succeeded before
        // its play failed.
        EXPECT_EQ(Thread().LoginHandle(), -1) << c.what;
        EXPECT_EQ(Thread().RealPlayHandle(), -1) << c.what;
        const std::vector<std::string> calls = Calls();
        ASSERT_GE(calls.size(), c.tail.size()) << c.what;
        for (size_t i = 0; i < c.tail.size(); ++i) {
            // The tail is matched against the end of the call list: with 5 calls and a tail of 2,
            // calls[3] and calls[4] are checked.
            const std::string& line = calls[calls.size() - c.tail.size() + i];
            EXPECT_EQ(line.rfind(c.tail[i], 0), 0u) << c.what << ": " << line;
        }
        // No login stays open after a failure, so the channel case's successful login was logged
        // out.
        EXPECT_EQ(Camx::OpenLogins(), 0) << c.what;
    }
    // The next double click on the same camera tries again.
    scope.recorder->Clear();
    prompts.clear();
    Play(Camera("Gate", "10.1.1.7", 1));
    EXPECT_TRUE(prompts.empty());
    // Two calls, login and play: a failed attempt leaves nothing that stops the next try.
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(RealPlayWidgetTest, CloseButtonHidesAndEndsThePictureThenTheSameCameraLogsInAgain)
{
    view->show();
    Play(Camera("Gate", "10.1.1.7", 1));
    const int login = Thread().LoginHandle();
    const int play = Thread().RealPlayHandle();
    scope.recorder->Clear();
    // The close button hides the view, stops the play and logs out, in that order, and resets both
    // handles.
    view->GetCloseBtn()->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"StopRealPlay " + std::to_string(play), "Logout " + std::to_string(login)}));
    EXPECT_EQ(Thread().LoginHandle(), -1);
    EXPECT_EQ(Thread().RealPlayHandle(), -1);
    Play(Camera("Gate", "10.1.1.7", 1));
    // Stop and logout plus a new login and play make four calls, so the close left no login to
    // reuse.
    EXPECT_EQ(Calls().size(), 4u) << "a new login after the close";
    EXPECT_GE(Thread().RealPlayHandle(), 0);
}

// Hiding while the login is still under way waits for it, so the login and the picture it
// starts are ended too instead of being left open.
TEST_F(RealPlayWidgetTest, HideDuringARunningLoginWaitsAndLeavesNothingOpen)
{
    // Holding each login for 400 ms keeps the play thread running when OnHide comes.
    scope.recorder->loginDelayMs = 400;
    view->show();
    view->PlayCamera(Camera("Gate", "10.1.1.7", 1));
    // The device record has been handed over once the login has begun, so OnHide lands inside a
    // running login.
    ASSERT_TRUE(WaitUntil([this] { return !scope.recorder->LastDeviceInfoIn().empty(); }));
    ASSERT_TRUE(Thread().isRunning());
    view->OnHide();
    EXPECT_FALSE(Thread().isRunning());
    EXPECT_EQ(Thread().LoginHandle(), -1);
    EXPECT_EQ(Thread().RealPlayHandle(), -1);
    EXPECT_EQ(Camx::OpenLogins(), 0);
    EXPECT_EQ(Camx::OpenPlays(), 0);
    const std::vector<std::string> calls = Calls();
    // Four calls: the login and play that finish after the hide was asked, then the stop and
    // logout OnHide waited to make.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].rfind("StopRealPlay", 0), 0u);
    EXPECT_EQ(calls[3].rfind("Logout", 0), 0u);
}

TEST_F(RealPlayWidgetTest, TestPatternReachesTheLiveView)
{
    view->show();
    Play(Camera("Gate", "10.1.1.7", 2));
    QLabel* label = view->m_pLbCameraShow;
    // Two frames rather than one, so the grab shows a painted picture and not only the sink's
    // first start.
    ASSERT_TRUE(WaitUntil([label] {
        Camx::CVideoSink* sink = Camx::SinkOf(label);
        return sink != nullptr && sink->FrameCount() >= 2;
    }));
    const QImage shown = label->grab().toImage();
    ASSERT_GT(shown.width(), 100);
    // Samples at a quarter of the height, 1/16 and 11/16 of the width: on a 320-pixel-wide view
    // that is x 20, expected white, and x 220, expected red.
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 16, shown.height() / 4)).rgb(), QColor(255, 255, 255).rgb());
    EXPECT_EQ(QColor(shown.pixel(shown.width() * 11 / 16, shown.height() / 4)).rgb(), QColor(255, 0, 0).rgb());
#ifdef QARVEL_SCREENSHOT_DIR
    // The screenshot is written only when the build defines the folder.
    QDir().mkpath(QStringLiteral(QARVEL_SCREENSHOT_DIR));
    view->grab().save(QStringLiteral(QARVEL_SCREENSHOT_DIR "/camera_live_view.png"));
#endif
}

} // namespace
