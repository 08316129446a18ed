#pragma once
// Bytes as a server sends them under a Content-Encoding: gzip, deflate (the zlib format),
// br or zstd, and streams of zeros in each that never end, as a bomb is.

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace TestHttp {

enum class Coding { Gzip, Deflate, Brotli, Zstd };

// The coding's name in Content-Encoding.
inline const char* Name(Coding coding)
{
    switch (coding) {
    case Coding::Gzip:
        return "gzip";
    case Coding::Deflate:
        return "deflate";
    case Coding::Brotli:
        return "br";
    case Coding::Zstd:
        return "zstd";
    }
    return "";
}

namespace Detail {

// Feeds zlib `text` `times` over, each time with `flush`; the stream ends when finish.
inline std::string Zlib(z_stream& z, const std::string& text, std::size_t times, int flush, bool finish)
{
    std::string out;
    char buffer[64 * 1024];
    int result = Z_OK;
    for (std::size_t n = 0; n <= times; ++n) {
        const bool last = n == times;
        if (last && !finish)
            break;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(text.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = deflate(&z, last ? Z_FINISH : flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || (last && result == Z_OK));
    }
    if (finish && result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

struct ZlibStream
{
    explicit ZlibStream(Coding coding)
    {
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, coding == Coding::Gzip ? 15 + 16 : 15, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2");
    }
    ~ZlibStream() { deflateEnd(&z); }
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;
    z_stream z{};
};

struct BrotliFree
{
    void operator()(BrotliEncoderState* s) const { BrotliEncoderDestroyInstance(s); }
};
using BrotliStream = std::unique_ptr<BrotliEncoderState, BrotliFree>;

inline BrotliStream BrotliStart()
{
    BrotliStream s(BrotliEncoderCreateInstance(nullptr, nullptr, nullptr));
    if (!s || !BrotliEncoderSetParameter(s.get(), BROTLI_PARAM_QUALITY, 5))
        throw std::runtime_error("brotli");
    return s;
}

// Feeds brotli `text` `times` over, each time flushed; the stream ends when finish.
inline std::string Brotli(BrotliEncoderState* s, const std::string& text, std::size_t times, bool finish)
{
    std::string out;
    for (std::size_t n = 0; n <= times; ++n) {
        const bool last = n == times;
        if (last && !finish)
            break;
        const BrotliEncoderOperation op = last ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_FLUSH;
        std::size_t availableIn = last ? 0 : text.size();
        const std::uint8_t* nextIn = reinterpret_cast<const std::uint8_t*>(text.data());
        do {
            std::uint8_t buffer[64 * 1024];
            std::size_t availableOut = sizeof buffer;
            std::uint8_t* nextOut = buffer;
            if (!BrotliEncoderCompressStream(s, op, &availableIn, &nextIn, &availableOut, &nextOut, nullptr))
                throw std::runtime_error("brotli");
            out.append(reinterpret_cast<char*>(buffer), sizeof buffer - availableOut);
        } while (availableIn > 0 || BrotliEncoderHasMoreOutput(s));
    }
    if (finish && !BrotliEncoderIsFinished(s))
        throw std::runtime_error("brotli");
    return out;
}

// zstd, written by hand (RFC 8878): a frame header without a content size and a window of
// 128 KiB, then blocks. A raw block carries its bytes as they are, an RLE block one byte
// repeated: the format's densest form, 4 bytes for 128 KiB.
constexpr std::size_t kZstdBlock = 128 * 1024;

inline std::string ZstdHeader()
{
    return std::string("\x28\xB5\x2F\xFD", 4) + '\x00' + '\x38';
}

inline std::string ZstdBlockHeader(bool last, int type, std::size_t size)
{
    const std::uint32_t header = (last ? 1u : 0u) | (static_cast<std::uint32_t>(type) << 1) |
                                 (static_cast<std::uint32_t>(size) << 3);
    return std::string{static_cast<char>(header & 0xFF), static_cast<char>((header >> 8) & 0xFF),
                       static_cast<char>((header >> 16) & 0xFF)};
}

inline std::string ZstdRaw(const std::string& text, bool last)
{
    std::string out;
    std::size_t at = 0;
    do {
        const std::size_t piece = std::min(kZstdBlock, text.size() - at);
        const bool end = last && at + piece == text.size();
        out += ZstdBlockHeader(end, 0, piece) + text.substr(at, piece);
        at += piece;
    } while (at < text.size());
    return out;
}

// `blocks` RLE blocks of 128 KiB of zeros, none the last.
inline std::string ZstdZeros(std::size_t blocks)
{
    std::string out;
    for (std::size_t n = 0; n < blocks; ++n)
        out += ZstdBlockHeader(false, 1, kZstdBlock) + '\0';
    return out;
}

} // namespace Detail

// text `times` over, compressed; never held whole before it is. zstd frames it uncompressed.
inline std::string Compressed(const std::string& text, Coding coding, std::size_t times = 1)
{
    switch (coding) {
    case Coding::Gzip:
    case Coding::Deflate: {
        Detail::ZlibStream stream(coding);
        return Detail::Zlib(stream.z, text, times, Z_NO_FLUSH, true);
    }
    case Coding::Brotli:
        return Detail::Brotli(Detail::BrotliStart().get(), text, times, true);
    case Coding::Zstd: {
        std::string out = Detail::ZstdHeader();
        for (std::size_t n = 0; n < times; ++n)
            out += Detail::ZstdRaw(text, n + 1 == times);
        if (times == 0)
            out += Detail::ZstdBlockHeader(true, 0, 0);
        return out;
    }
    }
    return {};
}

// A stream of zeros that never ends: its start decodes to startMiB MiB, and each `next`
// appended after it to one MiB more, however often. Each MiB is flushed, so that what came
// decodes whole, and a flushed MiB after the first ones compresses the same each time.
struct EndlessZeros
{
    std::string start;
    std::size_t startMiB = 1;
    std::string next;
};

inline EndlessZeros Zeros(Coding coding)
{
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    const std::string zeros(kMiB, '\0');
    EndlessZeros endless;
    std::string again;
    switch (coding) {
    case Coding::Gzip:
    case Coding::Deflate: {
        Detail::ZlibStream stream(coding);
        endless.start = Detail::Zlib(stream.z, zeros, 1, Z_FULL_FLUSH, false);
        endless.next = Detail::Zlib(stream.z, zeros, 1, Z_FULL_FLUSH, false);
        again = Detail::Zlib(stream.z, zeros, 1, Z_FULL_FLUSH, false);
        break;
    }
    case Coding::Brotli: {
        Detail::BrotliStream s = Detail::BrotliStart();
        endless.start = Detail::Brotli(s.get(), zeros, 1, false);
        // The first MiBs after it may differ while the encoder settles.
        endless.next = Detail::Brotli(s.get(), zeros, 1, false);
        for (int n = 0; n < 8 && (again = Detail::Brotli(s.get(), zeros, 1, false)) != endless.next; ++n) {
            endless.start += endless.next;
            ++endless.startMiB;
            endless.next = again;
        }
        break;
    }
    case Coding::Zstd:
        endless.start = Detail::ZstdHeader() + Detail::ZstdZeros(kMiB / Detail::kZstdBlock);
        endless.next = again = Detail::ZstdZeros(kMiB / Detail::kZstdBlock);
        break;
    }
    if (again != endless.next)
        throw std::runtime_error("a flushed MiB of zeros does not compress the same each time");
    return endless;
}

} // namespace TestHttp
