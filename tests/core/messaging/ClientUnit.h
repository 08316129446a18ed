#pragma once
// The client's unit connection (CZmqSub) as a unit of the restart trials (RestartTrial.h):
// used by the client's restart tests and by bench_restart.

#include "../../netclient/RestartTrial.h"

#include "zmq/ZmqSub.h"

#include <string>

namespace RestartTrial {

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
    int Delivered(const std::string& text) override { return texts.Count(text); }
    bool CanRequest() const override { return true; }
    bool SendRequest(const std::string& text) override
    {
        return sub.SendCtrlMsg(text.c_str(), UnitFrame::TypeRequest, nullptr) == 0;
    }

    zmq::context_t context{1};
    CZmqSub sub;
    Texts texts;
};

} // namespace RestartTrial
