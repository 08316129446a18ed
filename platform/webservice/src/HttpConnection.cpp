/*
 * A client that sends one HTTP/1.1 POST at a time over a non-blocking socket and reads the answer
 * under per-step timeouts. Post builds the request, connects when no socket is open, sends, reads
 * the head and body, and decides whether the socket may serve the next Post. All reading goes
 * through one buffer, holding unread bytes between m_begin and m_end, which Fill refills;
 * ReadLine, ReadExactly and ReadUntilClose all draw from it. Every wait goes through Wait, a poll
 * against a deadline. Failures record an Outcome and a reason through Fail. Cut, Close and
 * OpenSocket take m_fdLock, so a cut either prevents a socket or shuts down the one in use.
 */
#include "HttpConnection.h"

#include "webservice/WebServer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace WsTransport {

namespace {

using Clock = std::chrono::steady_clock;

// Reading happens in pieces of at most this size; lines and bodies are copied out, so neither is
// bounded by the buffer.
constexpr std::size_t kBufferBytes = 64 * 1024;

// This is the strerror_r variant that returns the text, which may point into buffer or at a static
// string; either way it is copied into the result.
std::string SystemText(int error)
{
    char buffer[128];
    return ::strerror_r(error, buffer, sizeof buffer);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& text, std::size_t from = 0)
{
    std::size_t begin = from;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The comma-separated items of a list header, trimmed and in lower case; empty ones dropped.
void AddTokens(const std::string& list, std::vector<std::string>& tokens)
{
    std::size_t begin = 0;
    while (begin <= list.size()) {
        std::size_t comma = list.find(',', begin);
        if (comma == std::string::npos)
            comma = list.size();
        std::string token = Lower(Trimmed(list.substr(begin, comma - begin)));
        if (!token.empty())
            tokens.push_back(std::move(token));
        begin = comma + 1;
    }
}

bool HasToken(const std::vector<std::string>& tokens, const char* token)
{
    for (const std::string& t : tokens)
        if (t == token)
            return true;
    return false;
}

std::string Bytes(std::size_t n)
{
    return std::to_string(n) + " bytes";
}

// "HTTP/1.0 200" or "HTTP/1.1 200", then nothing or a blank and the reason.
bool ParseStatusLine(const std::string& line, int& status, bool& http10)
{
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || (line[7] != '0' && line[7] != '1') ||
        line[8] != ' ' || (line.size() > 12 && line[12] != ' '))
        return false;
    status = 0;
    for (std::size_t i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        status = status * 10 + (line[i] - '0');
    }
    http10 = line[7] == '0';
    return status >= 100;
}

} // namespace

// What the head of an answer says about its body and its connection.
struct CHttpConnection::Head
{
    int iStatus = 0;
    bool bHttp10 = false;
    bool bHasLength = false;
    bool bLengthOverflows = false;
    std::uint64_t uLength = 0;
    std::size_t uLengthDigits = 0;
    bool bTwoLengths = false;
    std::vector<std::string> codings;   // Transfer-Encoding
    std::vector<std::string> connection;
};

// Only the buffer is allocated here; no socket exists until the first Post connects.
CHttpConnection::CHttpConnection(std::string host, int port)
    : m_host(std::move(host)), m_port(port), m_buffer(kBufferBytes)
{
}

CHttpConnection::~CHttpConnection()
{
    Close();
}

