#pragma once
// One HTTP/1.1 connection of the layer to its server: a POST and its answer at a time. Every
// part of the answer is read under a bound (a line, the lines and bytes of a head, the body
// by WS_MAX_DOCUMENT_BYTES), so no answer is held whole past them however a server frames it.

#include "HttpBounds.h"
#include "webservice/WsSettings.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace WsTransport {

class CHttpConnection
{
public:
    enum class Outcome { Answered, NetworkFailed, BadAnswer };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // host: a name or an address (IPv6 without brackets). Nothing is connected yet.
    CHttpConnection(std::string host, int port);
    ~CHttpConnection();
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;

    // POSTs body to path (Host, Content-Length and keep-alive added to headers), on this
    // connection when it is Reusable, else on a new one, and reads the answer: its status
    // and body. Each connect, write and read waits at most its time-out. Anything but
    // Answered closes the connection, why saying in a phrase what failed or which bound the
    // answer passed.
    Outcome Post(const std::string& path, const Headers& headers, const std::string& body,
                 const WsTimeouts& timeouts, int& status, std::string& answer, std::string& why);

    // Whether the connection may carry the next request: the last answer was read whole,
    // framed by its length or chunks, the server did not say close, and it has neither
    // closed the connection since nor sent anything unasked.
    bool Reusable();

    // From any thread while the object lives: a connect, write or read under way returns at
    // once, and so does every later one.
    void Cut();

private:
    enum class Line { Read, TooLong, Ended, Failed };
    struct Head;

    bool Connect(int timeoutMs);
    bool OpenSocket(int family);
    void Close();
    // 1 ready, 0 the time-out passed, -1 cut or failed (why set).
    int Wait(short events, int timeoutMs);
    bool Send(const std::string& bytes, int timeoutMs);
    // More of the answer into the buffer; false at its end (m_bEnded) or on a failure.
    bool Fill(int timeoutMs);
    Line ReadLine(std::string& line, std::size_t maxBytes, std::size_t& consumed, int timeoutMs);
    // ReadLine with its outcome told: false (the call failed, with why) unless a line was read.
    // `what` names the line for the message when it passes maxBytes.
    bool ReadAnswerLine(std::string& line, std::size_t maxBytes, std::size_t& consumed, const std::string& what,
                        int timeoutMs);
    bool ReadHead(Head& head, int timeoutMs);
    bool ReadFields(Head* head, std::size_t& lines, std::size_t& bytes, bool trailers, int timeoutMs);
    bool ReadBody(const Head& head, std::string& body, int timeoutMs);
    bool ReadExactly(std::uint64_t length, std::string& body, int timeoutMs);
    bool ReadChunked(std::string& body, int timeoutMs);
    bool ReadUntilClose(std::string& body, int timeoutMs);
    bool Fail(Outcome outcome, std::string why);
    bool ClosedEarly();

    const std::string m_host;
    const int m_port;
    // The socket is replaced and closed under the lock, so a cut never shuts down a
    // descriptor the system has given to someone else meanwhile.
    std::mutex m_fdLock;
    int m_fd = -1;
    std::atomic<bool> m_bCut{false};

    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_bEnded = false;
    bool m_bReusable = false;
    Outcome m_failure = Outcome::Answered;
    std::string m_why;
};

} // namespace WsTransport
