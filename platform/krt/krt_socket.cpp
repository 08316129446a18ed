/*
 * Wraps POSIX sockets behind a portable address record and millisecond time-outs. A KRT_SOCKADDR
 * keeps the family in bytes 0-1, low byte first, and the port in bytes 2-3 in network order. An
 * IPv4 address follows at byte 4. For IPv6, flow info sits at 4, the address at 8 and the scope at
 * 24. toSystem and fromSystem convert between this record and sockaddr for every call that takes
 * an address. Waits go through pollUntil against one deadline fixed when the call starts.
 */
#include "krt/krt_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::uint16_t recordFamily(const unsigned char* record)
{
    // Reads the family low byte first, the order setRecordFamily writes it in.
    return static_cast<std::uint16_t>(record[0] | (record[1] << 8));
}

void setRecordFamily(KRT_SOCKADDR* addr, std::uint16_t family)
{
    addr->data[0] = static_cast<unsigned char>(family & 0xff);
    addr->data[1] = static_cast<unsigned char>(family >> 8);
}

// Record -> system address. false for an unknown family.
bool toSystem(const KRT_SOCKADDR* addr, sockaddr_storage* out, socklen_t* outLen)
{
    // Zeroed first so the fields the record does not carry stay 0.
    std::memset(out, 0, sizeof(*out));
    switch (recordFamily(addr->data)) {
    case KRT_AF_INET: {
        auto* in = reinterpret_cast<sockaddr_in*>(out);
        in->sin_family = AF_INET;
        std::memcpy(&in->sin_port, addr->data + 2, 2);
        std::memcpy(&in->sin_addr, addr->data + 4, 4);
        *outLen = sizeof(sockaddr_in);
        return true;
    }
    case KRT_AF_INET6: {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
        in6->sin6_family = AF_INET6;
        std::memcpy(&in6->sin6_port, addr->data + 2, 2);
        std::memcpy(&in6->sin6_flowinfo, addr->data + 4, 4);
        std::memcpy(&in6->sin6_addr, addr->data + 8, 16);
        std::memcpy(&in6->sin6_scope_id, addr->data + 24, 4);
        *outLen = sizeof(sockaddr_in6);
        return true;
    }
    default:
        return false;
    }
}

// System address -> record; an unknown family gives an all-zero record.
void fromSystem(const sockaddr_storage& in, KRT_SOCKADDR* out)
{
    // Zeroed first so the bytes a family does not use stay 0.
    std::memset(out->data, 0, sizeof(out->data));
    if (in.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&in);
        setRecordFamily(out, KRT_AF_INET);
        std::memcpy(out->data + 2, &a->sin_port, 2);
        std::memcpy(out->data + 4, &a->sin_addr, 4);
    } else if (in.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&in);
        setRecordFamily(out, KRT_AF_INET6);
        std::memcpy(out->data + 2, &a->sin6_port, 2);
        std::memcpy(out->data + 4, &a->sin6_flowinfo, 4);
        std::memcpy(out->data + 8, &a->sin6_addr, 16);
        std::memcpy(out->data + 24, &a->sin6_scope_id, 4);
    }
}

int systemFamily(int family)
{
    switch (family) {
    case KRT_AF_INET: return AF_INET;
    case KRT_AF_INET6: return AF_INET6;
    default: return -1;
    }
}

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Clamped at 0, so once the deadline has passed, poll checks once and returns instead of
    // blocking.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for events until the deadline. >0 ready, 0 time-out, <0 error.
int pollUntil(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        // The time left is recomputed on each pass, so a retry after a signal does not restart the
        // whole wait.
        const int rc = ::poll(&p, 1, remainingMs(deadline));
        if (rc < 0 && errno == EINTR)
            continue;
        return rc;
    }
}

} // namespace

// Nothing needs starting on POSIX, so this always succeeds.
int KRT_InitEx(void*)
{
    return 0;
}

int KRT_GetLastError()
{
    // Reads errno, so it only means something right after a failed call on the same thread.
    return errno;
}

KRT_SOCKET KRT_CreateSocket(int family, int type, int protocol)
{
    const int sysFamily = systemFamily(family);
    int sysType = -1;
    if (type == KRT_SOCK_STREAM)
        sysType = SOCK_STREAM;
    else if (type == KRT_SOCK_DGRAM)
        sysType = SOCK_DGRAM;
    if (sysFamily < 0 || sysType < 0) {
        errno = EINVAL;
        return KRT_INVALID_SOCKET;
    }
    // SOCK_CLOEXEC keeps the descriptor from passing into a program started with exec.
    const int fd = ::socket(sysFamily, sysType | SOCK_CLOEXEC, protocol);
    return fd < 0 ? KRT_INVALID_SOCKET : fd;
}