// shutdown, not close, keeps the descriptor valid for any call polling or reading it; that call
// then sees an end or an error, which the flag turns into "cut". Close does not clear m_bCut, so
// OpenSocket refuses new sockets afterward.
void CHttpConnection::Cut()
{
    std::lock_guard<std::mutex> lock(m_fdLock);
    m_bCut = true;
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

// The buffer indexes and end flag are reset too, so bytes left over from one connection never
// reach an answer read on the next.
void CHttpConnection::Close()
{
    std::lock_guard<std::mutex> lock(m_fdLock);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_begin = m_end = 0;
    m_bEnded = false;
    m_bReusable = false;
}

// Checking m_bCut under the lock means a cut either comes first, so no socket is made, or finds
// m_fd set and shuts it down. Non-blocking mode makes connect, send and recv return at once,
// leaving all waiting to Wait.
bool CHttpConnection::OpenSocket(int family)
{
    std::lock_guard<std::mutex> lock(m_fdLock);
    if (m_bCut)
        return false;
    m_fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return m_fd >= 0;
}

// After a cut the reason is always "cut", whatever error the shutdown caused in the call that
// failed.
bool CHttpConnection::Fail(Outcome outcome, std::string why)
{
    m_failure = outcome;
    m_why = m_bCut ? std::string("cut") : std::move(why);
    return false;
}

bool CHttpConnection::ClosedEarly()
{
    return Fail(Outcome::NetworkFailed, "the server closed the connection before the whole answer");
}

// Returns 1 when the socket is ready, 0 on timeout, and -1 on a failure that has already been
// recorded. The deadline is fixed on entry, so after an EINTR at 400 ms of 1000 the next poll
// waits only about 600 ms.
int CHttpConnection::Wait(short events, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // A cut after this look shuts the socket down, which ends the poll at once.
        if (m_bCut) {
            Fail(Outcome::NetworkFailed, "cut");
            return -1;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait{m_fd, events, 0};
        // A deadline already passed becomes 0, so poll only looks once.
        const int n = ::poll(&wait, 1, left > 0 ? static_cast<int>(left) : 0);
        if (n > 0)
            return 1;   // ready, or closed or failed: the next call on the socket tells
        if (n == 0)
            return 0;
        if (errno != EINTR) {
            Fail(Outcome::NetworkFailed, "poll: " + SystemText(errno));
            return -1;
        }
    }
}

// Tries the resolved addresses in order and keeps the first socket that connects. errno from the
// last failed attempt feeds the final message.
bool CHttpConnection::Connect(int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(m_host.c_str(), std::to_string(m_port).c_str(), &hints, &found);
    if (resolved != 0)
        return Fail(Outcome::NetworkFailed, "cannot resolve " + m_host + ": " + ::gai_strerror(resolved));
    // Frees the address list on every return path.
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);
    int error = 0;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        if (!OpenSocket(address->ai_family)) {
            if (m_bCut)
                return Fail(Outcome::NetworkFailed, "cut");
            error = errno;
            continue;
        }
        if (::connect(m_fd, address->ai_addr, address->ai_addrlen) == 0)
            return true;
        error = errno;
        if (error == EINPROGRESS) {
            const int ready = Wait(POLLOUT, timeoutMs);
            // Wait has already recorded why, either a cut or a poll error, so the socket is closed
            // without overwriting the reason.
            if (ready < 0) {
                Close();
                return false;
            }
            // A non-blocking connect completes when the socket turns writable, and SO_ERROR then
            // holds its result, with 0 meaning connected.
            socklen_t length = sizeof error;
            if (ready == 0)
                error = ETIMEDOUT;
            else if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
            // A cut that landed between the poll and here still stops the connection.
            if (error == 0 && !m_bCut)
                return true;
        }
        Close();
    }
    return Fail(Outcome::NetworkFailed,
                "cannot connect to " + m_host + " port " + std::to_string(m_port) + ": " + SystemText(error));
}

// Repeats until every byte is taken, since send may take only part. The timeout applies to each
// wait for room, not to the whole request. MSG_NOSIGNAL turns a send to a closed peer into an
// EPIPE error instead of a signal.
bool CHttpConnection::Send(const std::string& bytes, int timeoutMs)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ready = Wait(POLLOUT, timeoutMs);
            if (ready > 0)
                continue;
            if (ready == 0)
                return Fail(Outcome::NetworkFailed, "the request was not taken within " + std::to_string(timeoutMs) + " ms");
            return false;
        }
        // A send that returns 0 is reported with the EPIPE text.
        return Fail(Outcome::NetworkFailed, "cannot send the request: " + SystemText(n < 0 ? errno : EPIPE));
    }
    return true;
}

// Makes room first: an empty buffer restarts at 0, and a buffer whose tail is full has its unread
// bytes moved to the front. It returns true after any bytes arrive. It returns false either at the
// peer's close, with m_bEnded set and no reason unless cut, or on a failure that carries a reason,
// so callers must tell the two apart by m_bEnded.
bool CHttpConnection::Fill(int timeoutMs)
{
    if (m_begin == m_end) {
        m_begin = m_end = 0;
    } else if (m_end == m_buffer.size()) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    for (;;) {
        const ssize_t n = ::recv(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end, 0);
        if (n > 0) {
            m_end += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            m_bEnded = true;
            return m_bCut ? Fail(Outcome::NetworkFailed, "cut") : false;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int ready = Wait(POLLIN, timeoutMs);
            if (ready > 0)
                continue;
            if (ready == 0)
                return Fail(Outcome::NetworkFailed, "nothing came within " + std::to_string(timeoutMs) + " ms");
            return false;
        }
        return Fail(Outcome::NetworkFailed, "cannot read the answer: " + SystemText(errno));
    }
}

