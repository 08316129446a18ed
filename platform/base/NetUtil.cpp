/*
 * Reads the local interface list to find an IPv4 address to report, and checks dotted IPv4 text by
 * walking it one character at a time; neither function keeps state between calls.
 */
#include "base/NetUtil.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cctype>

namespace Base {

std::string g_GetLocalHostIP()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return "127.0.0.1";
    std::string found;
    // The loop stops at the first match, so later interfaces are never looked at.
    for (ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            found = text;
    }
    freeifaddrs(list);
    return found.empty() ? "127.0.0.1" : found;
}

int CheckInputIP(const char* address)
{
    if (!address)
        return -1;
    const char* p = address;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && *p++ != '.')
            return -1;
        int digits = 0;
        int value = 0;
        // At most four digits are read, so the value stays at most 9999. "1234" stops after four
        // digits and then fails the three-digit test.
        while (std::isdigit(static_cast<unsigned char>(*p)) && digits < 4) {
            value = value * 10 + (*p++ - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return -1;
    }
    return *p == '\0' ? 0 : -1;
}

} // namespace Base
