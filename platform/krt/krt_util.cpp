/*
 * Small helpers: the program path from /proc/self/exe, access checks mapped from a 2/4 mode mask,
 * a bounded string copy and a null-tolerant compare, a saturating atoi, and random version-4 UUIDs
 * with their text form. The calls that can fail return -1, and most of them set errno for it.
 */
#include "krt/krt_util.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

int KRT_GetCurExePath(char* buffer, int size)
{
    if (!buffer || size <= 0) {
        errno = EINVAL;
        return -1;
    }
    // Emptied first, so every failure after the argument check leaves an empty string.
    buffer[0] = '\0';
    char path[PATH_MAX + 1];
    // readlink writes no terminator, so the NUL is added after the length check; n must stay below
    // size to leave room for it.
    const ssize_t n = ::readlink("/proc/self/exe", path, PATH_MAX);
    if (n <= 0)
        return -1;
    if (n >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(buffer, path, static_cast<size_t>(n));
    buffer[n] = '\0';
    return 0;
}

int KRT_AccessFile(const char* path, int mode)
{
    // Only bits 2 and 4 are accepted; mode 0 becomes a bare existence check with F_OK.
    if (!path || (mode & ~6) != 0) {
        errno = EINVAL;
        return -1;
    }
    int how = F_OK;
    if (mode & 4)
        how |= R_OK;
    if (mode & 2)
        how |= W_OK;
    return ::access(path, how) == 0 ? 0 : -1;
}

char* KRT_Strncpy(char* dest, const char* src, std::size_t count)
{
    if (!dest || count == 0)
        return dest;
    std::size_t i = 0;
    if (src) {
        for (; i + 1 < count && src[i]; ++i)
            dest[i] = src[i];
    }
    // With a null src the result is an empty string.
    dest[i] = '\0';
    return dest;
}

int KRT_Strcmp(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "");
}

void KRT_ZeroMemory(void* p, std::size_t count)
{
    if (p && count)
        std::memset(p, 0, count);
}

std::int32_t KRT_Atoi32(const char* text)
{
    if (!text)
        return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    std::int64_t value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        // Once value passes limit it stops growing, so the product cannot overflow 64 bits; e.g.
        // "99999999999" stops at 9999999999 and is clamped to 2147483647, while "-2147483648"
        // reaches limit exactly.
        if (value <= limit)
            value = value * 10 + (*s - '0');
    }
    if (value > limit)
        value = limit;
    return static_cast<std::int32_t>(negative ? -value : value);
}

int KRT_GetUUID(KRT_UUID* uuid)
{
    if (!uuid) {
        errno = EINVAL;
        return -1;
    }
    try {
        // random_device reads the kernel's generator; one per call keeps this thread-safe.
        std::random_device device;
        for (std::size_t i = 0; i < sizeof(uuid->data); i += 4) {
            const unsigned int word = device();
            std::memcpy(uuid->data + i, &word, 4);
        }
    } catch (...) {
        errno = EIO;
        return -1;
    }
    uuid->data[6] = static_cast<unsigned char>((uuid->data[6] & 0x0f) | 0x40); // version 4
    uuid->data[8] = static_cast<unsigned char>((uuid->data[8] & 0x3f) | 0x80); // RFC 4122 variant
    return 0;
}

int KRT_StringFromUUID(const KRT_UUID* uuid, char* text, int size)
{
    // 37 bytes hold the 36 characters and the terminating NUL; a buffer that is too small still
    // gets an empty string when size is positive.
    if (!uuid || !text || size < 37) {
        if (text && size > 0)
            text[0] = '\0';
        errno = EINVAL;
        return -1;
    }
    const unsigned char* d = uuid->data;
    std::snprintf(text, static_cast<size_t>(size),
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", d[0],
                  d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13],
                  d[14], d[15]);
    return 0;
}
