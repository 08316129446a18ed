/*
 * Keeps the session state behind one mutex. Each setter locks it and changes its own fields, and
 * Snapshot returns a copy, so a caller reads one consistent state without holding the lock.
 * Addresses and tokens are also checked here before they reach a request.
 */
#include "WsSession.h"

#include "CurlConnection.h"

#include <cctype>

CWsSession& CWsSession::Instance()
{
    // The instance is allocated and never deleted, so no destructor runs at exit.
    static CWsSession* instance = new CWsSession();   // outlives threads still calling at exit
    return *instance;
}

WsSessionState CWsSession::Snapshot() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

void CWsSession::SetInitialised(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.bInitialised = on;
}

void CWsSession::SetServer(const std::string& host, int port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.strHost = host;
    m_state.iPort = port;
    // The broker key goes along with the token.
    m_state.strToken.clear();
    m_state.strBrokerKey.clear();
}

void CWsSession::SetToken(const std::string& token)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.strToken = token;
}

void CWsSession::SetBrokerKey(const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.strBrokerKey = key;
}

void CWsSession::SetUserName(const std::string& user)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.strUserName = user;
}

void CWsSession::SetLoginMode(int platformType, int isTypeOne)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.iPlatformType = platformType;
    m_state.iIsTypeOne = isTypeOne;
}

void CWsSession::SetTimeouts(const WsTimeouts& timeouts)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A value of 0 or less keeps the current setting, so a partial WsTimeouts changes only the
    // fields it sets. A read timeout of 5000 with the rest 0 changes only the read timeout.
    if (timeouts.iConnectMs > 0)
        m_state.timeouts.iConnectMs = timeouts.iConnectMs;
    if (timeouts.iReadMs > 0)
        m_state.timeouts.iReadMs = timeouts.iReadMs;
    if (timeouts.iWriteMs > 0)
        m_state.timeouts.iWriteMs = timeouts.iWriteMs;
    if (timeouts.iTotalMs > 0)
        m_state.timeouts.iTotalMs = timeouts.iTotalMs;
}

void CWsSession::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The timeouts are copied first, because assigning a default state replaces them too.
    WsTimeouts keep = m_state.timeouts;
    m_state = WsSessionState();
    m_state.timeouts = keep;
}

bool WsIsHeaderSafeToken(const std::string& token)
{
    if (token.size() > kMaxTokenLength)
        return false;
    for (char c : token) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Only 0x21 to 0x7E pass. The unsigned cast makes bytes of 0x80 and above compare high and
        // fail.
        if (u < 0x21 || u > 0x7E)
            return false;
    }
    return true;
}

bool WsParseAddress(const std::string& address, std::string& host, int& port)
{
    // rfind splits at the last colon, so "[::1]:8080" gives host "[::1]" and port "8080". A colon
    // at position 0 would leave an empty host.
    const std::string::size_type colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string h = address.substr(0, colon);
    const std::string p = address.substr(colon + 1);
    // The digit check refuses "+80" and " 80", which stoi would accept. At most five digits keeps
    // stoi from overflowing, and "99999" still fails the range check.
    if (p.empty() || p.size() > 5)
        return false;
    for (char c : p)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    const int n = std::stoi(p);
    if (n < 1 || n > 65535)
        return false;
    // An IPv6 address in brackets, anything else without a colon.
    const bool bracketed = h.front() == '[';
    if (bracketed) {
        // "[]" is refused; "[a]" is the shortest form accepted.
        if (h.size() < 3 || h.back() != ']')
            return false;
        h = h.substr(1, h.size() - 2);
    }
    // A colon in the host is allowed only inside brackets. "::1:80" gives the unbracketed host
    // "::1" and is refused, and "[name]:80" has no colon inside its brackets and is refused too.
    if (bracketed != (h.find(':') != std::string::npos) || !WsTransport::IsHostNameOrAddress(h))
        return false;
    host = h;
    port = n;
    return true;
}
