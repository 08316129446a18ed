#include "CurlConnection.h"

#include "HttpBounds.h"

#include "webservice/WebServer.h"

#include <arpa/inet.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

namespace WsTransport {

namespace {

// The body's first room, then twice as much each time up to the bound.
constexpr std::size_t kFirstRoom = 64 * 1024;
constexpr long kReadBufferBytes = 64 * 1024;
// The longest wait for the network before the loop looks at the clock again.
constexpr int kLongestPollMs = 1000;

std::string SystemText(long error)
{
    char buffer[128];
    return ::strerror_r(static_cast<int>(error), buffer, sizeof buffer);
}

struct SlistFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

bool StartLibcurl(std::string& why)
{
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (started != CURLE_OK) {
        why = std::string("libcurl did not start: ") + curl_easy_strerror(started);
        return false;
    }
    const CCurlConnection probe("localhost", 1);
    why = probe.Unusable();
    return why.empty();
}

bool IsHostNameOrAddress(const std::string& host)
{
    if (host.empty() || host.size() > 253 || host.find('\0') != std::string::npos)
        return false;
    in6_addr v6;
    in_addr v4;
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1 || ::inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return true;
    // Labels of letters, digits and hyphens, 1 to 63 long, neither beginning nor ending with a hyphen.
    std::size_t label = 0;
    for (std::size_t i = 0; i <= host.size(); ++i) {
        const char c = i < host.size() ? host[i] : '.';
        if (c == '.') {
            if (label == 0 || label > 63 || host[i - 1] == '-')
                return false;
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || (c == '-' && label > 0)) {
            ++label;
        } else {
            return false;
        }
    }
    return true;
}

CCurlConnection::CCurlConnection(std::string host, int port) : m_host(std::move(host)), m_port(port)
{
    if (!IsHostNameOrAddress(m_host)) {
        m_unusable = "the server's host is not a host name or an IP address";
        return;
    }
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_easy || !m_multi) {
        m_unusable = "libcurl did not start";
        return;
    }
    // One connection kept (CURLOPT_MAXCONNECTS does not reach the multi handle's cache): a
    // new one, made when the last answer left the old one unusable, closes the old one.
    const CURLMcode kept = curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, 1L);
    if (kept != CURLM_OK)
        m_unusable = std::string("libcurl refused CURLMOPT_MAXCONNECTS: ") + curl_multi_strerror(kept);
    // No signals, and no wait for a name lookup still under way when a call ends.
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_QUICK_EXIT, 1L);
    Set(CURLOPT_PROXY, "");   // the server named, never a proxy of the environment
    Set(CURLOPT_PROTOCOLS_STR, "http");
    Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    Set(CURLOPT_POST, 1L);
    // The body through a read callback without a seek callback: libcurl cannot send it twice.
    Set(CURLOPT_READFUNCTION, &CCurlConnection::OnRead);
    Set(CURLOPT_READDATA, this);
    Set(CURLOPT_HEADERFUNCTION, &CCurlConnection::OnHeader);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_WRITEFUNCTION, &CCurlConnection::OnWrite);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_NOPROGRESS, 0L);
    Set(CURLOPT_XFERINFOFUNCTION, &CCurlConnection::OnProgress);
    Set(CURLOPT_XFERINFODATA, this);
    // The debug callback sees the bytes as they move. libcurl 7.88.1 (Debian 12's) hands it
    // a chunked body as it came, before taking the chunks apart: the chunk framing's bounds
    // are checked there (HttpAnswerCheck::WireBody).
    Set(CURLOPT_VERBOSE, 1L);
    Set(CURLOPT_DEBUGFUNCTION, &CCurlConnection::OnDebug);
    Set(CURLOPT_DEBUGDATA, this);
    Set(CURLOPT_ERRORBUFFER, m_error);
    // The connection's sockets, whose received bytes move the read time-out.
    Set(CURLOPT_OPENSOCKETFUNCTION, &CCurlConnection::OnOpenSocket);
    Set(CURLOPT_OPENSOCKETDATA, this);
    Set(CURLOPT_CLOSESOCKETFUNCTION, &CCurlConnection::OnCloseSocket);
    Set(CURLOPT_CLOSESOCKETDATA, this);
    // Asks for no coding, as servers are used to, and decodes one sent all the same.
    Set(CURLOPT_ACCEPT_ENCODING, "identity");
    Set(CURLOPT_BUFFERSIZE, kReadBufferBytes);
    // Set again for each call; tried here so that a libcurl refusing them refuses at once.
    const WsTimeouts defaults;
    Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(defaults.iConnectMs));
    Set(CURLOPT_TIMEOUT_MS, static_cast<long>(defaults.iTotalMs));
}

