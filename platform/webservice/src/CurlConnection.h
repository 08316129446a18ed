#pragma once
// One keep-alive HTTP/1.1 connection of the layer to its server, on libcurl: a POST and its
// answer at a time. Every part of the answer is checked under its bound as libcurl hands it
// over (HttpAnswerCheck.h), so no answer is held past them however a server frames or
// compresses it.

#include "HttpAnswerCheck.h"

#include "webservice/WsSettings.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace WsTransport {

// Starts libcurl for the process (once: WS_Init, before any call thread makes a
// connection) and tries a connection's options on it. False, why set, when libcurl did not
// start or refused an option: no call can go then.
bool StartLibcurl(std::string& why);

// Whether host may go into a URL as it is: a host name, an IPv4 address or an IPv6 address
// (without brackets). Anything else (user info, a path, a port, blanks) is refused.
bool IsHostNameOrAddress(const std::string& host);

class CCurlConnection
{
public:
    enum class Outcome { Answered, NetworkFailed, BadAnswer };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // host: a name or an address (IPv6 without brackets). Nothing is connected yet.
    CCurlConnection(std::string host, int port);
    ~CCurlConnection();
    CCurlConnection(const CCurlConnection&) = delete;
    CCurlConnection& operator=(const CCurlConnection&) = delete;

    // Why no call can go on this connection (libcurl refused an option the layer rests on,
    // or the host is not a name or an address); empty when calls can go.
    const std::string& Unusable() const { return m_unusable; }

    // POSTs body to path (Host, Content-Length and keep-alive added to headers), on this
    // connection when it is Reusable, else on a new one, and reads the answer: its status
    // and body. The name lookup and connect wait at most the connect time-out, the request
    // at most the write time-out for each step, the answer the read time-out between its
    // bytes (those of its head included), the whole call the total one. The body goes once:
    // a connection that closes before answering fails the call, which libcurl cannot send
    // again. why says in a phrase what ended the call: "cut", which bound the answer passed,
    // what failed.
    Outcome Post(const std::string& path, const Headers& headers, const std::string& body,
                 const WsTimeouts& timeouts, int& status, std::string& answer, std::string& why);

    // Whether the connection may carry the next request: the last answer was read whole,
    // framed by its length or chunks, the server did not say close, and it has neither
    // closed the connection since nor sent anything unasked.
    bool Reusable();

    // From any thread while the object lives: a lookup, connect, write or read under way
    // returns at once, a body decoding at full speed at its next piece, and so does every
    // later call.
    void Cut();

private:
    using Clock = std::chrono::steady_clock;

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnRead(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int OnDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* self);
    static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int OnCloseSocket(void* self, curl_socket_t socket);

    template <typename Value>
    void Set(CURLoption option, Value value);
    // Whether the call is to end now because it was cut; the transfer is then ended by the
    // cut, unless a refusal ended it before.
    bool EndedByCut();
    // Runs the transfer until it ends, is cut, or waits past a time-out (why set).
    CURLcode Run(const WsTimeouts& timeouts);
    Outcome Failure(CURLcode code, std::string& why) const;
    std::string HeadRefusal(CURLcode code, const std::string& said) const;
    // Room for `more` bytes of the body: a size of the bound halved again and again, so
    // that growing never holds more than half again the bound.
    void Reserve(std::size_t more);
    // The bytes the system has received on the connection's sockets.
    std::uint64_t BytesReceived() const;

    const std::string m_host;
    const int m_port;
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    std::string m_unusable;
    std::atomic<bool> m_bCut{false};
    char m_error[CURL_ERROR_SIZE] = {};
    std::vector<curl_socket_t> m_sockets;   // open, this connection's

    // The call under way.
    CAnswerCheck m_check;
    const std::string* m_body = nullptr;
    std::size_t m_taken = 0;
    std::string* m_answer = nullptr;
    Clock::time_point m_lastMoved;
    std::uint64_t m_received = 0;
    bool m_bRequestStarted = false;
    bool m_bEndedByCut = false;
    std::string m_timedOut;
    bool m_bNoMemory = false;

    curl_socket_t m_socket = CURL_SOCKET_BAD;
    bool m_bReusable = false;
};

} // namespace WsTransport
