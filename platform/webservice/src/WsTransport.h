#pragma once
// One web-service call: POST the arguments to /ws/<function>, read {"code","msg","data"}.

#include "webservice/WebServer.h"

#include <json/json.h>

#include <string>

namespace WsTransport {

constexpr int kOk = 0;
constexpr int kNetworkFailed = -1000;
constexpr int kBadAnswer = -1;
constexpr int kNotInitialised = 2;
constexpr int kCut = WS_CUT;

// Whether the server answered with our envelope (its code, 0 or not): outputs are filled
// only then.
inline bool Answered(int code)
{
    return code != kNetworkFailed && code != kBadAnswer && code != kNotInitialised && code != kCut;
}

constexpr const char* kSessionHeader = "X-Qarvel-Session";

// The function name without "WS_". data and msg (local code page) are written only when
// the server answered with our envelope; the result is then its code.
// Calls from any thread; connections to a server are kept open and reused.
int Call(const char* function, const Json::Value& args, Json::Value& data, std::string& msg);

// Closes the idle connections (the layer ends).
void CloseConnections();

// The layer ends: calls under way return at once with kCut, and so does any call that
// passed the start before the end and is sent before AllowCalls (WS_Init).
void CutCalls();
void AllowCalls();

} // namespace WsTransport