// The second argument is not used.
int KRT_CloseSocket(KRT_SOCKET sock, int)
{
    if (sock < 0) {
        errno = EBADF;
        return -1;
    }
    // shutdown wakes a thread still blocked in a receive on this socket; close alone does not.
    ::shutdown(sock, SHUT_RDWR);
    return ::close(sock) == 0 ? 0 : -1;
}

int KRT_SetTimeOut(KRT_SOCKET sock, unsigned int recvTimeoutMs, unsigned int sendTimeoutMs)
{
    // Example: 1500 ms becomes 1 s and 500000 µs. A value of 0 means no time-out at all for that
    // direction.
    timeval recvTv{static_cast<time_t>(recvTimeoutMs / 1000),
                   static_cast<suseconds_t>((recvTimeoutMs % 1000) * 1000)};
    timeval sendTv{static_cast<time_t>(sendTimeoutMs / 1000),
                   static_cast<suseconds_t>((sendTimeoutMs % 1000) * 1000)};
    if (::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &recvTv, sizeof(recvTv)) != 0)
        return -1;
    if (::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &sendTv, sizeof(sendTv)) != 0)
        return -1;
    return 0;
}

int KRT_MakeAddrByString(int family, const char* text, unsigned short port, KRT_SOCKADDR* addr)
{
    if (!addr || !text || !*text) {
        errno = EINVAL;
        return -1;
    }
    KRT_SOCKADDR record{};
    const std::uint16_t netPort = htons(port);
    // The port goes in network order. The family is written only after the address parses, and
    // addr is left untouched on any failure.
    std::memcpy(record.data + 2, &netPort, 2);
    if (family == KRT_AF_INET) {
        if (::inet_pton(AF_INET, text, record.data + 4) != 1) {
            errno = EINVAL;
            return -1;
        }
    } else if (family == KRT_AF_INET6) {
        if (::inet_pton(AF_INET6, text, record.data + 8) != 1) {
            errno = EINVAL;
            return -1;
        }
    } else {
        errno = EAFNOSUPPORT;
        return -1;
    }
    setRecordFamily(&record, static_cast<std::uint16_t>(family));
    *addr = record;
    return 0;
}

int KRT_GetAddrString(const void* record, char* text, int textSize)
{
    if (!text || textSize <= 0) {
        errno = EINVAL;
        return -1;
    }
    // Emptied first, so the caller sees an empty string on every failure from here on.
    text[0] = '\0';
    if (!record) {
        errno = EINVAL;
        return -1;
    }
    const auto* bytes = static_cast<const unsigned char*>(record);
    const char* written = nullptr;
    switch (recordFamily(bytes)) {
    case KRT_AF_INET:
        // inet_ntop fails when textSize cannot hold the text.
        written = ::inet_ntop(AF_INET, bytes + 4, text, static_cast<socklen_t>(textSize));
        break;
    case KRT_AF_INET6:
        written = ::inet_ntop(AF_INET6, bytes + 8, text, static_cast<socklen_t>(textSize));
        break;
    default:
        errno = EAFNOSUPPORT;
        return -1;
    }
    if (!written) {
        text[0] = '\0';
        return -1;
    }
    return 0;
}

int KRT_GetAddrPort(const void* record)
{
    if (!record)
        return -1;
    const auto* bytes = static_cast<const unsigned char*>(record);
    const std::uint16_t family = recordFamily(bytes);
    if (family != KRT_AF_INET && family != KRT_AF_INET6)
        return -1;
    // Bytes 2-3 hold the port in network order: 0x1F 0x40 gives 8000.
    return (bytes[2] << 8) | bytes[3];
}

