#pragma once
// The map record of a recording (the first row of its map table): the map's texts, numbers
// and content, read within what the load may take, whatever the file makes of them.
//
// A value is read no further than what is kept of it. In a table with row ids the texts and
// the content are read by the row's place a piece at a time, in the file's own encoding,
// which is turned into UTF-8 as it comes: a text's first kept bytes, the content a piece at a
// time into the local code page. A table without row ids cannot be read in pieces: each value
// has a statement of its own, under a limit that fits what is kept of it, so that SQLite
// refuses a longer one before it loads it; such a value is left out (a text, a number) or
// the content is too large. The numbers are read together, each under the same limit.
//
// Limits count the bytes of a text as the reader gets it (UTF-8), in a file kept in UTF-16
// too. Every copy is charged to the thread's account (base/MemoryAccount.h) before it is made.

#include "base/MemoryAccount.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDBHelper;

namespace Tovrel {

// A text cut to at most maxBytes bytes, never in the middle of a UTF-8 character.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);
// A number as the reader takes it: the leading integer of the text's first 63 bytes.
int LeadingNumber(std::string_view text);

// UTF-16 (in the byte order given) into UTF-8 as it comes, a piece at a time: a unit or a pair
// cut off at a piece's end waits for the next; what is no character becomes U+FFFD.
class CUtf16ToUtf8
{
public:
    explicit CUtf16ToUtf8(bool bigEndian) : m_bigEndian(bigEndian) {}
    void Add(std::string_view bytes, bool last, std::string& out);

private:
    bool m_bigEndian;
    std::string m_carry;
};

struct RcdMapRecord
{
    // The texts, each kept to its first maxText bytes (UTF-8, as the file has them).
    std::string mapCode, serverIp, groundType, mapName;
    int sysType = 0, unitHeight = 0, unitWidth = 0, typeCode = 0, orgType = 0, leftX = 0, leftY = 0;
    // The content in the local code page, and what it was charged.
    std::string content;
    Base::CMemoryHold contentHold;
    // Its bytes as the reader sees them (UTF-8), as far as they were read; -1 when SQLite
    // refused it before reading it (longer than it was allowed).
    std::int64_t contentBytes = 0;
    // The content would take more than the load has left, or passes the value limit.
    bool contentTooLarge = false;
    // Columns whose texts were cut to their first maxText bytes.
    std::vector<const char*> cut;
    // Columns whose values were left out: longer than kMaxPieceless where they cannot be cut.
    std::vector<const char*> leftOut;
};

class CMapRecordReader
{
public:
    // A text or number of the record is read whole when not longer than this; a longer text
    // is read only by the row's place (cut), anything else longer is left out.
    static constexpr std::int64_t kMaxPieceless = std::int64_t(1) << 20;
    static constexpr std::size_t kPiece = std::size_t(1) << 20;

    enum class Result { Read, Failed, TooLarge };

    // `maxText`: the most kept of a text. Failed when the table lacks a column of the record
    // (the server address may be missing), has no row, or the reading stopped; TooLarge when
    // what is kept of the record would take more than the load has left.
    static Result Read(CDBHelper& db, std::size_t maxText, RcdMapRecord& record);
};

} // namespace Tovrel
