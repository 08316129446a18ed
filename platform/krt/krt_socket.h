#pragma once

#include <cstdint>

// Sockets are plain descriptors; -1 is "no socket".
using KRT_SOCKET = int;
constexpr KRT_SOCKET KRT_INVALID_SOCKET = -1;

// Families and types as callers number them.
constexpr int KRT_AF_INET = 2;
constexpr int KRT_AF_INET6 = 23;
constexpr int KRT_SOCK_STREAM = 1;
constexpr int KRT_SOCK_DGRAM = 2;

// The 28-byte address record, laid out as on the wire: 16-bit little-endian
// family at 0 (2 = IPv4, 23 = IPv6), port in network order at 2;
// IPv4: address at 4-7; IPv6: flow info 4-7, address 8-23, scope id 24-27.
struct KRT_SOCKADDR
{
    unsigned char data[28];
};
static_assert(sizeof(KRT_SOCKADDR) == 28, "address record is 28 bytes");

// Prepares the runtime (sends never raise SIGPIPE). 0.
int KRT_InitEx(void* reserved = nullptr);

// The thread's last error (errno) after a failed runtime call.
int KRT_GetLastError();

// family KRT_AF_INET/KRT_AF_INET6, type KRT_SOCK_STREAM/KRT_SOCK_DGRAM, protocol 0.
// The socket or -1.
KRT_SOCKET KRT_CreateSocket(int family, int type, int protocol);
// Closes the socket; a thread still blocked in a receive on it is woken. Even
// so, end the readers first where possible: the number may be reused at once.
// 0 or -1.
int KRT_CloseSocket(KRT_SOCKET sock, int reserved = 0);
// Receive and send time-outs in milliseconds (0 = no limit). 0 or -1.
int KRT_SetTimeOut(KRT_SOCKET sock, unsigned int recvTimeoutMs, unsigned int sendTimeoutMs);

// Fills *addr from a numeric address text and a port. 0 for a valid address,
// -1 otherwise (null or empty text, host names, wrong family).
int KRT_MakeAddrByString(int family, const char* text, unsigned short port, KRT_SOCKADDR* addr);
// Writes the address of a 28-byte record (family 2 or 23) as text, without
// the port. record may point into a received message. 0 on success; -1 for
// another family or a too small buffer (text is then "").
int KRT_GetAddrString(const void* record, char* text, int textSize);
// The port of a record in host order, or -1 for an unknown family.
int KRT_GetAddrPort(const void* record);

// Datagrams. Receive: the byte count, or -1 on error or time-out; *from
// (may be null) receives the sender. Send: the bytes sent, or -1.
int KRT_RecvFrom(KRT_SOCKET sock, void* buffer, int length, KRT_SOCKADDR* from);
int KRT_SendTo(KRT_SOCKET sock, const void* buffer, int length, const KRT_SOCKADDR* to);

// Stream client. Connect: 0 when connected within timeoutMs, -1 otherwise
// (last error ETIMEDOUT, ECONNREFUSED ...); the socket is left in blocking mode.
int KRT_Connect(KRT_SOCKET sock, const KRT_SOCKADDR* addr, unsigned int timeoutMs);
// Blocking (1) or non-blocking (0) mode. 0 or -1.
int KRT_SetBlock(KRT_SOCKET sock, int blocking);
// Sends all bytes within timeoutMs overall; the count sent (less than length
// after a time-out or error).
int KRT_SendN(KRT_SOCKET sock, const void* buffer, int length, unsigned int timeoutMs);
// Waits at most timeoutMs for data: the count received, 0 when nothing came in
// time, negative on an error or when the peer has closed the connection.
int KRT_RecvTimeOut(KRT_SOCKET sock, void* buffer, int length, unsigned int timeoutMs);

// Byte order.
std::uint32_t KRT_HostToNet32(std::uint32_t value);
std::uint32_t KRT_NetToHost32(std::uint32_t value);
std::uint16_t KRT_HostToNet16(std::uint16_t value);
std::uint16_t KRT_NetToHost16(std::uint16_t value);
