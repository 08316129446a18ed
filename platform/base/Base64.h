#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) of any length.

#include <string>

namespace Base {

std::string base64_encode(const std::string& data);
// Characters outside the alphabet (line breaks, blanks) are skipped.
std::string base64_decode(const std::string& text);

} // namespace Base
