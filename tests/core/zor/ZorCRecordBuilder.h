#pragma once
// Generation C binary records built byte by byte, little-endian and packed, as the server
// writes them.

#include <cstdint>
#include <cstring>
#include <string>

class CRecordBytes
{
public:
    explicit CRecordBytes(std::size_t size) : m_bytes(size, '\0') {}

    CRecordBytes& I32(std::size_t at, std::int32_t value)
    {
        const auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xff);
        return *this;
    }
    CRecordBytes& I16(std::size_t at, std::int16_t value)
    {
        const auto u = static_cast<std::uint16_t>(value);
        m_bytes[at] = static_cast<char>(u & 0xff);
        m_bytes[at + 1] = static_cast<char>(u >> 8);
        return *this;
    }
    CRecordBytes& I8(std::size_t at, std::int8_t value)
    {
        m_bytes[at] = static_cast<char>(value);
        return *this;
    }
    // The text's bytes only: a text as long as its field has no terminator.
    CRecordBytes& Text(std::size_t at, const std::string& text)
    {
        std::memcpy(&m_bytes[at], text.data(), text.size());
        return *this;
    }
    CRecordBytes& Append(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }
    std::string Cut(std::size_t size) const { return m_bytes.substr(0, size); }

private:
    std::string m_bytes;
};
