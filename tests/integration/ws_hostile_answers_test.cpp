// Answers no honest server gives: tokens that would break a header, a server trickling
// its answer, answers or heads longer than a document or a head may be (compressed or not),
// compressed answers decoding at full speed when the deadline or the layer's end comes, map
// lists declaring huge grids, numbers beyond float's range.
#include "Compressed.h"
#include "LogCapture.h"
#include "SimGrid.h"
#include "StreamingServer.h"

#include "ElementManage/MapInfoMgr.h"
#include "webservice/WebServer.h"
#include "webservice/WsSettings.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

// An HTTP server on a free loopback port answering each /ws/<name> with a fixed body.
class CannedServer
{
public:
    explicit CannedServer(std::map<std::string, std::string> answers) : m_answers(std::move(answers))
    {
        m_server.Post(R"(/ws/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_sessions.push_back(req.get_header_value("X-Qarvel-Session"));
            }
            auto found = m_answers.find(name);
            if (found == m_answers.end()) {
                res.status = 404;
                return;
            }
            res.set_content(found->second, "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~CannedServer()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The session header of each request, in order (the server's thread writes them).
    std::vector<std::string> Sessions() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sessions;
    }

private:
    std::map<std::string, std::string> m_answers;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_sessions;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

using Clock = std::chrono::steady_clock;

using TestHttp::kMiB;
using TestHttp::Pause;
using TestHttp::Stream;
using TestHttp::StreamingServer;
using TestHttp::ZerosUntilClose;

const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";

// A body of spaces, its length declared.
Stream Declared(std::uint64_t bytes, bool holdsEnd = true)
{
    return {kOk + "Content-Length: " + std::to_string(bytes) + "\r\n\r\n", std::string(kMiB, ' '), bytes / kMiB, "",
            holdsEnd};
}

// A body of spaces in chunks of chunkBytes, ended by the last chunk.
Stream Chunked(std::size_t chunkBytes, std::uint64_t bytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunkBytes);
    std::string piece;
    for (std::size_t n = 0; n < kMiB; n += chunkBytes)
        piece += size + std::string(chunkBytes, ' ') + "\r\n";
    return {kOk + "Transfer-Encoding: chunked\r\n\r\n", piece, bytes / kMiB, "0\r\n\r\n"};
}

// A body of spaces ended by the close.
Stream UntilClose(std::uint64_t bytes)
{
    return {kOk + "Connection: close\r\n\r\n", std::string(kMiB, ' '), bytes / kMiB, ""};
}

// After head, unit again and again: 64 MiB, far past any bound of a head, which no honest
// answer ever ends.
Stream Endless(std::string head, const std::string& unit)
{
    std::string piece;
    while (piece.size() < kMiB)
        piece += unit;
    return {std::move(head), piece, 64, ""};
}

std::string LoginAnswer(const std::string& tokenJson)
{
    return R"({"code":0,"msg":"","data":{"token":)" + tokenJson + "}}";
}

class WsHostile : public ::testing::Test
{
protected:
    void SetUp() override { WS_Init(1); }
    void TearDown() override { WS_Fini(); }
};

TEST_F(WsHostile, ATokenThatIsNotHeaderSafeRefusesTheLogin)
{
    struct Row
    {
        const char* name;
        std::string tokenJson;
        bool accepted;
    };
    const Row rows[] = {
        {"plain", R"("abc.DEF-123_~+/=")", true},
        {"empty", R"("")", true},
        {"line break and a header", R"("abc\r\nX-Admin: 1")", false},
        {"blank", R"("abc def")", false},
        {"tab", R"("abc\tdef")", false},
        {"nul", R"("abc\u0000def")", false},
        {"beyond ASCII", R"("abc\u00e9")", false},
        {"over 4096 bytes", "\"" + std::string(4097, 'a') + "\"", false},
        {"4096 bytes", "\"" + std::string(4096, 'a') + "\"", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CannedServer server({{"Login_Wms", LoginAnswer(row.tokenJson)},
                             {"FindDisplayBizEleTyp", R"({"code":0,"msg":"","data":{"types":"1"}})"}});
        std::string error = "untouched";
        EXPECT_EQ(row.accepted ? 0 : -1, WS_Login_Wms("op", "x", server.Address(), &error));
        std::string types;
        const int next = WS_FindDisplayBizEleTyp(types);
        if (row.accepted) {
            EXPECT_EQ(0, next);
        } else {
            EXPECT_EQ("untouched", error);
            EXPECT_EQ(-1000, next) << "a refused login leaves no server to call";
            EXPECT_EQ(1u, server.Sessions().size());
        }
        // The kept connection closed, so that the server need not wait for it to end.
        WS_Fini();
        WS_Init(1);
    }
}

// A server that sends its answer a byte every 100 ms never trips the per-read time-out;
// the whole call still ends at its deadline.
TEST_F(WsHostile, AServerTricklingItsAnswerCannotHoldTheCallPastItsDeadline)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, ::listen(listener, 4));
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len));
    std::atomic<bool> stop{false};
    std::thread trickler([&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        if (peer < 0)
            return;
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, ' ');
        for (char c : answer) {
            if (stop || ::send(peer, &c, 1, MSG_NOSIGNAL) != 1)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::close(peer);
    });

    const WsTimeouts saved = WS_GetTimeouts();
    WsTimeouts t;
    t.iReadMs = 1000;
    t.iTotalMs = 1500;
    WS_SetTimeouts(t);
    EXPECT_EQ(1500, WS_GetTimeouts().iTotalMs);
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_EQ(-1000, WS_Login_Wms("op", "x", "127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), &error));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(30)) << "the trickle would have taken hours";
    stop = true;
    ::shutdown(listener, SHUT_RDWR);
    ::close(listener);
    trickler.join();
    WS_SetTimeouts(saved);
}

// An answer longer than a document may be is never held whole, nor a head longer than any
// answer's: a declared length over the bound is refused before the body is read, a body
// without one once it runs past the bound, and every line, head and trailer part of the
// answer at its own bound (a line 8 KiB, a head 100 lines and 64 KiB, interim answers
// counted in), a compressed body by the bytes it decodes to. The call fails as a bad answer
// with one line saying which bound, and the client closes the connection while the server
// holds the answer's end back. An answer of the bound whole is read (and here, being spaces,
// is no envelope).
TEST_F(WsHostile, AnAnswerLongerThanADocumentIsNeverHeldWhole)
{
    struct Row
    {
        const char* name;
        Stream stream;
        const char* why;
        bool refused;
    };
    const std::uint64_t bound = WS_MAX_DOCUMENT_BYTES;
    const std::uint64_t over = bound + 16 * kMiB;
    const std::string chunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";
    const Row rows[] = {
        {"declared over the bound", Declared(over), "the answer declares", true},
        {"chunked past the bound", Chunked(kMiB, over), "the answer ran past the", true},
        {"many small chunks past the bound", Chunked(1024, over), "the answer ran past the", true},
        {"until the close, past the bound", UntilClose(over), "the answer ran past the", true},
        {"gzip, past the bound once decoded", ZerosUntilClose(TestHttp::Coding::Gzip, over), "the answer ran past the",
         true},
        {"deflate, past the bound once decoded", ZerosUntilClose(TestHttp::Coding::Deflate, over),
         "the answer ran past the", true},
        {"br, past the bound once decoded", ZerosUntilClose(TestHttp::Coding::Brotli, over), "the answer ran past the",
         true},
        {"zstd, past the bound once decoded", ZerosUntilClose(TestHttp::Coding::Zstd, over), "the answer ran past the",
         true},
        {"endless header lines", Endless(kOk, "X-Header: value\r\n"), "the answer's head has more than 100 lines",
         true},
        {"one endless header line", Endless(kOk + "X-Header: ", "a"), "a header line of the answer is longer than 8192",
         true},
        {"long header lines past the head's bytes", Endless(kOk, "X-Header: " + std::string(8000, 'a') + "\r\n"),
         "the answer's head is longer than 65536", true},
        {"endless status line", Endless("HTTP/1.1 200 ", "a"), "the answer's status line is longer than 8192", true},
        {"endless interim answers", Endless("", "HTTP/1.1 100 Continue\r\n\r\n"),
         "the answer's head has more than 100 lines", true},
        {"endless chunk-size line", Endless(chunked, "0"), "a chunk-size line of the answer is longer than 8192",
         true},
        {"endless chunk extension", Endless(chunked + "1;", "x"), "a chunk-size line of the answer is longer than 8192",
         true},
        {"endless trailers", Endless(chunked + "0\r\n", "X-Trailer: value\r\n"),
         "the answer's trailers have more than 100 lines", true},
        {"declared, the bound whole", Declared(bound, false), "not a web-service envelope", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StreamingServer server(row.stream);
        LogCapture log;
        std::string error = "untouched";
        EXPECT_EQ(-1, WS_Login_Wms("op", "x", server.Address(), &error));
        EXPECT_EQ("untouched", error);
        EXPECT_EQ(1, log.Count("Web service Login_Wms:"));
        EXPECT_EQ("ERROR", log.LevelOf(row.why));
        EXPECT_EQ(row.refused, server.ClosedByClient()) << server.PiecesSent() << " of " << row.stream.pieces
                                                        << " pieces went out";
    }
}

// A compressed answer decoding at full speed when the call's deadline (300 ms) or the layer's
// end (WS_Fini) comes ends there, at the next piece it decodes to, not at the bound of a
// document: the result is the deadline's or the end's, never the bad answer's. The server
// sends zeros that decode to 128 MiB, half the bound, then the rest without end: for the
// deadline once its time has passed, for the end once WS_Fini has returned. So the bound is
// reached only by a call that goes on decoding after its cut.
class WsHostileThreads : public WsHostile
{
};

TEST_F(WsHostileThreads, ACompressedAnswerAtFullSpeedEndsAtTheDeadlineAndAtTheLayersEnd)
{
    using TestHttp::Coding;
    constexpr int kDeadlineMs = 300;
    constexpr std::uint64_t kFirstMiB = 128;
    const WsTimeouts saved = WS_GetTimeouts();
    for (const Coding coding : {Coding::Gzip, Coding::Deflate, Coding::Brotli, Coding::Zstd}) {
        for (const bool atTheEnd : {false, true}) {
            SCOPED_TRACE(std::string(TestHttp::Name(coding)) + (atTheEnd ? ", the layer's end" : ", the deadline"));
            WsTimeouts t;
            t.iTotalMs = atTheEnd ? saved.iTotalMs : kDeadlineMs;
            WS_SetTimeouts(t);
            Pause pause;
            pause.after = kFirstMiB - TestHttp::Zeros(coding).startMiB;
            if (atTheEnd)
                pause.action = [](Clock::time_point) { WS_Fini(); };
            else
                pause.action = [](Clock::time_point requested) {
                    std::this_thread::sleep_until(requested + std::chrono::milliseconds(kDeadlineMs + 50));
                };
            StreamingServer server(ZerosUntilClose(coding, std::uint64_t(4) << 30), pause);
            LogCapture log;
            std::string error = "untouched";
            const int result = WS_Login_Wms("op", "x", server.Address(), &error);
            EXPECT_EQ(atTheEnd ? WS_CUT : -1000, result);
            EXPECT_FALSE(log.Contains("ran past")) << "the call decoded up to the bound after its cut";
            // The deadline is the watcher's or libcurl's own total time-out, whichever comes first.
            if (!atTheEnd) {
                EXPECT_EQ("ERROR", log.LevelOf("Web service Login_Wms:"));
            }
            EXPECT_EQ("untouched", error);
            EXPECT_TRUE(server.ClosedByClient());
            WS_Init(1);
        }
    }
    WS_SetTimeouts(saved);
}

// A server or proxy may compress an answer the client did not ask to be compressed: it is
// decoded, gzip or deflate, framed by its length or by chunks.
TEST_F(WsHostile, ACompressedAnswerIsDecoded)
{
    using TestHttp::Coding;
    const std::string answer = LoginAnswer(R"("t")");
    const std::string gzip = TestHttp::Compressed(answer, Coding::Gzip);
    const std::string deflate = TestHttp::Compressed(answer, Coding::Deflate);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", deflate.size());
    const Stream streams[] = {
        {kOk + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n\r\n", gzip, 1, "",
         false},
        {kOk + "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n" + size, deflate, 1, "\r\n0\r\n\r\n",
         false},
    };
    for (const Stream& stream : streams) {
        SCOPED_TRACE(stream.head);
        StreamingServer server(stream);
        std::string error;
        EXPECT_EQ(0, WS_Login_Wms("op", "x", server.Address(), &error));
    }
}

// Twenty maps in about 1.5 KB, each declaring the largest grid and bringing one cell.
TEST_F(WsHostile, MapsDeclaringHugeGridsHoldOnlyWhatArrived)
{
    std::string maps;
    const std::string oneCell = SimGrid::Encode({5});
    for (int i = 0; i < 20; ++i) {
        if (i)
            maps += ",";
        maps += R"({"code":"M)" + std::to_string(i) + R"(","cellCount":2048000,"cellValues":")" + oneCell +
                R"(","cellDirections":")" + oneCell + "\"}";
    }
    const std::string answer = R"({"code":0,"msg":"","data":{"maps":[)" + maps + "]}}";
    EXPECT_LT(answer.size(), 2000u);
    CannedServer server({{"Login_Wms", LoginAnswer(R"("t")")}, {"GetAllMap", answer}});
    std::string error;
    ASSERT_EQ(0, WS_Login_Wms("op", "x", server.Address(), &error));

    std::vector<WsMapInfo> records;
    WsMapPointTable topology, cross, pointInfo, workbench;
    ASSERT_EQ(0, WS_GetAllMap(records, topology, cross, pointInfo, workbench));
    ASSERT_EQ(20u, records.size());
    for (const WsMapInfo& m : records) {
        EXPECT_EQ(2048000, m.iCellCount);
        EXPECT_EQ(1, m.iCellValueCount);
        EXPECT_EQ(1, m.iCellDirectionCount);
        ASSERT_NE(nullptr, m.pCellValues);
        EXPECT_EQ(5, m.pCellValues[0]);
    }
    CMapInfoMgr held;
    held.ReplaceMaps(records);
    EXPECT_EQ(20u, held.GetMapCodeList().size());
    EXPECT_EQ(20, held.GridCellsHeld());
}

TEST_F(WsHostile, NumbersBeyondFloatRangeAreClampedInTheRecords)
{
    CannedServer server(
        {{"Login_Wms", LoginAnswer(R"("t")")},
         {"GetAllRobots", R"({"code":0,"msg":"","data":{"robots":[)"
                          R"({"id":1,"size1":1e300,"size2":-1e300},{"id":2,"size1":3.5,"size2":-2.25}]}})"},
         {"GetSpectacularsInfo", R"({"code":0,"msg":"","data":{"value":1.7976931348623157e308}})"}});
    std::string error;
    ASSERT_EQ(0, WS_Login_Wms("op", "x", server.Address(), &error));
    std::map<int, _ROBOT_INFO_DEF> robots;
    ASSERT_EQ(0, WS_GetAllRobots(robots));
    ASSERT_EQ(2u, robots.size());
    EXPECT_EQ(FLT_MAX, robots[1].fSize1);
    EXPECT_EQ(-FLT_MAX, robots[1].fSize2);
    EXPECT_EQ(3.5f, robots[2].fSize1);
    EXPECT_EQ(-2.25f, robots[2].fSize2);
    _SPECTACULARS_INFO_DEF info;
    WS_GetSpectacularsInfo("A1", info);
    EXPECT_EQ(FLT_MAX, info.fValue);
}

} // namespace