// Builds a line across refills. consumed is the line's bytes plus its CR and LF, taken before the
// CR is removed. With maxBytes 0, "\r\n" reads as an empty line with consumed 2, while "x\r\n"
// holds 2 bytes before the LF, more than 0 + 1, so it is TooLong.
CHttpConnection::Line CHttpConnection::ReadLine(std::string& line, std::size_t maxBytes, std::size_t& consumed, int timeoutMs)
{
    line.clear();
    for (;;) {
        const char* begin = m_buffer.data() + m_begin;
        const std::size_t available = m_end - m_begin;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', available));
        const std::size_t piece = lf ? static_cast<std::size_t>(lf - begin) : available;
        // Room for a CR before the LF; nothing past the bound is kept.
        if (line.size() + piece > maxBytes + 1)
            return Line::TooLong;
        line.append(begin, piece);
        m_begin += piece;
        if (lf) {
            ++m_begin;
            consumed = line.size() + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line.size() > maxBytes ? Line::TooLong : Line::Read;
        }
        if (!Fill(timeoutMs))
            return m_bEnded && !m_bCut ? Line::Ended : Line::Failed;
    }
}

// Converts ReadLine's result into a recorded failure. For Failed the reason is already set, so it
// only returns false.
bool CHttpConnection::ReadAnswerLine(std::string& line, std::size_t maxBytes, std::size_t& consumed,
                                     const std::string& what, int timeoutMs)
{
    switch (ReadLine(line, maxBytes, consumed, timeoutMs)) {
    case Line::Read:
        return true;
    case Line::TooLong:
        // A bound of 0: the line was to be empty (the end of a chunk).
        return Fail(Outcome::BadAnswer, what + (maxBytes == 0 ? std::string(" is longer than its size says")
                                                              : " is longer than " + Bytes(maxBytes)));
    case Line::Ended:
        return ClosedEarly();
    case Line::Failed:
        break;
    }
    return false;
}

// lines and bytes belong to the caller, so a head's status lines and field lines share one set of
// bounds across interim answers. With a null head, as for trailers, lines are checked for form but
// not interpreted.
bool CHttpConnection::ReadFields(Head* head, std::size_t& lines, std::size_t& bytes, bool trailers, int timeoutMs)
{
    const char* what = trailers ? "trailer" : "header";
    const char* hasMore = trailers ? "the answer's trailers have more than " : "the answer's head has more than ";
    const char* isLonger = trailers ? "the answer's trailers are longer than " : "the answer's head is longer than ";
    std::string line;
    for (;;) {
        std::size_t consumed = 0;
        if (!ReadAnswerLine(line, kMaxHttpLineBytes, consumed, std::string("a ") + what + " line of the answer",
                            timeoutMs))
            return false;
        // Counted before the empty-line test, so the closing empty line counts toward the head's
        // size but not its line count.
        bytes += consumed;
        if (bytes > kMaxHttpHeadBytes)
            return Fail(Outcome::BadAnswer, isLonger + Bytes(kMaxHttpHeadBytes));
        if (line.empty())
            return true;
        if (++lines > kMaxHttpHeadLines)
            return Fail(Outcome::BadAnswer, hasMore + std::to_string(kMaxHttpHeadLines) + " lines");
        if (IsBlank(line[0]))
            return Fail(Outcome::BadAnswer, std::string("the answer folds a ") + what + " line");
        const std::size_t colon = line.find(':');
        if (colon == 0 || colon == std::string::npos || IsBlank(line[colon - 1]))
            return Fail(Outcome::BadAnswer, std::string("a ") + what + " line of the answer is not a name and a value");
        if (!head)
            continue;
        const std::string name = Lower(line.substr(0, colon));
        if (name == "content-length") {
            const std::string value = Trimmed(line, colon + 1);
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
                return Fail(Outcome::BadAnswer, "the answer's Content-Length is not a number");
            std::uint64_t length = 0;
            bool overflows = false;
            for (char c : value) {
                const unsigned digit = static_cast<unsigned>(c - '0');
                if (length > (UINT64_MAX - digit) / 10)
                    overflows = true;
                else
                    length = length * 10 + digit;
            }
            // A repeated equal Content-Length is accepted; a different one, or one that overflows
            // where the other did not, marks two lengths for ReadBody to refuse.
            if (head->bHasLength && (overflows != head->bLengthOverflows || (!overflows && length != head->uLength)))
                head->bTwoLengths = true;
            head->bHasLength = true;
            head->bLengthOverflows = overflows;
            head->uLength = length;
            head->uLengthDigits = value.size();
        } else if (name == "transfer-encoding") {
            AddTokens(line.substr(colon + 1), head->codings);
        } else if (name == "connection") {
            AddTokens(line.substr(colon + 1), head->connection);
        }
    }
}

