#pragma once
// Bytes as a server sends them under a Content-Encoding: gzip, deflate (the zlib format),
// br or zstd, and streams of zeros in each that never end, as a bomb is.

#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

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

// Feeds brotli `text`, flushed.
inline std::string BrotliFlushed(BrotliEncoderState* s, const std::string& text)
{
    std::string out;
    std::size_t availableIn = text.size();
    const std::uint8_t* nextIn = reinterpret_cast<const std::uint8_t*>(text.data());
    do {
        std::uint8_t buffer[64 * 1024];
        std::size_t availableOut = sizeof buffer;
        std::uint8_t* nextOut = buffer;
        if (!BrotliEncoderCompressStream(s, BROTLI_OPERATION_FLUSH, &availableIn, &nextIn, &availableOut, &nextOut,
                                         nullptr))
            throw std::runtime_error("brotli");
        out.append(reinterpret_cast<char*>(buffer), sizeof buffer - availableOut);
    } while (availableIn > 0 || BrotliEncoderHasMoreOutput(s));
    return out;
}

struct ZstdFree
{
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
using ZstdStream = std::unique_ptr<ZSTD_CCtx, ZstdFree>;

inline ZstdStream ZstdStart()
{
    ZstdStream c(ZSTD_createCCtx());
    if (!c)
        throw std::runtime_error("zstd");
    return c;
}

// Feeds zstd `text`, flushed (a frame without a content size, never ended).
inline std::string ZstdFlushed(ZSTD_CCtx* c, const std::string& text)
{
    std::string out;
    ZSTD_inBuffer in{text.data(), text.size(), 0};
    std::size_t left = 0;
    do {
        char buffer[64 * 1024];
        ZSTD_outBuffer o{buffer, sizeof buffer, 0};
        left = ZSTD_compressStream2(c, &o, &in, ZSTD_e_flush);
        if (ZSTD_isError(left))
            throw std::runtime_error(ZSTD_getErrorName(left));
        out.append(buffer, o.pos);
    } while (left != 0 || in.pos < in.size);
    return out;
}

} // namespace Detail

// text `times` over, gzip or deflate; never held whole before it is.
inline std::string Compressed(const std::string& text, Coding coding, std::size_t times = 1)
{
    if (coding != Coding::Gzip && coding != Coding::Deflate)
        throw std::invalid_argument("Compressed: gzip or deflate");
    Detail::ZlibStream stream(coding);
    return Detail::Zlib(stream.z, text, times, Z_NO_FLUSH, true);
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
    const std::string zeros(std::size_t(1) << 20, '\0');
    Detail::ZlibStream zlib(coding == Coding::Gzip ? Coding::Gzip : Coding::Deflate);
    Detail::BrotliStream brotli = coding == Coding::Brotli ? Detail::BrotliStart() : nullptr;
    Detail::ZstdStream zstd = coding == Coding::Zstd ? Detail::ZstdStart() : nullptr;
    const auto flushedMiB = [&] {
        switch (coding) {
        case Coding::Gzip:
        case Coding::Deflate:
            return Detail::Zlib(zlib.z, zeros, 1, Z_FULL_FLUSH, false);
        case Coding::Brotli:
            return Detail::BrotliFlushed(brotli.get(), zeros);
        case Coding::Zstd:
            return Detail::ZstdFlushed(zstd.get(), zeros);
        }
        return std::string();
    };
    EndlessZeros endless;
    endless.start = flushedMiB();
    endless.next = flushedMiB();
    // The first MiBs after it may differ while the encoder settles.
    std::string again;
    for (int n = 0; n < 8 && (again = flushedMiB()) != endless.next; ++n) {
        endless.start += endless.next;
        ++endless.startMiB;
        endless.next = again;
    }
    if (again != endless.next)
        throw std::runtime_error("a flushed MiB of zeros does not compress the same each time");
    return endless;
}

} // namespace TestHttp