template <typename Value>
void CCurlConnection::Set(CURLoption option, Value value)
{
    const CURLcode code = curl_easy_setopt(m_easy, option, value);
    if (code == CURLE_OK || !m_unusable.empty())
        return;
    const curl_easyoption* named = curl_easy_option_by_id(option);
    m_unusable = "libcurl refused CURLOPT_" + (named ? std::string(named->name) : std::to_string(option)) + ": " +
                 curl_easy_strerror(code);
}

CCurlConnection::~CCurlConnection()
{
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

void CCurlConnection::Cut()
{
    m_bCut = true;
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

bool CCurlConnection::EndedByCut()
{
    if (!m_bCut)
        return false;
    // A refusal that ended the transfer first stays what ended it.
    if (!m_check.Refused())
        m_bEndedByCut = true;
    return true;
}

bool CCurlConnection::Reusable()
{
    if (!m_bReusable || m_socket == CURL_SOCKET_BAD || m_bCut)
        return false;
    pollfd look{m_socket, POLLIN, 0};
    return ::poll(&look, 1, 0) == 0;
}

std::size_t CCurlConnection::OnHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    CCurlConnection& c = *static_cast<CCurlConnection*>(self);
    if (c.EndedByCut())
        return 0;
    return c.m_check.HeadLine(data, size * count) ? size * count : 0;
}

std::size_t CCurlConnection::OnWrite(char* data, std::size_t size, std::size_t count, void* self)
{
    CCurlConnection& c = *static_cast<CCurlConnection*>(self);
    const std::size_t bytes = size * count;
    // Called for each piece a compressed body decodes to: the cut ends it between pieces.
    if (c.EndedByCut() || !c.m_check.Body(c.m_answer->size(), bytes))
        return 0;
    // No exception may cross libcurl.
    try {
        c.Reserve(bytes);
        c.m_answer->append(data, bytes);
    } catch (const std::bad_alloc&) {
        c.m_bNoMemory = true;
        return 0;
    }
    return bytes;
}

std::size_t CCurlConnection::OnRead(char* data, std::size_t size, std::size_t count, void* self)
{
    CCurlConnection& c = *static_cast<CCurlConnection*>(self);
    if (c.EndedByCut())
        return CURL_READFUNC_ABORT;
    const std::size_t piece = std::min(size * count, c.m_body->size() - c.m_taken);
    std::memcpy(data, c.m_body->data() + c.m_taken, piece);
    c.m_taken += piece;
    return piece;
}

int CCurlConnection::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    CCurlConnection& c = *static_cast<CCurlConnection*>(self);
    return c.EndedByCut() || c.m_check.Refused() ? 1 : 0;
}

curl_socket_t CCurlConnection::OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address)
{
    CCurlConnection& c = *static_cast<CCurlConnection*>(self);
    if (purpose != CURLSOCKTYPE_IPCXN)
        return CURL_SOCKET_BAD;
    const curl_socket_t opened = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (opened == CURL_SOCKET_BAD)
        return CURL_SOCKET_BAD;
    try {
        c.m_sockets.push_back(opened);
    } catch (const std::bad_alloc&) {
        ::close(opened);
        return CURL_SOCKET_BAD;
    }
    return opened;
}

int CCurlConnection::OnCloseSocket(void* self, curl_socket_t socket)
{
    CCurlConnection& c = *static_cast<CCurlConnection*>(self);
    c.m_sockets.erase(std::remove(c.m_sockets.begin(), c.m_sockets.end(), socket), c.m_sockets.end());
    return ::close(socket);
}

std::uint64_t CCurlConnection::BytesReceived() const
{
    std::uint64_t total = 0;
    for (const curl_socket_t socket : m_sockets) {
        tcp_info info{};
        socklen_t length = sizeof info;
        // A system that does not count them leaves the count 0: the head's lines move the time-out then.
        if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
            total += info.tcpi_bytes_received;
    }
    return total;
}

