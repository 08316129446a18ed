#pragma once
// Local network address and address text checks.

#include <string>

namespace Base {

// The first IPv4 address, in interface order, of an interface that is up and not the
// loopback; "127.0.0.1" when there is none, so callers always get a usable address.
std::string g_GetLocalHostIP();

// 0 when `address` is a dotted IPv4 address (four decimal parts of 1 to 3 digits, each at
// most 255, nothing else); -1 otherwise.
int CheckInputIP(const char* address);

} // namespace Base
