#pragma once
// Fresh identifiers: every call gives a text never given before.

#include <string>

namespace Base {
namespace UuidUtil {

// Class-id form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
std::string CreateClsUuid();
// Plain form: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower-case hexadecimal.
std::string CreateUuid();

} // namespace UuidUtil
} // namespace Base
