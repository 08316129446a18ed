#pragma once
// Message digests as lower-case hexadecimal text.

#include <cstdint>
#include <string>

namespace Base {

// MD5 of the text's bytes: 32 hexadecimal characters.
std::string MD5Encode(const std::string& text);

// SHA-256 of `length` bytes at `text`: 64 hexadecimal characters, also written into `out`
// (65 bytes with the terminating zero) when `out` is given.
std::string StrSHA256(const char* text, uint64_t length, char* out);

} // namespace Base
