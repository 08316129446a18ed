#pragma once
// The message library's ZeroMQ transport as a unit of the restart trials (RestartTrial.h):
// used by the library's restart tests and by bench_restart.

#include "NetTestSupport.h"
#include "RestartTrial.h"

#include <memory>
#include <string>

namespace RestartTrial {

class LibraryUnit : public Unit
{
public:
    ~LibraryUnit() override
    {
        if (handle)
            ZOR_NET_Fini(&handle);
    }

    static void Callback(const char* data, int length, int, void* user)
    {
        static_cast<LibraryUnit*>(user)->texts.Add(std::string(data, static_cast<std::size_t>(length)));
    }

    bool Start(int ctrlPort, int pubPort, const std::string& identity) override
    {
        ZOR_NET_PARAM param = MakeZmqParam(identity, ctrlPort, pubPort, &LibraryUnit::Callback, this);
        return ZOR_NET_Init(&param, &handle) == 0;
    }
    bool WaitDelivered(const std::string& text, int timeoutMs) override { return texts.WaitFor(text, timeoutMs); }
    int Delivered(const std::string& text) override { return texts.Count(text); }
    bool CanRequest() const override { return false; }
    bool SendRequest(const std::string&) override { return false; }

    ZOR_NET_HANDLE handle = nullptr;
    Texts texts;
};

} // namespace RestartTrial