int KRT_RecvFrom(KRT_SOCKET sock, void* buffer, int length, KRT_SOCKADDR* from)
{
    if (!buffer || length < 0) {
        errno = EINVAL;
        return -1;
    }
    sockaddr_storage sender{};
    socklen_t senderLen = sizeof(sender);
    ssize_t n;
    do {
        n = ::recvfrom(sock, buffer, static_cast<size_t>(length), 0,
                       reinterpret_cast<sockaddr*>(&sender), &senderLen);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return -1; // error, or EAGAIN after the receive time-out
    // from is filled only on success. A sender of a family other than IPv4 or IPv6 leaves it all
    // zero.
    if (from)
        fromSystem(sender, from);
    return static_cast<int>(n);
}

int KRT_SendTo(KRT_SOCKET sock, const void* buffer, int length, const KRT_SOCKADDR* to)
{
    sockaddr_storage target;
    socklen_t targetLen = 0;
    if (!buffer || length < 0 || !to || !toSystem(to, &target, &targetLen)) {
        errno = EINVAL;
        return -1;
    }
    ssize_t n;
    do {
        // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE failure instead of a SIGPIPE,
        // which would end the process.
        n = ::sendto(sock, buffer, static_cast<size_t>(length), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&target), targetLen);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<int>(n);
}

int KRT_SetBlock(KRT_SOCKET sock, int blocking)
{
    const int flags = ::fcntl(sock, F_GETFL, 0);
    if (flags < 0)
        return -1;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    // fcntl writes the flags only when they change.
    if (wanted != flags && ::fcntl(sock, F_SETFL, wanted) != 0)
        return -1;
    return 0;
}

int KRT_Connect(KRT_SOCKET sock, const KRT_SOCKADDR* addr, unsigned int timeoutMs)
{
    sockaddr_storage target;
    socklen_t targetLen = 0;
    if (!addr || !toSystem(addr, &target, &targetLen)) {
        errno = EINVAL;
        return -1;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Switched to non-blocking so that connect returns at once and the wait is bounded by the
    // deadline.
    if (KRT_SetBlock(sock, 0) != 0)
        return -1;
    int rc = ::connect(sock, reinterpret_cast<const sockaddr*>(&target), targetLen);
    if (rc != 0 && errno == EINPROGRESS) {
        rc = pollUntil(sock, POLLOUT, deadline);
        // A 0 from poll means the deadline passed. Readiness means the connect finished, and
        // SO_ERROR holds its outcome.
        if (rc == 0) {
            errno = ETIMEDOUT;
            rc = -1;
        } else if (rc > 0) {
            int soError = 0;
            socklen_t len = sizeof(soError);
            if (::getsockopt(sock, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
                rc = -1;
            else if (soError != 0) {
                errno = soError;
                rc = -1;
            } else {
                rc = 0;
            }
        }
    }
    // The socket goes back to blocking on every path past this point. errno is kept from the
    // connect so the caller still sees its cause.
    const int savedErrno = errno;
    KRT_SetBlock(sock, 1);
    errno = savedErrno;
    return rc == 0 ? 0 : -1;
}

int KRT_SendN(KRT_SOCKET sock, const void* buffer, int length, unsigned int timeoutMs)
{
    if (!buffer || length <= 0)
        return 0;
    // One deadline covers the whole buffer, not each chunk.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* bytes = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        const int ready = pollUntil(sock, POLLOUT, deadline);
        if (ready == 0) {
            errno = ETIMEDOUT;
            break;
        }
        if (ready < 0)
            break;
        const ssize_t n = ::send(sock, bytes + sent, static_cast<size_t>(length - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            break;
        }
        sent += static_cast<int>(n);
    }
    // Returns the count sent so far. It falls short of length on a time-out (errno ETIMEDOUT) or
    // an error, so callers compare it with length.
    return sent;
}

int KRT_RecvTimeOut(KRT_SOCKET sock, void* buffer, int length, unsigned int timeoutMs)
{
    if (!buffer || length < 0) {
        errno = EINVAL;
        return -1;
    }
    if (length == 0) {
        // Nothing fits: wait like a quiet line, so a caller's loop does not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int ready = pollUntil(sock, POLLIN, deadline);
    if (ready == 0)
        return 0;
    if (ready < 0)
        return -1;
    ssize_t n;
    do {
        n = ::recv(sock, buffer, static_cast<size_t>(length), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0)
        return static_cast<int>(n);
    if (n == 0) {
        // The peer closed: report it, since 0 already means "nothing yet".
        errno = ENOTCONN;
        return -1;
    }
    // EAGAIN after poll reported readiness is taken as nothing yet.
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

// On a little-endian host these swap bytes, so 0x1F40 becomes 0x401F and back; on a big-endian
// host they return the value unchanged.
std::uint32_t KRT_HostToNet32(std::uint32_t value) { return htonl(value); }
std::uint32_t KRT_NetToHost32(std::uint32_t value) { return ntohl(value); }
std::uint16_t KRT_HostToNet16(std::uint16_t value) { return htons(value); }
std::uint16_t KRT_NetToHost16(std::uint16_t value) { return ntohs(value); }
