/*
 * Drives the KRT socket layer against plain POSIX sockets on the loopback address. The tests cover
 * a refused connect, a framed TCP echo through a server thread, a send that outlasts its time-out,
 * and UDP in both directions with a receive time-out. They also cover refused families and types,
 * and the byte layout of the address record written by KRT_MakeAddrByString and read by
 * KRT_GetAddrString. The fixture calls KRT_InitEx before each socket test, while the address and
 * byte-order tests need no set-up; time bounds are wide so a loaded machine does not fail them.
 */
#include "krt/krt.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Counts whole milliseconds on the steady clock since start, so changes to the wall clock cannot
// skew the time-out checks.
long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A POSIX socket bound to 127.0.0.1 on a free port; the test's peer.
struct LoopbackPeer
{
    int fd = -1;
    unsigned short port = 0;

    LoopbackPeer(int type, bool listening)
    {
        // SOCK_CLOEXEC keeps the descriptor out of any program this process executes.
        fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // Port 0 is left in addr, so bind asks the kernel for any free port.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // On a failed bind port stays 0, which the tests check before using it.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            return;
        socklen_t len = sizeof(addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        // Reads back the port the kernel chose, converted to host order.
        port = ntohs(addr.sin_port);
        // A backlog of 4 pending connections is ample for the single client each test makes.
        if (listening)
            ::listen(fd, 4);
    }
    ~LoopbackPeer()
    {
        // A test that hands the descriptor on sets fd to -1, so it is not closed twice.
        if (fd >= 0)
            ::close(fd);
    }
};

// Returns the port the kernel gave a socket, in host order.
unsigned short localPort(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

class KrtSocket : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(KRT_InitEx(), 0); }
};

TEST_F(KrtSocket, ConnectToAClosedPortFailsWithinItsTimeOut)
{
    unsigned short closedPort;
    {
        LoopbackPeer probe(SOCK_STREAM, false); // bound, never listening, then released
        // Once probe closes, nothing listens on this port, so a connect there should be refused at
        // once rather than wait out its time-out.
        closedPort = probe.port;
    }
    KRT_SOCKADDR addr;
    ASSERT_EQ(KRT_MakeAddrByString(KRT_AF_INET, "127.0.0.1", closedPort, &addr), 0);
    KRT_SOCKET sock = KRT_CreateSocket(KRT_AF_INET, KRT_SOCK_STREAM, 0);
    ASSERT_NE(sock, KRT_INVALID_SOCKET);
    const auto start = Clock::now();
    // 3000 is the connect time-out in milliseconds. The failure must be ECONNREFUSED and must
    // arrive before 3500 ms.
    EXPECT_NE(KRT_Connect(sock, &addr, 3000), 0);
    EXPECT_EQ(KRT_GetLastError(), ECONNREFUSED);
    EXPECT_LT(msSince(start), 3500);
    EXPECT_EQ(KRT_CloseSocket(sock, 0), 0);
}

// Writes the frame "QVRM" + big-endian length + payload, as a task-platform peer would.
std::vector<char> frame(const std::string& payload)
{
    // For example, a 100000-byte payload makes a 100008-byte frame whose length field holds
    // 0x000186A0, most significant byte first.
    std::vector<char> bytes(8 + payload.size());
    std::memcpy(bytes.data(), "QVRM", 4);
    const std::uint32_t netLength = KRT_HostToNet32(static_cast<std::uint32_t>(payload.size()));
    std::memcpy(bytes.data() + 4, &netLength, 4);
    std::memcpy(bytes.data() + 8, payload.data(), payload.size());
    return bytes;
}

