#pragma once
// One web-service call: POST the arguments to /ws/<function>, read {"code","msg","data"}.

#include <json/json.h>

#include <string>

namespace WsTransport {

constexpr int kOk = 0;
constexpr int kNetworkFailed = -1000;
constexpr int kBadAnswer = -1;
constexpr int kNotInitialised = 2;

constexpr const char* kSessionHeader = "X-Qarvel-Session";

// The function name without "WS_". data and msg (local code page) are written only when
// the server answered with our envelope; the result is then its code.
// Calls from any thread; connections to a server are kept open and reused.
int Call(const char* function, const Json::Value& args, Json::Value& data, std::string& msg);

// Closes the idle connections (the layer ends).
void CloseConnections();

} // namespace WsTransport
