// The camera library: handle states and error codes over the test-pattern backend, the
// login rules of the test-pattern devices, a test-pattern frame drawn into a window by a
// play started from another thread, and the stream backend's login and stream address.

#include "CamxRecorder.h"

#include "camera/CamxStreamBackend.h"
#include "camera/CamxVideoSink.h"

#include <QLabel>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Zeroing the record first leaves every field not set here at zero; only the channel and the
// window come from the caller.
CAMX_PREVIEW_INFO Preview(int channel, int window)
{
    CAMX_PREVIEW_INFO preview;
    std::memset(&preview, 0, sizeof(preview));
    preview.lChannel = channel;
    preview.hPlayWnd = window;
    preview.bBlocked = 1;
    preview.dwDisplayBufNum = 1;
    return preview;
}

// Returns the login handle, or -1 when the login fails; the device record is zeroed and then
// thrown away.
int Login(const char* address, std::uint16_t port, const char* user, const char* password)
{
    CAMX_DEVICE_INFO info;
    std::memset(&info, 0, sizeof(info));
    return CAMX_Login_V30(address, port, user, password, &info);
}

TEST(CamxLibrary, CallsBeforeInitAndAfterCleanupFailWithNotInit)
{
    auto recorder = std::make_shared<CamxRecorder>();
    // The backend is set before CAMX_Init, so every call the library makes to a backend reaches
    // this recorder.
    Camx::SetBackend(recorder);
    // Before init, a login fails with -1 and the last error reads not-initialised.
    EXPECT_EQ(Login("10.0.0.1", 8000, "u", "p"), -1);
    EXPECT_EQ(CAMX_GetLastError(), CAMX_ERR_NOT_INIT);
    ASSERT_TRUE(CAMX_Init());
    const int login = Login("10.0.0.1", 8000, "u", "p");
    EXPECT_GE(login, 0);
    EXPECT_EQ(CAMX_GetLastError(), CAMX_ERR_NONE);
    ASSERT_TRUE(CAMX_Cleanup());
    EXPECT_EQ(Camx::OpenLogins(), 0) << "cleanup logs every device out";
    // Cleanup's last backend call is the logout of the handle left open above.
    EXPECT_EQ(recorder->Calls().back(), "Logout " + std::to_string(login));
    // After cleanup, the old handle is refused with not-initialised rather than invalid handle.
    EXPECT_FALSE(CAMX_Logout_V30(login));
    EXPECT_EQ(CAMX_GetLastError(), CAMX_ERR_NOT_INIT);
    // Clears the backend so later tests do not reach this recorder.
    Camx::SetBackend(nullptr);
}