int CCurlConnection::OnDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* self)
{
    CCurlConnection& c = *static_cast<CCurlConnection*>(self);
    switch (type) {
    case CURLINFO_HEADER_OUT:
        c.m_bRequestStarted = true;
        c.m_lastMoved = Clock::now();
        break;
    case CURLINFO_DATA_IN:
        c.m_check.WireBody(data, size);
        c.m_lastMoved = Clock::now();
        break;
    case CURLINFO_HEADER_IN:
    case CURLINFO_DATA_OUT:
        c.m_lastMoved = Clock::now();
        break;
    default:
        break;
    }
    return 0;
}

void CCurlConnection::Reserve(std::size_t more)
{
    std::string& answer = *m_answer;
    const std::size_t needed = answer.size() + more;
    if (needed <= answer.capacity())
        return;
    std::size_t room = WS_MAX_DOCUMENT_BYTES;
    const std::uint64_t declared = m_check.PlainLength();
    if (declared >= needed && declared <= WS_MAX_DOCUMENT_BYTES)
        room = static_cast<std::size_t>(declared);
    else
        while (room / 2 >= needed && room / 2 >= kFirstRoom)
            room /= 2;
    answer.reserve(room);
}

CURLcode CCurlConnection::Run(const WsTimeouts& timeouts)
{
    CURLcode result = CURLE_OK;
    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    bool done = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        if (EndedByCut() || m_check.Refused()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int waitMs = kLongestPollMs;
        if (m_bRequestStarted) {
            // Any byte received moves the read time-out, a head's too, which libcurl hands
            // over only in whole lines.
            const std::uint64_t received = BytesReceived();
            if (received != m_received) {
                m_received = received;
                m_lastMoved = Clock::now();
            }
            // The connect time-out is libcurl's; from the request on, the time between bytes.
            const bool sending = m_taken < m_body->size();
            const int limitMs = sending ? timeouts.iWriteMs : timeouts.iReadMs;
            const auto idleMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_lastMoved).count();
            if (idleMs >= limitMs) {
                m_timedOut = sending ? "the request was not taken within " + std::to_string(limitMs) + " ms"
                                     : "nothing came within " + std::to_string(limitMs) + " ms";
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            waitMs = static_cast<int>(std::min<long long>(waitMs, limitMs - idleMs));
        }
        curl_multi_poll(m_multi, nullptr, 0, waitMs, nullptr);
    }
    m_socket = CURL_SOCKET_BAD;
    if (done && result == CURLE_OK)
        curl_easy_getinfo(m_easy, CURLINFO_ACTIVESOCKET, &m_socket);
    // A transfer not ended closes its connection here.
    curl_multi_remove_handle(m_multi, m_easy);
    return result;
}

CCurlConnection::Outcome CCurlConnection::Failure(CURLcode code, std::string& why) const
{
    // What ended the transfer: the cut, else a refusal that came before it.
    if (m_bEndedByCut || (m_bCut && !m_check.Refused())) {
        why = "cut";
        return Outcome::NetworkFailed;
    }
    if (m_check.Refused()) {
        why = m_check.Why();
        return Outcome::BadAnswer;
    }
    if (m_bNoMemory) {
        why = "no memory is left for the answer";
        return Outcome::BadAnswer;
    }
    if (!m_timedOut.empty()) {
        why = m_timedOut;
        return Outcome::NetworkFailed;
    }
    long systemError = 0;
    curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &systemError);
    const std::string said = m_error[0] ? std::string(m_error) : std::string(curl_easy_strerror(code));
    const std::string closed = "the server closed the connection before the whole answer";
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        why = "cannot resolve " + m_host + ": " + said;
        return Outcome::NetworkFailed;
    case CURLE_COULDNT_CONNECT:
        why = "cannot connect to " + m_host + " port " + std::to_string(m_port) + ": " +
              (systemError ? SystemText(systemError) : said);
        return Outcome::NetworkFailed;
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t lookedUp = 0;
        curl_easy_getinfo(m_easy, CURLINFO_NAMELOOKUP_TIME_T, &lookedUp);
        if (m_bRequestStarted)
            why = said;
        else if (lookedUp == 0)
            why = "cannot resolve " + m_host + ": " + said;
        else
            why = "cannot connect to " + m_host + " port " + std::to_string(m_port) + ": " + said;
        return Outcome::NetworkFailed;
    }
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_FAIL_REWIND:
        // The last: a kept connection closed before it answered; the request is not sent again.
        why = closed;
        return Outcome::NetworkFailed;
    case CURLE_RECV_ERROR:
        why = systemError ? "cannot read the answer: " + SystemText(systemError) : closed;
        return Outcome::NetworkFailed;
    case CURLE_SEND_ERROR:
        why = "cannot send the request: " + (systemError ? SystemText(systemError) : said);
        return Outcome::NetworkFailed;
    case CURLE_BAD_CONTENT_ENCODING:
        why = "the answer's content coding cannot be decoded: " + said;
        return Outcome::BadAnswer;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_OUT_OF_MEMORY:
        break;
    default:
        why = said;
        return Outcome::NetworkFailed;
    }
    // A head cut short by the close, which libcurl reports without words of its own.
    if (code == CURLE_WEIRD_SERVER_REPLY && !m_error[0] && m_check.HeadLines() > 0) {
        why = closed;
        return Outcome::NetworkFailed;
    }
    why = HeadRefusal(code, said);
    return Outcome::BadAnswer;
}