bool CHttpConnection::ReadHead(Head& head, int timeoutMs)
{
    // Interim answers count towards the bounds of the final one's head.
    std::size_t lines = 0;
    std::size_t bytes = 0;
    std::string line;
    for (;;) {
        // Each status line starts a fresh Head, so only the final answer's fields reach ReadBody,
        // while lines and bytes keep counting.
        head = Head{};
        std::size_t consumed = 0;
        if (!ReadAnswerLine(line, kMaxHttpLineBytes, consumed, "the answer's status line", timeoutMs))
            return false;
        bytes += consumed;
        if (bytes > kMaxHttpHeadBytes)
            return Fail(Outcome::BadAnswer, "the answer's head is longer than " + Bytes(kMaxHttpHeadBytes));
        if (++lines > kMaxHttpHeadLines)
            return Fail(Outcome::BadAnswer, "the answer's head has more than " + std::to_string(kMaxHttpHeadLines) + " lines");
        if (!ParseStatusLine(line, head.iStatus, head.bHttp10))
            return Fail(Outcome::BadAnswer, "the answer does not begin with an HTTP/1.0 or HTTP/1.1 status line");
        if (!ReadFields(&head, lines, bytes, false, timeoutMs))
            return false;
        if (head.iStatus == 101)
            return Fail(Outcome::BadAnswer, "the server switches protocols");
        // ParseStatusLine guarantees at least 100, so the loop repeats only for interim 1xx
        // answers other than 101.
        if (head.iStatus >= 200)
            return true;
    }
}

// Takes exactly length bytes and leaves anything after them in the buffer, where Post treats it as
// unasked-for and declines reuse. A close before the end is reported as ClosedEarly.
bool CHttpConnection::ReadExactly(std::uint64_t length, std::string& body, int timeoutMs)
{
    std::uint64_t left = length;
    while (left > 0) {
        if (m_begin == m_end && !Fill(timeoutMs))
            return m_bEnded && !m_bCut ? ClosedEarly() : false;
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, m_end - m_begin));
        body.append(m_buffer.data() + m_begin, piece);
        m_begin += piece;
        left -= piece;
    }
    return true;
}

bool CHttpConnection::ReadChunked(std::string& body, int timeoutMs)
{
    const std::string pastTheBound =
        "the answer ran past the " + std::to_string(WS_MAX_DOCUMENT_BYTES) + " bytes a document may have";
    std::string line;
    for (;;) {
        std::size_t consumed = 0;
        if (!ReadAnswerLine(line, kMaxHttpLineBytes, consumed, "a chunk-size line of the answer", timeoutMs))
            return false;
        // Hex digits, then nothing or the extensions (';', after blanks perhaps), which are ignored.
        std::uint64_t size = 0;
        bool overflows = false;
        std::size_t i = 0;
        for (; i < line.size(); ++i) {
            const char c = line[i];
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                break;
            if (size > (UINT64_MAX >> 4))
                overflows = true;
            else
                size = size * 16 + digit;
        }
        if (i == 0 || (i < line.size() && line[i] != ';' && !IsBlank(line[i])))
            return Fail(Outcome::BadAnswer, "a chunk size of the answer is not a number");
        // body.size() never exceeds the bound, since every append is checked first, so this
        // subtraction cannot wrap.
        if (overflows || size > WS_MAX_DOCUMENT_BYTES - body.size())
            return Fail(Outcome::BadAnswer, pastTheBound);
        // The last chunk is followed by trailers with counters of their own, read only for their
        // form and bounds.
        if (size == 0) {
            std::size_t lines = 0;
            std::size_t bytes = 0;
            return ReadFields(nullptr, lines, bytes, true, timeoutMs);
        }
        if (!ReadExactly(size, body, timeoutMs))
            return false;
        // A bound of 0 requires the chunk's data to be followed directly by its CRLF.
        if (!ReadAnswerLine(line, 0, consumed, "a chunk of the answer", timeoutMs))
            return false;
    }
}