TEST_F(KrtSocket, TcpRoundTripWithTimeOuts)
{
    LoopbackPeer listener(SOCK_STREAM, true);
    ASSERT_NE(listener.port, 0);
    const std::string request(100000, 'r'); // larger than one segment
    std::string received;

    // Echo server: reads one frame, answers with the same frame, then closes.
    std::thread server([&] {
        // Blocks until the client connects; a failed accept leaves received empty, so the checks
        // below fail.
        const int conn = ::accept(listener.fd, nullptr, nullptr);
        if (conn < 0)
            return;
        std::vector<char> buf(8 + request.size());
        size_t got = 0;
        // The frame arrives in several recv pieces. The loop stops when the whole frame is in, or
        // when the peer closes or the read fails.
        while (got < buf.size()) {
            const ssize_t n = ::recv(conn, buf.data() + got, buf.size() - got, 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        std::uint32_t netLength;
        std::memcpy(&netLength, buf.data() + 4, 4);
        // The payload length is taken from the frame's own header, not from request, so a wrong
        // length field shows up as a mismatch.
        received.assign(buf.data() + 8, KRT_NetToHost32(netLength));
        ::send(conn, buf.data(), got, MSG_NOSIGNAL);
        ::close(conn);
    });

    KRT_SOCKADDR addr;
    ASSERT_EQ(KRT_MakeAddrByString(KRT_AF_INET, "127.0.0.1", listener.port, &addr), 0);
    KRT_SOCKET sock = KRT_CreateSocket(KRT_AF_INET, KRT_SOCK_STREAM, 0);
    ASSERT_NE(sock, KRT_INVALID_SOCKET);
    ASSERT_EQ(KRT_Connect(sock, &addr, 3000), 0);
    ASSERT_EQ(KRT_SetBlock(sock, 1), 0);

    char buffer[4096];
    // With no data sent yet, a receive that times out returns 0, not an error.
    EXPECT_EQ(KRT_RecvTimeOut(sock, buffer, sizeof(buffer), 100), 0) << "nothing was sent yet";

    const std::vector<char> out = frame(request);
    // SendN keeps writing until every byte is out or 5000 ms pass, and returns the count sent.
    EXPECT_EQ(KRT_SendN(sock, out.data(), static_cast<int>(out.size()), 5000),
              static_cast<int>(out.size()));

    std::vector<char> echoed;
    int rc = 0;
    const auto start = Clock::now();
    // A return of 0 means a quiet 100 ms, so the loop keeps going; the 10 s cap ends it if the
    // server never closes.
    while (msSince(start) < 10000) {
        rc = KRT_RecvTimeOut(sock, buffer, sizeof(buffer), 100);
        if (rc < 0)
            break; // the server closed after answering
        echoed.insert(echoed.end(), buffer, buffer + rc);
    }
    server.join();
    // After the server closes, the receive must return a negative value. A 0 here would be taken
    // for silence and would loop until the cap.
    EXPECT_LT(rc, 0) << "a closed connection must not look like a quiet one";
    EXPECT_EQ(received, request);
    EXPECT_EQ(echoed, out);
    EXPECT_EQ(KRT_CloseSocket(sock, 0), 0);
}

TEST_F(KrtSocket, SendAllStopsAtItsTimeOutWhenThePeerDoesNotRead)
{
    LoopbackPeer listener(SOCK_STREAM, true);
    KRT_SOCKADDR addr;
    ASSERT_EQ(KRT_MakeAddrByString(KRT_AF_INET, "127.0.0.1", listener.port, &addr), 0);
    KRT_SOCKET sock = KRT_CreateSocket(KRT_AF_INET, KRT_SOCK_STREAM, 0);
    ASSERT_EQ(KRT_Connect(sock, &addr, 3000), 0);
    // The connection is accepted but never read, so the peer's receive buffer and this socket's
    // send buffer fill up and further sends block.
    const int conn = ::accept(listener.fd, nullptr, nullptr); // never read from
    ASSERT_GE(conn, 0);

    const std::vector<char> big(64 * 1024 * 1024, 'x');
    const auto start = Clock::now();
    // 64 MiB is far more than the buffers hold, so SendN has to return a partial count once its
    // 300 ms run out.
    const int sent = KRT_SendN(sock, big.data(), static_cast<int>(big.size()), 300);
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int>(big.size()));
    // 250 leaves room for timer granularity below the 300 ms time-out. 5000 shows that SendN did
    // not wait for the buffers to drain.
    EXPECT_GE(msSince(start), 250);
    EXPECT_LT(msSince(start), 5000);
    ::close(conn);
    KRT_CloseSocket(sock, 0);
}

TEST_F(KrtSocket, UdpSendReceiveAndReceiveTimeOut)
{
    LoopbackPeer peer(SOCK_DGRAM, false);
    ASSERT_NE(peer.port, 0);

    KRT_SOCKET receiver = KRT_CreateSocket(KRT_AF_INET, KRT_SOCK_DGRAM, 0);
    KRT_SOCKET sender = KRT_CreateSocket(KRT_AF_INET, KRT_SOCK_DGRAM, 0);
    ASSERT_NE(receiver, KRT_INVALID_SOCKET);
    ASSERT_NE(sender, KRT_INVALID_SOCKET);
    // The receiver takes over the peer's bound port.
    ::close(receiver);
    receiver = peer.fd;
    // Setting fd to -1 moves ownership out of peer, so its destructor leaves the socket for
    // KRT_CloseSocket.
    peer.fd = -1;
    ASSERT_EQ(KRT_SetTimeOut(receiver, 200, 500), 0);
    ASSERT_EQ(KRT_SetTimeOut(sender, 1000, 500), 0);

    KRT_SOCKADDR to;
    ASSERT_EQ(KRT_MakeAddrByString(KRT_AF_INET, "127.0.0.1", peer.port, &to), 0);
    const char hello[] = "heartbeat";
    // sizeof(hello) counts the terminator, 10 bytes, so the received buffer can be compared as a C
    // string.
    EXPECT_EQ(KRT_SendTo(sender, hello, sizeof(hello), &to), static_cast<int>(sizeof(hello)));

    char buffer[2048];
    KRT_SOCKADDR from;
    ASSERT_EQ(KRT_RecvFrom(receiver, buffer, sizeof(buffer), &from), static_cast<int>(sizeof(hello)));
    EXPECT_STREQ(buffer, hello);
    char fromText[64];
    ASSERT_EQ(KRT_GetAddrString(&from, fromText, sizeof(fromText)), 0);
    EXPECT_STREQ(fromText, "127.0.0.1");
    // The sender was never bound, so it sends from the port the kernel gave it on the first send;
    // localPort reads that port from the same descriptor.
    EXPECT_EQ(KRT_GetAddrPort(&from), localPort(sender));

    // The sender's record answers back to the sender.
    EXPECT_EQ(KRT_SendTo(receiver, "ok", 2, &from), 2);
    // A null address pointer is accepted when the sender's address is not wanted.
    EXPECT_EQ(KRT_RecvFrom(sender, buffer, sizeof(buffer), nullptr), 2);

    const auto start = Clock::now();
    // Nothing more was sent, so the receive fails with -1 once the receiver's time-out runs out.
    EXPECT_EQ(KRT_RecvFrom(receiver, buffer, sizeof(buffer), &from), -1);
    EXPECT_GE(msSince(start), 150);
    EXPECT_LT(msSince(start), 3000);

    EXPECT_EQ(KRT_CloseSocket(receiver, 0), 0);
    EXPECT_EQ(KRT_CloseSocket(sender, 0), 0);
}

TEST_F(KrtSocket, CreateRefusesUnknownFamiliesAndTypes)
{
    EXPECT_EQ(KRT_CreateSocket(10, KRT_SOCK_DGRAM, 0), KRT_INVALID_SOCKET); // Linux's own AF_INET6
    // An unknown type is refused in the same way as an unknown family.
    EXPECT_EQ(KRT_CreateSocket(KRT_AF_INET, 3, 0), KRT_INVALID_SOCKET);
}

TEST(KrtAddress, MakeAddrByStringAcceptsOnlyNumericAddresses)
{
    const struct
    {
        int family;
        const char* text;
        bool valid;
    } cases[] = {
        {KRT_AF_INET, "127.0.0.1", true},   {KRT_AF_INET, "0.0.0.0", true},
        {KRT_AF_INET, "255.255.255.255", true}, {KRT_AF_INET, "192.168.1.20", true},
        {KRT_AF_INET, "", false},           {KRT_AF_INET, nullptr, false},
        {KRT_AF_INET, "256.1.1.1", false},  {KRT_AF_INET, "1.2.3", false},
        {KRT_AF_INET, "localhost", false},  {KRT_AF_INET, " 1.2.3.4", false},
        {KRT_AF_INET, "1.2.3.4 ", false},   {KRT_AF_INET, "::1", false},
        {KRT_AF_INET6, "::1", true},        {KRT_AF_INET6, "127.0.0.1", false},
        {10, "::1", false},                 {99, "127.0.0.1", false},
    };
    // Only numeric text of the matching family passes. Hostnames, surrounding spaces, short forms,
    // octets over 255 and text of the other family are all refused, as are family values 10 and
    // 99.
    for (const auto& c : cases) {
        KRT_SOCKADDR addr;
        EXPECT_EQ(KRT_MakeAddrByString(c.family, c.text, 9000, &addr) == 0, c.valid)
            << c.family << " " << (c.text ? c.text : "(null)");
    }
    KRT_SOCKADDR addr;
    // 0x1f90 is port 8080.
    ASSERT_EQ(KRT_MakeAddrByString(KRT_AF_INET, "10.1.2.3", 0x1f90, &addr), 0);
    // The family value's low byte comes first, then the port with its most significant byte first,
    // then the four address bytes in order.
    const unsigned char expected[8] = {2, 0, 0x1f, 0x90, 10, 1, 2, 3};
    EXPECT_EQ(std::memcmp(addr.data, expected, 8), 0);
    EXPECT_EQ(KRT_GetAddrPort(&addr), 0x1f90);
}

TEST(KrtAddress, GetAddrStringReadsTheWireLayout)
{
    struct Case
    {
        std::vector<unsigned char> head; // leading bytes; the rest of the 28 are zero
        int size;
        bool ok;
        const char* text;
    };
    const std::vector<unsigned char> ipv6Loop = {23, 0, 0x23, 0x28, 0, 0, 0, 0,
                                                 0,  0, 0,    0,    0, 0, 0, 0,
                                                 0,  0, 0,    0,    0, 0, 0, 1};
    const std::vector<unsigned char> ipv6Link = {23,   0,    0, 0, 0, 0, 0, 0,
                                                 0xfe, 0x80, 0, 0, 0, 0, 0, 0,
                                                 0,    0,    0, 0, 0, 0, 0, 1};
    std::vector<unsigned char> ipv6Mapped(ipv6Loop);
    for (int i = 8; i < 24; ++i)
        ipv6Mapped[i] = 0;
    ipv6Mapped[18] = ipv6Mapped[19] = 0xff;
    ipv6Mapped[20] = 10, ipv6Mapped[21] = 0, ipv6Mapped[22] = 0, ipv6Mapped[23] = 7;
    const Case cases[] = {
        {{2, 0, 0x1f, 0x90, 192, 168, 1, 20}, 64, true, "192.168.1.20"},
        {{2, 0, 0, 0, 0, 0, 0, 0}, 64, true, "0.0.0.0"},
        {{2, 0, 0xff, 0xff, 255, 255, 255, 255}, 64, true, "255.255.255.255"},
        {ipv6Loop, 64, true, "::1"},
        {ipv6Link, 64, true, "fe80::1"},
        {ipv6Mapped, 64, true, "::ffff:10.0.0.7"},
        {{10, 0, 0, 0, 0, 0, 0, 1}, 64, false, ""},       // Linux AF_INET6 is not the wire's IPv6
        {{0, 2, 0, 0, 127, 0, 0, 1}, 64, false, ""},      // family in the wrong byte order
        {{0, 0, 0, 0, 127, 0, 0, 1}, 64, false, ""},
        {{2, 0, 0, 0, 192, 168, 100, 200}, 8, false, ""}, // text does not fit
        {{2, 0, 0, 0, 192, 168, 100, 200}, 16, true, "192.168.100.200"},
    };
    for (const Case& c : cases) {
        unsigned char record[28] = {};
        std::memcpy(record, c.head.data(), c.head.size());
        char text[64];
        // The X fill shows that each call writes a terminated string, and that a failed call
        // writes an empty one.
        std::memset(text, 'X', sizeof(text));
        EXPECT_EQ(KRT_GetAddrString(record, text, c.size) == 0, c.ok) << c.text;
        EXPECT_STREQ(text, c.text);
    }
    char text[8] = "X";
    // A null record fails and still leaves an empty string in the output.
    EXPECT_NE(KRT_GetAddrString(nullptr, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "");
}

TEST(KrtByteOrder, NetworkOrderIsBigEndian)
{
    const std::uint32_t net32 = KRT_HostToNet32(0x01020304u);
    unsigned char b32[4];
    std::memcpy(b32, &net32, 4);
    // The most significant byte comes first in memory whatever the host's order, and converting
    // back restores the value.
    EXPECT_EQ(b32[0], 1);
    EXPECT_EQ(b32[3], 4);
    EXPECT_EQ(KRT_NetToHost32(net32), 0x01020304u);

    const std::uint16_t net16 = KRT_HostToNet16(0x0102);
    unsigned char b16[2];
    std::memcpy(b16, &net16, 2);
    EXPECT_EQ(b16[0], 1);
    EXPECT_EQ(b16[1], 2);
    EXPECT_EQ(KRT_NetToHost16(net16), 0x0102);
}

} // namespace