std::string CCurlConnection::HeadRefusal(CURLcode code, const std::string& said) const
{
    // What libcurl refused in a head before handing it over: a line past libcurl's own bound,
    // which is far above ours, or a line it cannot read.
    const std::string lineBound = " is longer than " + std::to_string(kMaxHttpLineBytes) + " bytes";
    if (m_check.HeadLines() == 0)
        return code == CURLE_OUT_OF_MEMORY ? "the answer's status line" + lineBound
                                           : "the answer does not begin with an HTTP/1.0 or HTTP/1.1 status line";
    if (code == CURLE_OUT_OF_MEMORY)
        return "a header line of the answer" + lineBound;
    static const std::pair<const char*, const char*> kSaid[] = {
        {"Header without colon", "a header line of the answer is not a name and a value"},
        {"Invalid Content-Length", "the answer's Content-Length is not a number"},
    };
    for (const auto& words : kSaid)
        if (said.find(words.first) != std::string::npos)
            return words.second;
    return "the answer's head is not HTTP as the client reads it: " + said;
}

CCurlConnection::Outcome CCurlConnection::Post(const std::string& path, const Headers& headers,
                                               const std::string& body, const WsTimeouts& timeouts, int& status,
                                               std::string& answer, std::string& why)
{
    const bool fresh = !Reusable();
    m_bReusable = false;
    m_socket = CURL_SOCKET_BAD;
    answer.clear();
    if (m_bCut) {
        why = "cut";
        return Outcome::NetworkFailed;
    }
    if (!m_unusable.empty()) {
        why = m_unusable;
        return Outcome::NetworkFailed;
    }
    m_check.Reset();
    m_body = &body;
    m_taken = 0;
    m_answer = &answer;
    m_bRequestStarted = false;
    m_bEndedByCut = false;
    m_lastMoved = Clock::now();
    m_received = BytesReceived();
    m_timedOut.clear();
    m_bNoMemory = false;
    m_error[0] = '\0';

    const bool ipv6 = m_host.find(':') != std::string::npos;
    const std::string url =
        "http://" + (ipv6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port) + path;
    curl_slist* list = nullptr;
    for (const auto& header : headers)
        list = curl_slist_append(list, (header.first + ": " + header.second).c_str());
    // Keep-alive said, and nothing libcurl would add by itself but the length.
    for (const char* line : {"Connection: keep-alive", "Expect:", "Accept:"})
        list = curl_slist_append(list, line);
    const std::unique_ptr<curl_slist, SlistFree> sent(list);
    Set(CURLOPT_URL, url.c_str());
    Set(CURLOPT_HTTPHEADER, list);
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    Set(CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
    Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.iConnectMs));
    Set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.iTotalMs));
    if (!m_unusable.empty()) {
        // This call's options (a URL refused for want of memory): the next call tries again.
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, nullptr);
        why = std::move(m_unusable);
        m_unusable.clear();
        return Outcome::NetworkFailed;
    }

    const CURLcode code = Run(timeouts);
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, nullptr);
    if (code != CURLE_OK || m_bCut || m_check.Refused() || !m_check.HeadEnded()) {
        m_socket = CURL_SOCKET_BAD;
        const Outcome outcome = Failure(code == CURLE_OK ? CURLE_WEIRD_SERVER_REPLY : code, why);
        answer.clear();
        return outcome;
    }
    status = m_check.Status();
    m_bReusable = m_check.KeepsConnection() && m_socket != CURL_SOCKET_BAD;
    return Outcome::Answered;
}

} // namespace WsTransport