// Everything up to the peer's close is the body. A clean close ends it successfully; a cut or a
// read failure returns false.
bool CHttpConnection::ReadUntilClose(std::string& body, int timeoutMs)
{
    for (;;) {
        const std::size_t available = m_end - m_begin;
        if (available > WS_MAX_DOCUMENT_BYTES - body.size())
            return Fail(Outcome::BadAnswer, "the answer ran past the " + std::to_string(WS_MAX_DOCUMENT_BYTES) +
                                                " bytes a document may have");
        body.append(m_buffer.data() + m_begin, available);
        m_begin = m_end;
        if (!Fill(timeoutMs))
            return m_bEnded && !m_bCut;
    }
}

// Framing is chosen in this order: no body for 204 and 304, then Transfer-Encoding, which takes
// precedence over any Content-Length, then the declared length, and otherwise the close.
bool CHttpConnection::ReadBody(const Head& head, std::string& body, int timeoutMs)
{
    if (head.iStatus == 204 || head.iStatus == 304)
        return true;
    if (!head.codings.empty()) {
        if (head.codings.size() != 1 || head.codings[0] != "chunked")
            return Fail(Outcome::BadAnswer, "the answer's transfer coding is not chunked alone");
        return ReadChunked(body, timeoutMs);
    }
    if (head.bTwoLengths)
        return Fail(Outcome::BadAnswer, "the answer declares two lengths");
    if (head.bHasLength) {
        if (head.bLengthOverflows || head.uLength > WS_MAX_DOCUMENT_BYTES)
            return Fail(Outcome::BadAnswer,
                        "the answer declares " +
                            (head.bLengthOverflows ? "a length of " + std::to_string(head.uLengthDigits) + " digits"
                                                   : std::to_string(head.uLength) + " bytes") +
                            ", more than the " + std::to_string(WS_MAX_DOCUMENT_BYTES) + " a document may have");
        // The length has just been bounded by the document limit, so reserving it cannot exceed
        // that limit.
        body.reserve(static_cast<std::size_t>(head.uLength));
        return ReadExactly(head.uLength, body, timeoutMs);
    }
    return ReadUntilClose(body, timeoutMs);
}

CHttpConnection::Outcome CHttpConnection::Post(const std::string& path, const Headers& headers, const std::string& body,
                                               const WsTimeouts& timeouts, int& status, std::string& answer,
                                               std::string& why)
{
    // A kept socket that has turned readable or failed is closed here, leaving m_fd at -1 so that
    // a new connection is made below.
    if (!Reusable())
        Close();
    // Cleared at the start, so a Post that fails part way never leaves the socket marked reusable.
    m_bReusable = false;
    m_failure = Outcome::Answered;
    m_why.clear();
    // A colon in the host means an IPv6 literal, which the Host header brackets: host "::1" and
    // port 8080 give "Host: [::1]:8080".
    const bool ipv6 = m_host.find(':') != std::string::npos;
    std::string request = "POST " + path + " HTTP/1.1\r\nHost: " + (ipv6 ? "[" + m_host + "]" : m_host) + ":" +
                          std::to_string(m_port) + "\r\n";
    for (const auto& header : headers)
        request += header.first + ": " + header.second + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: keep-alive\r\n\r\n";
    request += body;

    Head head;
    // The steps stop at the first failure, each having recorded its Outcome and reason, and the
    // socket is closed before that reason is returned.
    const bool answered = (m_fd >= 0 || Connect(timeouts.iConnectMs)) && Send(request, timeouts.iWriteMs) &&
                          ReadHead(head, timeouts.iReadMs) && ReadBody(head, answer, timeouts.iReadMs);
    if (!answered) {
        Close();
        why = m_why;
        return m_failure;
    }
    status = head.iStatus;
    // An answer ended by the close, or framed by both a length and chunks, leaves nothing to
    // reuse; nor does one followed by bytes nobody asked for.
    const bool framed = head.iStatus == 204 || head.iStatus == 304 || !head.codings.empty() || head.bHasLength;
    const bool kept = head.bHttp10 ? HasToken(head.connection, "keep-alive") : !HasToken(head.connection, "close");
    // Reuse also requires that no bytes remain buffered after the answer and that the peer has not
    // closed.
    m_bReusable = framed && kept && !(head.bHasLength && !head.codings.empty()) && m_begin == m_end && !m_bEnded;
    if (!m_bReusable)
        Close();
    return Outcome::Answered;
}

// While idle, a kept socket should have nothing to read. A readable one holds either unasked-for
// bytes or a pending close or error, so a zero-timeout poll that reports anything, or fails, rules
// out reuse.
bool CHttpConnection::Reusable()
{
    if (!m_bReusable || m_fd < 0 || m_bCut)
        return false;
    pollfd look{m_fd, POLLIN, 0};
    return ::poll(&look, 1, 0) == 0;
}

} // namespace WsTransport
