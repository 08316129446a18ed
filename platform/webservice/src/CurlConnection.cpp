#include "CurlConnection.h"

#include "HttpBounds.h"

#include "webservice/WebServer.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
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

void StartLibcurl()
{
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

CCurlConnection::CCurlConnection(std::string host, int port) : m_host(std::move(host)), m_port(port)
{
    StartLibcurl();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_easy || !m_multi)
        return;
    CURL* e = m_easy;
    // No signals, and no wait for a name lookup still under way when a call ends.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");   // the server named, never a proxy of the environment
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The body through a read callback without a seek callback: libcurl cannot send it twice.
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &CCurlConnection::OnRead);
    curl_easy_setopt(e, CURLOPT_READDATA, this);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CCurlConnection::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CCurlConnection::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CCurlConnection::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    // The debug callback sees the bytes as they move, a chunked body before it is taken apart.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &CCurlConnection::OnDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_error);
    // Asks for no coding, as servers are used to, and decodes one sent all the same.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(e, CURLOPT_MAXCONNECTS, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReadBufferBytes);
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
    if (!m_easy || !m_multi) {
        why = "libcurl did not start";
        return Outcome::NetworkFailed;
    }
    m_check.Reset();
    m_body = &body;
    m_taken = 0;
    m_answer = &answer;
    m_bRequestStarted = false;
    m_bEndedByCut = false;
    m_lastMoved = Clock::now();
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
    CURL* e = m_easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.iConnectMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.iTotalMs));

    const CURLcode code = Run(timeouts);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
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