// Handles the library did not hand out, or closed already, are refused and reach no backend.
TEST(CamxLibrary, HandleStatesAndInvalidHandles)
{
    CamxScope scope;
    QLabel window;
    const int windowId = static_cast<int>(window.winId());
    const int login = Login("10.0.0.2", 8000, "admin", "pw");
    ASSERT_GE(login, 0);
    const CAMX_PREVIEW_INFO preview = Preview(1, windowId);
    const int play = CAMX_RealPlay_V40(login, &preview, nullptr, nullptr);
    ASSERT_GE(play, 0);
    // Login and play handles are different values, which is what lets the library refuse a stop on
    // a login handle and a logout on a play handle.
    EXPECT_NE(play, login);
    EXPECT_EQ(Camx::OpenLogins(), 1);
    EXPECT_EQ(Camx::OpenPlays(), 1);

    // Each case holds its label, a call that returns true only on success, and the error expected
    // after it is refused.
    struct Case { const char* what; std::function<bool()> call; std::uint32_t error; };
    const Case cases[] = {
        {"play on an unknown login", [&] { return CAMX_RealPlay_V40(login + 100, &preview, nullptr, nullptr) != -1; },
         CAMX_ERR_INVALID_HANDLE},
        {"play without a record", [&] { return CAMX_RealPlay_V40(login, nullptr, nullptr, nullptr) != -1; },
         CAMX_ERR_PARAMETER},
        {"stop of an unknown play", [&] { return CAMX_StopRealPlay(play + 100); }, CAMX_ERR_INVALID_HANDLE},
        {"stop of a login handle", [&] { return CAMX_StopRealPlay(login); }, CAMX_ERR_INVALID_HANDLE},
        {"logout of a play handle", [&] { return CAMX_Logout_V30(play); }, CAMX_ERR_INVALID_HANDLE},
        {"login without an address", [&] { return CAMX_Login_V30(nullptr, 1, "u", "p", nullptr) != -1; },
         CAMX_ERR_PARAMETER},
    };
    // Snapshot of the recorded backend calls, compared after the refused cases.
    const size_t before = scope.recorder->Calls().size();
    for (const Case& c : cases) {
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(CAMX_GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(scope.recorder->Calls().size(), before) << "refused calls reach no backend";

    ASSERT_TRUE(CAMX_StopRealPlay(play));
    // The second stop is refused with invalid handle, the same as a handle never handed out.
    EXPECT_FALSE(CAMX_StopRealPlay(play)) << "a play is stopped once";
    EXPECT_EQ(CAMX_GetLastError(), CAMX_ERR_INVALID_HANDLE);
    ASSERT_TRUE(CAMX_Logout_V30(login));
    EXPECT_FALSE(CAMX_Logout_V30(login));
    EXPECT_EQ(Camx::OpenLogins(), 0);
}

TEST(CamxLibrary, LogoutEndsThePlaysOfItsDevice)
{
    CamxScope scope;
    QLabel first, second;
    const int a = Login("10.0.0.3", 8000, "u", "p");
    const int b = Login("10.0.0.4", 8000, "u", "p");
    const CAMX_PREVIEW_INFO one = Preview(1, static_cast<int>(first.winId()));
    const CAMX_PREVIEW_INFO two = Preview(2, static_cast<int>(second.winId()));
    const int playA = CAMX_RealPlay_V40(a, &one, nullptr, nullptr);
    const int playB = CAMX_RealPlay_V40(b, &two, nullptr, nullptr);
    ASSERT_GE(playA, 0);
    ASSERT_GE(playB, 0);
    // Cleared so that only the calls made by the logout below are compared.
    scope.recorder->Clear();
    ASSERT_TRUE(CAMX_Logout_V30(a));
    // The logout first stops the play opened on this device, then logs out; the play on device b
    // is untouched.
    EXPECT_EQ(scope.recorder->Calls(),
              (std::vector<std::string>{"StopRealPlay " + std::to_string(playA), "Logout " + std::to_string(a)}));
    EXPECT_EQ(Camx::OpenPlays(), 1);
    EXPECT_FALSE(CAMX_StopRealPlay(playA));
    EXPECT_TRUE(CAMX_StopRealPlay(playB));
}

// Named devices of the test-pattern backend: the login and the channel decide.
TEST(CamxLibrary, TestPatternDevicesCheckLoginAndChannel)
{
    CamxScope scope;
    scope.recorder->pattern->AddDevice("10.1.1.7", 8000, "admin", "right", 4);
    QLabel window;
    const int windowId = static_cast<int>(window.winId());
    struct Case { const char* address; std::uint16_t port; const char* user; const char* password; int channel;
                  std::uint32_t loginError; std::uint32_t playError; };
    // Channels 1 to 4 play, while 0 and 5 give a channel error; a wrong user or password gives a
    // password error; another port or address gives a connect error; an empty address gives a
    // parameter error.
    const Case cases[] = {
        {"10.1.1.7", 8000, "admin", "right", 1, CAMX_ERR_NONE, CAMX_ERR_NONE},
        {"10.1.1.7", 8000, "admin", "right", 4, CAMX_ERR_NONE, CAMX_ERR_NONE},
        {"10.1.1.7", 8000, "admin", "right", 5, CAMX_ERR_NONE, CAMX_ERR_CHANNEL},
        {"10.1.1.7", 8000, "admin", "right", 0, CAMX_ERR_NONE, CAMX_ERR_CHANNEL},
        {"10.1.1.7", 8000, "admin", "wrong", 1, CAMX_ERR_PASSWORD, CAMX_ERR_NONE},
        {"10.1.1.7", 8000, "guest", "right", 1, CAMX_ERR_PASSWORD, CAMX_ERR_NONE},
        {"10.1.1.7", 8001, "admin", "right", 1, CAMX_ERR_CONNECT, CAMX_ERR_NONE},
        {"10.1.1.8", 8000, "admin", "right", 1, CAMX_ERR_CONNECT, CAMX_ERR_NONE},
        {"", 8000, "admin", "right", 1, CAMX_ERR_PARAMETER, CAMX_ERR_NONE},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.address) + ":" + std::to_string(c.port) + " " + c.user + "/"
                               + c.password + " ch" + std::to_string(c.channel);
        const int login = Login(c.address, c.port, c.user, c.password);
        // When the login is expected to fail, the play column is not used and the case stops here.
        if (c.loginError != CAMX_ERR_NONE) {
            EXPECT_EQ(login, -1) << what;
            EXPECT_EQ(CAMX_GetLastError(), c.loginError) << what;
            continue;
        }
        ASSERT_GE(login, 0) << what;
        const CAMX_PREVIEW_INFO preview = Preview(c.channel, windowId);
        const int play = CAMX_RealPlay_V40(login, &preview, nullptr, nullptr);
        if (c.playError != CAMX_ERR_NONE) {
            EXPECT_EQ(play, -1) << what;
            EXPECT_EQ(CAMX_GetLastError(), c.playError) << what;
        } else {
            EXPECT_GE(play, 0) << what;
        }
        // Each logout also ends that login's play, which is why both counts are back to zero after
        // the loop.
        EXPECT_TRUE(CAMX_Logout_V30(login)) << what;
    }
    EXPECT_EQ(Camx::OpenLogins(), 0);
    EXPECT_EQ(Camx::OpenPlays(), 0);
}

// A play started on another thread draws the test pattern into the window on the GUI
// thread; its stop takes the picture away again.
TEST(CamxLibraryThreads, TestPatternFrameReachesTheWindowFromAnotherThread)
{
    CamxScope scope;
    QLabel window;
    window.resize(320, 180);
    window.show();
    const int windowId = static_cast<int>(window.winId());
    // Written by the player thread; the join below comes before any read of it.
    int play = -1;
    std::thread player([&] {
        const int login = Login("10.2.0.1", 8000, "u", "p");
        const CAMX_PREVIEW_INFO preview = Preview(3, windowId);
        play = CAMX_RealPlay_V40(login, &preview, nullptr, nullptr);
    });
    player.join();
    ASSERT_GE(play, 0);
    // Polls until the window has a sink that has counted at least three frames.
    ASSERT_TRUE(WaitUntil([&] {
        Camx::CVideoSink* sink = Camx::SinkOf(&window);
        return sink != nullptr && sink->FrameCount() >= 3;
    })) << "frames keep coming";
    const QImage shown = window.grab().toImage();
    for (int bar = 0; bar < 8; ++bar) {
        // Samples the middle of each of the eight bars: with a width of 320, bar 0 gives x =
        // 320*1/16 = 20 and bar 7 gives x = 320*15/16 = 300, both taken at a quarter of the
        // height.
        const int x = shown.width() * (2 * bar + 1) / 16;
        EXPECT_EQ(QColor(shown.pixel(x, shown.height() / 4)).rgb(),
                  QColor(Camx::CTestPatternBackend::kBars[bar]).rgb())
            << "bar " << bar;
    }
    // Stopped from another thread, too.
    std::thread stopper([&] { EXPECT_TRUE(CAMX_StopRealPlay(play)); });
    stopper.join();
    // Waited for because the sink is removed on the GUI thread, after the stop call made on the
    // other thread has returned.
    EXPECT_TRUE(WaitUntil([&] { return Camx::SinkOf(&window) == nullptr; }));
}

// A stop that arrives before the GUI thread laid the picture over the window: nothing is
// drawn later.
TEST(CamxLibraryThreads, PlayStoppedBeforeItWasDrawnDrawsNothing)
{
    CamxScope scope;
    QLabel window;
    window.show();
    const int windowId = static_cast<int>(window.winId());
    std::thread player([&] {
        const int login = Login("10.2.0.2", 8000, "u", "p");
        const CAMX_PREVIEW_INFO preview = Preview(1, windowId);
        const int play = CAMX_RealPlay_V40(login, &preview, nullptr, nullptr);
        CAMX_StopRealPlay(play);
    });
    player.join();
    // Two passes let any work queued from the player thread run on this thread before the check.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Camx::SinkOf(&window), nullptr);
}

TEST(CamxLibrary, StreamBackendLoginNeedsTheDevicePort)
{
    auto backend = std::make_shared<Camx::CStreamBackend>();
    Camx::SetBackend(backend);
    ASSERT_TRUE(CAMX_Init());
    QTcpServer device;
    // Port 0 lets the system choose a free port, which serverPort then reports.
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost, 0));
    const std::uint16_t open = device.serverPort();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const std::uint16_t closedPort = closed.serverPort();
    // This server listens only to obtain a port number; once it is closed, connections to that
    // port are refused.
    closed.close();

    const int login = Login("127.0.0.1", open, "admin", "pw");
    EXPECT_GE(login, 0);
    // The login connects to the device port, so the closed port fails and the last error reads
    // connect.
    EXPECT_EQ(Login("127.0.0.1", closedPort, "admin", "pw"), -1);
    EXPECT_EQ(CAMX_GetLastError(), CAMX_ERR_CONNECT);
    EXPECT_TRUE(CAMX_Logout_V30(login));
    CAMX_Cleanup();
    Camx::SetBackend(nullptr);
}

TEST(CamxLibrary, StreamAddressCarriesTheLoginOnlyInItsUserPart)
{
    // The placeholders in the template are filled with the address, the channel and the device
    // port; the user and password go only into the URL's user info.
    const QUrl url = Camx::CStreamBackend::StreamUrl(QStringLiteral("rtsp://{address}:554/ch{channel}?p={port}"),
                                                     "10.3.0.9", 8000, "admin", "s3cret", 7);
    // With the user info removed, the address holds no trace of the login.
    EXPECT_EQ(url.toString(QUrl::RemoveUserInfo).toStdString(), "rtsp://10.3.0.9:554/ch7?p=8000");
    EXPECT_EQ(url.userName().toStdString(), "admin");
    EXPECT_EQ(url.password().toStdString(), "s3cret");
    const QUrl plain = Camx::CStreamBackend::StreamUrl(QString::fromLatin1(Camx::CStreamBackend::kDefaultUrl),
                                                       "10.3.0.9", 8000, "", "", 2);
    // With an empty user and password no user info appears, and the default template gives the
    // path ch2 with no query.
    EXPECT_EQ(plain.toString().toStdString(), "rtsp://10.3.0.9:554/ch2");
}

} // namespace
