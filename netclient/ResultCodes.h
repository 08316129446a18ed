#pragma once
// Failure codes: -(place x 10000 + kind); kinds 3 socket, 4 address,
// 5 callback missing, 7 count out of range, 8 heartbeat thread,
// 9 message too long, 10 worker thread.

namespace ZorNet {

constexpr int kFailed = -1;

constexpr int kUdpBadAddress = -2090004;
constexpr int kUdpNoCallback = -2160005;
constexpr int kUdpNoSendThreads = -2380007;
constexpr int kUdpTooManySendThreads = -2430007;
constexpr int kUdpNoReceiveThreads = -2480007;
constexpr int kUdpTooManyReceiveThreads = -2530007;
constexpr int kUdpNoDispatchThreads = -2580007;
constexpr int kUdpTooManyDispatchThreads = -2630007;
constexpr int kUdpSocketFailed = -830003;
constexpr int kUdpHeartbeatThreadFailed = -970008;
constexpr int kUdpDispatchThreadFailed = -1090010;
constexpr int kUdpReceiveThreadFailed = -1240010;
constexpr int kUdpSendThreadFailed = -1390010;

constexpr int kZmqNoCallback = -1420005;
constexpr int kZmqNoWorkers = -1620007;
constexpr int kZmqTooManyWorkers = -1670007;
constexpr int kZmqWorkerThreadFailed = -950010;

constexpr int kSendTooLong = -1590009;

} // namespace ZorNet
