#pragma once
// Reading the fixed-layout binary records of server generation C: little-endian, packed,
// signed integers, text fields of a fixed size. Every read is bounded by the bytes the
// view holds; a read past them gives 0 (or "") and marks the view short, so a caller
// checks Short() once after reading a whole record.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Qarvel {

class CByteView
{
public:
    CByteView(const void* data, std::size_t size)
        : m_data(static_cast<const unsigned char*>(data)), m_size(data ? size : 0)
    {
    }

    std::size_t Size() const { return m_size; }
    bool Holds(std::size_t offset, std::size_t count) const { return offset <= m_size && count <= m_size - offset; }
    bool Short() const { return m_short; }

    std::int32_t Int32(std::size_t offset) const
    {
        if (!Check(offset, 4))
            return 0;
        const unsigned char* p = m_data + offset;
        const std::uint32_t value = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                                    | std::uint32_t(p[3]) << 24;
        std::int32_t out;
        std::memcpy(&out, &value, sizeof out);
        return out;
    }
    std::int16_t Int16(std::size_t offset) const
    {
        if (!Check(offset, 2))
            return 0;
        const std::uint16_t value = static_cast<std::uint16_t>(m_data[offset] | m_data[offset + 1] << 8);
        std::int16_t out;
        std::memcpy(&out, &value, sizeof out);
        return out;
    }
    std::int8_t Int8(std::size_t offset) const
    {
        if (!Check(offset, 1))
            return 0;
        std::int8_t out;
        std::memcpy(&out, m_data + offset, 1);
        return out;
    }
    // The text of a field of fieldSize bytes: up to its first NUL, or the whole field when
    // it holds none.
    std::string Text(std::size_t offset, std::size_t fieldSize) const
    {
        if (!Check(offset, fieldSize))
            return std::string();
        const char* field = reinterpret_cast<const char*>(m_data + offset);
        const void* nul = std::memchr(field, '\0', fieldSize);
        return std::string(field, nul ? static_cast<const char*>(nul) - field : fieldSize);
    }
    // The bytes at offset when count of them are there, else null.
    const unsigned char* Bytes(std::size_t offset, std::size_t count) const
    {
        return Check(offset, count) ? m_data + offset : nullptr;
    }

private:
    bool Check(std::size_t offset, std::size_t count) const
    {
        if (Holds(offset, count))
            return true;
        m_short = true;
        return false;
    }

    const unsigned char* m_data;
    std::size_t m_size;
    mutable bool m_short = false;
};

} // namespace Qarvel
