#pragma once
// What the layer remembers between calls: initialised or not, the server of the last
// login, the session token and the login choices. One lock; callers take copies.

#include "webservice/WsSettings.h"

#include <cstddef>
#include <mutex>
#include <string>

struct WsSessionState
{
    bool bInitialised = false;
    std::string strHost;
    int iPort = 0;
    std::string strToken;      // secret: never logged
    std::string strUserName;
    std::string strBrokerKey;
    int iPlatformType = 0;
    int iIsTypeOne = 0;
    WsTimeouts timeouts;
};

class CWsSession
{
public:
    static CWsSession& Instance();

    WsSessionState Snapshot() const;
    void SetInitialised(bool on);
    // Forgets the token: a new login starts a new session.
    void SetServer(const std::string& host, int port);
    void SetToken(const std::string& token);
    void SetBrokerKey(const std::string& key);
    void SetUserName(const std::string& user);
    void SetLoginMode(int platformType, int isTypeOne);
    void SetTimeouts(const WsTimeouts& timeouts);
    // Back to the state before WS_Init (timeouts stay).
    void Reset();

private:
    mutable std::mutex m_lock;
    WsSessionState m_state;
};

// "host:port" with a host name, an IPv4 address or a bracketed IPv6 address and a port of
// 1..65535; anything else (paths, blanks, user info) is refused. host is without brackets.
bool WsParseAddress(const std::string& address, std::string& host, int& port);

// A session token goes into a request header as it is: only visible ASCII (no blank, no
// control character, nothing beyond 0x7E) and at most kMaxTokenLength bytes. Empty is
// accepted (no header is sent).
constexpr std::size_t kMaxTokenLength = 4096;
bool WsIsHeaderSafeToken(const std::string& token);
