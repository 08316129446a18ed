#pragma once
// Shared set-up of the fuzz targets: a silent log (the fuzzer prints its own findings),
// a private folder for the files a target writes, and a reader that cuts the input
// into the pieces a target needs.

#include "base/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Fuzz {

// Every record of the code under test is dropped.
inline void QuietLog()
{
    char path[] = "/tmp/qarvel-fuzz-log-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return;
    const char config[] = "log4j.rootLogger=OFF\n";
    if (write(fd, config, sizeof config - 1) < 0) {
        // The default console log stays; the fuzzer still works.
    }
    close(fd);
    ::Base::CSingleton<::Base::CLog>::Instance().Configure(path);
    unlink(path);
}

// A fresh folder of this process, ending with "/"; removed when the process ends.
inline const std::string& PrivateFolder()
{
    static const std::string folder = [] {
        char path[] = "/tmp/qarvel-fuzz-XXXXXX";
        if (!mkdtemp(path))
            std::abort();
        static const std::string made = path;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return made + "/";
    }();
    return folder;
}

// Removes everything in the private folder: each input starts without the files an
// earlier one left.
inline void ClearPrivateFolder()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(PrivateFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

inline bool WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// Takes bytes off the front of the input.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    // Up to `count` bytes.
    std::string Take(std::size_t count)
    {
        if (count > m_size)
            count = m_size;
        std::string bytes(reinterpret_cast<const char*>(m_data), count);
        m_data += count;
        m_size -= count;
        return bytes;
    }
    std::string Rest() { return Take(m_size); }
    std::size_t Left() const { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

} // namespace Fuzz

// Stops the run with the given reason: a broken promise of the code under test.
#define FUZZ_CHECK(condition)                                                                \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)
