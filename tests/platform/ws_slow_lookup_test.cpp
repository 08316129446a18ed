// A name lookup that does not end, made real: a child process in a user, network and mount
// namespace of its own, whose resolv.conf names a name server on its own 127.0.0.1 that
// never answers (and a resolver that waits two minutes for it). The call ends at its cut and
// at its connect time-out all the same, and the connection goes without waiting for the
// lookup. Where the system gives no such namespace, the test is skipped.

#include "CurlConnection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using Connection = WsTransport::CCurlConnection;

constexpr int kNoNamespace = 77;
const char kSlowName[] = "slow-lookup.test";

bool WriteText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// In the child, before anything else: the namespaces, the resolver's file, the loopback up.
bool OwnNetwork(const std::string& resolvConf)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) != 0)
        return false;
    if (!WriteText("/proc/self/setgroups", "deny") || !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        return false;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    const bool up = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &lo) == 0 && (lo.ifr_flags |= IFF_UP) &&
                    ::ioctl(s, SIOCSIFFLAGS, &lo) == 0;
    if (s >= 0)
        ::close(s);
    return up;
}

// The name server that never answers; -1 when port 53 cannot be had.
int SilentNameServer()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(53);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return -1;
    return fd;
}

// Runs body in a child in its own network; its exit code, kNoNamespace when there is none,
// -1 when it has not ended within a minute (it is then killed).
int InOwnNetwork(const std::function<int(int nameServer)>& body)
{
    const std::string resolvConf = std::filesystem::current_path().string() + "/resolv.conf";
    std::ofstream(resolvConf) << "nameserver 127.0.0.1\noptions timeout:30 attempts:4\n";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!OwnNetwork(resolvConf))
            ::_exit(kNoNamespace);
        const int nameServer = SilentNameServer();
        if (nameServer < 0)
            ::_exit(kNoNamespace);
        const int code = body(nameServer);
        std::fflush(nullptr);
        ::_exit(code);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

WsTimeouts Patient()
{
    WsTimeouts t;
    t.iConnectMs = t.iReadMs = t.iWriteMs = t.iTotalMs = 120000;
    return t;
}

// 0 when the call ended with a why beginning as expected, the connection then gone.
int Call(const WsTimeouts& timeouts, const std::function<void(Connection&)>& meanwhile, const std::string& expected)
{
    std::string why;
    {
        Connection connection(kSlowName, 9);
        std::thread caller([&] {
            int status = 0;
            std::string answer;
            connection.Post("/ws/Test", {}, "{}", timeouts, status, answer, why);
        });
        meanwhile(connection);
        caller.join();
    }
    if (why.compare(0, expected.size(), expected) != 0) {
        std::fprintf(stderr, "the call ended with: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

} // namespace

// The lookup never ends before two minutes; the child must end within one.
TEST(HttpConnectionLookup, ASlowLookupEndsAtTheCutAndAtTheConnectTimeOut)
{
    const int cut = InOwnNetwork([](int nameServer) {
        return Call(
            Patient(),
            [nameServer](Connection& connection) {
                // The query arrives: the lookup is under way.
                pollfd query{nameServer, POLLIN, 0};
                if (::poll(&query, 1, 30000) > 0)
                    connection.Cut();
                else
                    std::fprintf(stderr, "no query came\n");
            },
            "cut");
    });
    if (cut == kNoNamespace)
        GTEST_SKIP() << "no user and network namespace of its own here";
    EXPECT_EQ(0, cut) << "-1: the cut call waited for the lookup";

    WsTimeouts shortConnect = Patient();
    shortConnect.iConnectMs = 1000;
    const int timedOut = InOwnNetwork([&shortConnect](int) {
        return Call(shortConnect, [](Connection&) {}, std::string("cannot resolve ") + kSlowName);
    });
    EXPECT_EQ(0, timedOut) << "-1: the call waited for the lookup";
}
