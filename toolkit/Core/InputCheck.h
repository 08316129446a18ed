#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QString>

namespace QarvelGUIToolKit {

// Checks of what a user typed; stateless, any thread.

// None of ' \ / : * ? " < > | in the text.
QARVELGUITOOLKIT_EXPORT bool IsInputValid(const QString& text);
// As IsInputValid, but the apostrophe is allowed.
QARVELGUITOOLKIT_EXPORT bool IsInputValidV2(const QString& text);

QARVELGUITOOLKIT_EXPORT bool ParseIp4(const QString& text);
// A host address: first part 1 to 223.
QARVELGUITOOLKIT_EXPORT bool IsAvailableIpv4(const QString& text);
// 192.168.1.10 -> 192.168.001.010; empty when the text is no IPv4 address.
QARVELGUITOOLKIT_EXPORT QString IPToFullString(const QString& text);
// 192.168.001.010 -> 192.168.1.10; a part of zeros only becomes 0.
QARVELGUITOOLKIT_EXPORT QString FullStringToIP(const QString& text);
QARVELGUITOOLKIT_EXPORT bool IsNetMask(const QString& text);
// Looks only at the first four numbers, which must start the text.
QARVELGUITOOLKIT_EXPORT bool ParseIpv4Multicast(const QString& text);
QARVELGUITOOLKIT_EXPORT bool ParseIpv6(const QString& text);
// Same answer as ParseIpv6 (kept for the interface).
QARVELGUITOOLKIT_EXPORT bool ParseIpv6Multicast(const QString& text);
// Any IPv6 address, or an IPv4 multicast address.
QARVELGUITOOLKIT_EXPORT bool IsMulticast(const QString& text);
QARVELGUITOOLKIT_EXPORT bool ParseMacAddress(const QString& text);
// False only for a day that the month cannot have; no range or leap-year check.
QARVELGUITOOLKIT_EXPORT bool ParseMonthValid(int month, int day);

} // namespace QarvelGUIToolKit
