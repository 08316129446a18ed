#pragma once
// Bytes as a server sends them under Content-Encoding: gzip, or deflate (the zlib format).

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace TestHttp {

enum class Coding { Gzip, Deflate };

// text `times` over, compressed; never held whole before it is.
inline std::string Compressed(const std::string& text, Coding coding, std::size_t times = 1)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, coding == Coding::Gzip ? 15 + 16 : 15, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out;
    char buffer[64 * 1024];
    int result = Z_OK;
    for (std::size_t n = 0; n <= times && result != Z_STREAM_END; ++n) {
        const bool last = n == times;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(text.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || (last && result == Z_OK));
    }
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

} // namespace TestHttp
