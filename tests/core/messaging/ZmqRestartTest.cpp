// The client's unit connection across server restarts: each kind of restart 20 times
// against a plain ROUTER/PUB server on 127.0.0.1 (the trials of one kind run side by
// side, each on its own ports). Every trial must end with the server holding exactly
// one live registration of the unit within 7 s of being ready, and a request sent
// afterwards reaching it.

#include "../../netclient/RestartTrial.h"

#include "zmq/ZmqSub.h"

#include <gtest/gtest.h>

namespace {

using namespace RestartTrial;

class ClientUnit : public Unit
{
public:
    ~ClientUnit() override { sub.Fini(); }

    bool Start(int ctrlPort, int pubPort, const std::string& identity) override
    {
        sub.SetContext(&context);
        sub.SetCtrlAddr(TrialServer::Endpoint(ctrlPort));
        sub.SetSubAddr(TrialServer::Endpoint(pubPort));
        sub.SetIdentity(identity);
        sub.SetMode(CZmqSub::ModeClient);
        sub.SetCallback([this](const char* text, int length, void*) { texts.Add(std::string(text, length)); });
        return sub.Init() == 0;
    }
    bool WaitDelivered(const std::string& text, int timeoutMs) override { return texts.WaitFor(text, timeoutMs); }
    bool CanRequest() const override { return true; }
    bool SendRequest(const std::string& text) override
    {
        // A request right after the registration may meet the connection being replaced.
        for (int i = 0; i < 10; ++i) {
            if (sub.SendCtrlMsg(text.c_str(), UnitFrame::TypeRequest, nullptr) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    zmq::context_t context{1};
    CZmqSub sub;
    Texts texts;
};

void RunKind(Kind kind)
{
    std::string report;
    const bool passed = RunTable("client ", kind, 20, 20000, 25999,
                                 [] { return std::unique_ptr<Unit>(new ClientUnit); }, report);
    std::printf("%s\n", report.c_str());
    EXPECT_TRUE(passed) << report;
}

// The registration a frozen server ignored goes out again 2 s after the server speaks.
void RunIgnoredRegistration()
{
    std::string report;
    const bool passed = RunIgnoredRegistrationTable("client ", 10, 2.4, 32584, 32767,
                                                    [] { return std::unique_ptr<Unit>(new ClientUnit); }, report);
    std::printf("%s\n", report.c_str());
    EXPECT_TRUE(passed) << report;
}

} // namespace

TEST(ZmqRestartTiming, GracefulStopAndRestartWithin200ms) { RunKind(Kind::Graceful); }
TEST(ZmqRestartTiming, CrashAndRestartWithin1500ms) { RunKind(Kind::Crash); }
TEST(ZmqRestartTiming, RestartAfter15s) { RunKind(Kind::After15s); }
TEST(ZmqRestartTiming, ServerFrozenFor7s) { RunKind(Kind::Frozen7s); }
TEST(ZmqRestartTiming, NewServerSilentFor12s) { RunKind(Kind::Silent12s); }
TEST(ZmqRestartTiming, IgnoredRegistrationSentAgainAfter2s) { RunIgnoredRegistration(); }
