#include "Tovrel/Logical/DbModule/MapRecordReader.h"

#include "base/CodePage.h"
#include "krt/krt.h"
#include "Recordings/RcdTables.h"
#include "Recordings/sqlite3_db_helper.h"

#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <functional>
#include <iterator>

namespace Tovrel {

namespace {

using Recordings::RcdTable;

constexpr std::size_t kMaxNumberText = 63;

std::string_view ColumnView(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text)
        return std::string_view();
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// True when `text` is well-formed UTF-8 throughout (no overlong forms, no surrogates, nothing
// beyond U+10FFFF).
bool IsWellFormedUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

// UTF-8 text into the local code page as it comes, a piece at a time: each piece ends between
// characters (the bytes of a character cut off wait for the next), and the local text is
// charged to `hold` before it grows. Only the local text is kept whole. Where the local code
// page is UTF-8, a well-formed piece is taken as it is.
class CLocalText
{
public:
    CLocalText(std::string& local, Base::CMemoryHold& hold)
        : m_local(local), m_hold(hold), m_utf8(Base::LocalCodec()->mibEnum() == 106)
    {
    }

    // Room for `bytes` of text; false when there is none.
    bool Expect(std::size_t bytes) { return Grow(bytes); }
    // The next bytes of the text (a piece at most); false when the local text found no room.
    bool Add(std::string_view utf8, bool last)
    {
        std::string text = m_tail;
        text.append(utf8);
        std::size_t end = text.size();
        for (std::size_t lead = end; !last && lead > 0 && end - lead < 4;) {
            const unsigned char c = static_cast<unsigned char>(text[--lead]);
            if ((c & 0xC0) != 0x80) {
                if ((c & 0xC0) == 0xC0)
                    end = lead;   // a character that may go on in the next piece
                break;
            }
        }
        m_tail.assign(text, end, std::string::npos);
        text.resize(end);
        // The conversion's own copies of a piece (UTF-16, then the local text) take a while.
        Base::CMemoryHold converting;
        const bool asItIs = m_utf8 && text.compare(0, 3, "\xEF\xBB\xBF") != 0 && IsWellFormedUtf8(text);
        if (!asItIs && !converting.Take(Base::HeapBytes(2 * text.size()) + 2 * Base::HeapBytes(text.size())))
            return false;
        const std::string piece = asItIs ? std::move(text) : Base::u82mb(text);
        if (!Grow(m_local.size() + piece.size()))
            return false;
        m_local += piece;
        return true;
    }

private:
    // Room for `needed` bytes. A string that grows takes twice its room at least, and takes
    // the new room while the old one still holds the text: both are charged until the old
    // one goes.
    bool Grow(std::size_t needed)
    {
        if (needed <= m_local.capacity())
            return true;
        const std::size_t capacity = std::max(needed, 2 * m_local.capacity());
        const std::int64_t old = Base::StringBytes(m_local.capacity());
        if (!m_hold.Take(Base::StringBytes(capacity)))
            return false;
        m_local.reserve(capacity);
        m_hold.Return(old);
        return true;
    }

    std::string& m_local;
    Base::CMemoryHold& m_hold;
    const bool m_utf8;
    std::string m_tail;
};

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The reading of one record.
class CRecordRead
{
public:
    CRecordRead(CDBHelper& db, std::size_t maxText, RcdMapRecord& record)
        : m_db(db), m_maxText(maxText), m_record(record), m_utf16(db.Encoding() != CDBHelper::TextEncoding::Utf8),
          m_bigEndian(db.Encoding() == CDBHelper::TextEncoding::Utf16be)
    {
    }

    CMapRecordReader::Result Read();

private:
    using Result = CMapRecordReader::Result;

    bool Has(const char* column) const
    {
        return std::find(m_columns.begin(), m_columns.end(), column) != m_columns.end();
    }
    std::string Select(const std::vector<const char*>& columns, bool place) const;
    // The row: its place when the table has row ids; false when it has none.
    bool FindRow();
    Result ReadNumbers();
    Result ReadText(const char* column, std::string& text);
    Result ReadContent();
    // The first bytes of a text the row's place holds; what is kept of it in `text`.
    Result ReadTextApart(CDBValue& value, const char* column, std::string& text);
    Result ReadContentApart(CDBValue& value);
    // The content with its row (a table without row ids, or no text there).
    Result ReadContentWhole(const std::string& select);

    CDBHelper& m_db;
    const std::size_t m_maxText;
    RcdMapRecord& m_record;
    const bool m_utf16;
    const bool m_bigEndian;
    const RcdTable& m_table = Recordings::kMapConfigTable;
    std::vector<std::string> m_columns;
    bool m_apart = false;   // the row is read by its place
    std::int64_t m_rowid = 0;
    // The texts kept, for as long as the map.
    Base::CMemoryHold m_textsHold;
};

std::string CRecordRead::Select(const std::vector<const char*>& columns, bool place) const
{
    std::string select = "select ";
    for (const char* column : columns)
        select += std::string(select.size() > 7 ? ", \"" : "\"") + column + "\"";
    if (columns.empty())
        select += "1";
    select += std::string(" from ") + m_table.name;
    if (place)
        return select + " where _rowid_ = " + std::to_string(m_rowid);
    return select + " limit 1";
}

bool CRecordRead::FindRow()
{
    // A column of that name would stand for the row's place (names match without case).
    const bool placeShadowed = std::any_of(m_columns.begin(), m_columns.end(), [](const std::string& name) {
        return QString::fromStdString(name).compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0;
    });
    bool found = false;
    const std::string from = std::string(" from ") + m_table.name + " limit 1";
    // Only a table with row ids prepares this.
    if (!placeShadowed) {
        const std::string select = "select _rowid_" + from;
        m_apart = m_db.ForEachRow(select.c_str(), [this, &found](sqlite3_stmt* stmt) {
            found = true;
            m_rowid = sqlite3_column_int64(stmt, 0);
        }) != -1;
    }
    if (!m_apart) {
        const std::string select = "select 1" + from;
        m_db.ForEachRow(select.c_str(), [&found](sqlite3_stmt*) { found = true; });
    }
    return found;
}

CMapRecordReader::Result CRecordRead::ReadNumbers()
{
    int* const numbers[] = {nullptr,
                            nullptr,
                            nullptr,
                            &m_record.sysType,
                            &m_record.unitHeight,
                            &m_record.unitWidth,
                            &m_record.typeCode,
                            &m_record.orgType,
                            &m_record.leftX,
                            &m_record.leftY,
                            nullptr,
                            nullptr};
    static_assert(std::size(numbers) == std::size(Recordings::Columns::kMapConfig));
    std::vector<std::size_t> given;
    for (std::size_t column = 0; column < m_table.columnCount; ++column)
        if (numbers[column] && Has(m_table.Column(column)))
            given.push_back(column);
    bool refused = false;
    const auto read = [&](const std::vector<std::size_t>& columns) {
        std::vector<const char*> names;
        for (std::size_t column : columns)
            names.push_back(m_table.Column(column));
        bool found = false;
        const int rc = m_db.ForEachRow(
            Select(names, m_apart).c_str(),
            [&](sqlite3_stmt* stmt) {
                found = true;
                // SQLite's copies, while the row is read.
                Base::CMemoryHold copies;
                for (std::size_t at = 0; at < columns.size() && !refused; ++at) {
                    const std::string_view value = ColumnView(stmt, static_cast<int>(at));
                    refused = !copies.Take(Base::StringBytes(value.size()));
                    if (!refused)
                        *numbers[columns[at]] = LeadingNumber(value);
                }
            },
            CMapRecordReader::kMaxPieceless);
        return rc == 0 && found;
    };
    if (!read(given)) {
        if (refused)
            return Result::TooLarge;
        if (!m_db.TooBig())
            return Result::Failed;
        // One of them is longer than a number may be: each alone, those too long left out.
        for (std::size_t column : given) {
            if (read({column}))
                continue;
            if (refused)
                return Result::TooLarge;
            if (!m_db.TooBig())
                return Result::Failed;
            m_record.leftOut.push_back(m_table.Column(column));
        }
    }
    return refused ? Result::TooLarge : Result::Read;
}

CMapRecordReader::Result CRecordRead::ReadTextApart(CDBValue& value, const char* column, std::string& text)
{
    // Only what is kept is read: maxText bytes and one more, of UTF-16 twice as many at most.
    const std::int64_t size = value.Bytes();
    const std::int64_t wanted = static_cast<std::int64_t>(m_maxText + 1) * (m_utf16 ? 2 : 1);
    std::string bytes(static_cast<std::size_t>(std::min(size, wanted)), '\0');
    if (!bytes.empty() && !value.Read(bytes.data(), static_cast<int>(bytes.size()), 0))
        return Result::Failed;
    const bool whole = static_cast<std::int64_t>(bytes.size()) == size;
    std::string utf8;
    if (m_utf16)
        CUtf16ToUtf8(m_bigEndian).Add(bytes, whole, utf8);
    else
        utf8 = std::move(bytes);
    const std::string_view kept = CutUtf8(utf8, m_maxText);
    if (kept.size() < utf8.size() || !whole)
        m_record.cut.push_back(column);
    if (!m_textsHold.Take(Base::StringBytes(kept.size())))
        return Result::TooLarge;
    text.assign(kept);
    return Result::Read;
}

CMapRecordReader::Result CRecordRead::ReadText(const char* column, std::string& text)
{
    if (m_apart) {
        if (std::unique_ptr<CDBValue> value = m_db.OpenValue(m_table.name, column, m_rowid))
            return ReadTextApart(*value, column, text);
        // No text there (NULL, a number): as small as it is.
    }
    bool found = false;
    bool refused = false;
    const int rc = m_db.ForEachRow(
        Select({column}, m_apart).c_str(),
        [&](sqlite3_stmt* stmt) {
            found = true;
            Base::CMemoryHold copy;
            const std::string_view value = ColumnView(stmt, 0);
            const std::string_view kept = CutUtf8(value, m_maxText);
            refused = !copy.Take(Base::StringBytes(value.size())) || !m_textsHold.Take(Base::StringBytes(kept.size()));
            if (refused)
                return;
            if (kept.size() < value.size())
                m_record.cut.push_back(column);
            text.assign(kept);
        },
        CMapRecordReader::kMaxPieceless);
    if (m_db.TooBig()) {
        // Longer than can be read whole, where it cannot be read in pieces.
        m_record.leftOut.push_back(column);
        return Result::Read;
    }
    if (refused)
        return Result::TooLarge;
    return rc == 0 && found ? Result::Read : Result::Failed;
}

CMapRecordReader::Result CRecordRead::ReadContentApart(CDBValue& value)
{
    const std::int64_t size = value.Bytes();
    // The least the text takes as the reader sees it, until it has been read.
    m_record.contentBytes = m_utf16 ? size / 2 : size;
    CLocalText local(m_record.content, m_record.contentHold);
    // The local text is charged before its memory is taken; the file is read a piece at a time.
    if (m_record.contentBytes > CDBHelper::kMaxValueBytes || !local.Expect(static_cast<std::size_t>(m_record.contentBytes))) {
        m_record.contentTooLarge = true;
        return Result::Read;
    }
    Base::CMemoryHold pieces;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(CMapRecordReader::kPiece, size));
    // A piece of UTF-16 in UTF-8 takes half as long again at most.
    if (!pieces.Take(Base::HeapBytes(piece) + (m_utf16 ? Base::HeapBytes(piece + piece / 2 + 4) : 0))) {
        m_record.contentTooLarge = true;
        return Result::Read;
    }
    std::vector<char> bytes(piece);
    std::string utf8;
    if (m_utf16)
        utf8.reserve(piece + piece / 2 + 4);
    CUtf16ToUtf8 decode(m_bigEndian);
    std::int64_t utf8Bytes = 0;
    for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(piece)) {
        const int count = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(piece), size - at));
        if (m_db.ShouldStop() || !value.Read(bytes.data(), count, at))
            return Result::Failed;
        const bool last = at + count >= size;
        std::string_view text(bytes.data(), static_cast<std::size_t>(count));
        if (m_utf16) {
            utf8.clear();
            decode.Add(text, last, utf8);
            text = utf8;
            utf8Bytes += static_cast<std::int64_t>(utf8.size());
            m_record.contentBytes = std::max(m_record.contentBytes, utf8Bytes);
        }
        if (utf8Bytes > CDBHelper::kMaxValueBytes || !local.Add(text, last)) {
            m_record.contentTooLarge = true;
            return Result::Read;
        }
    }
    return Result::Read;
}

CMapRecordReader::Result CRecordRead::ReadContentWhole(const std::string& select)
{
    bool found = false;
    Base::CMemoryHold copy;
    const int rc = m_db.ForEachRow(select.c_str(), [&](sqlite3_stmt* stmt) {
        found = true;
        // Read with its row: SQLite's copy, and the local text made from it.
        const std::string_view value = ColumnView(stmt, 0);
        m_record.contentBytes = static_cast<std::int64_t>(value.size());
        CLocalText local(m_record.content, m_record.contentHold);
        // Within SQLite's limit in UTF-16, the text may still pass the value limit in UTF-8.
        bool room = m_record.contentBytes <= CDBHelper::kMaxValueBytes && copy.Take(Base::StringBytes(value.size())) && local.Expect(value.size());
        for (std::size_t from = 0; room && from < value.size() && !m_db.ShouldStop(); from += CMapRecordReader::kPiece)
            room = local.Add(value.substr(from, CMapRecordReader::kPiece), from + CMapRecordReader::kPiece >= value.size());
        if (!room)
            m_record.contentTooLarge = true;
    });
    if (m_db.TooBig()) {
        // Refused before it was loaded: longer than the value limit or what the load has left.
        m_record.contentTooLarge = true;
        m_record.contentBytes = -1;
        return Result::Read;
    }
    return rc == 0 && found && !m_db.ShouldStop() ? Result::Read : Result::Failed;
}

CMapRecordReader::Result CRecordRead::ReadContent()
{
    const char* column = m_table.Column(m_table.columnCount - 1);
    if (m_apart) {
        if (std::unique_ptr<CDBValue> value = m_db.OpenValue(m_table.name, column, m_rowid)) {
            const Result result = ReadContentApart(*value);
            return result == Result::Read && m_db.ShouldStop() ? Result::Failed : result;
        }
    }
    return ReadContentWhole(Select({column}, m_apart));
}

CMapRecordReader::Result CRecordRead::Read()
{
    m_db.ForEachRow("select name from pragma_table_info('mapconfig')", [this](sqlite3_stmt* stmt) {
        m_columns.push_back(CDBHelper::ColumnText(stmt, 0, kMaxNumberText));
    });
    // Every column but the server address (older recordings have none) must be there.
    for (std::size_t column = 0; column < m_table.columnCount; ++column)
        if (column != 1 && !Has(m_table.Column(column)))
            return Result::Failed;
    if (!FindRow())
        return Result::Failed;
    Result result = ReadNumbers();
    std::string* const texts[] = {&m_record.mapCode, &m_record.serverIp, &m_record.groundType, &m_record.mapName};
    const char* const textColumns[] = {m_table.Column(0), m_table.Column(1), m_table.Column(2), m_table.Column(10)};
    for (std::size_t i = 0; i < std::size(texts) && result == Result::Read; ++i)
        if (Has(textColumns[i]))
            result = ReadText(textColumns[i], *texts[i]);
    if (result == Result::Read)
        result = ReadContent();
    if (result == Result::Read)
        m_textsHold.Keep();
    return result;
}

} // namespace

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t length = maxBytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

int LeadingNumber(std::string_view text)
{
    return KRT_Atoi32(std::string(CutUtf8(text, kMaxNumberText)).c_str());
}

void CUtf16ToUtf8::Add(std::string_view bytes, bool last, std::string& out)
{
    std::string joined;
    if (!m_carry.empty()) {
        joined = m_carry;
        joined.append(bytes);
        bytes = joined;
        m_carry.clear();
    }
    const auto unit = [this, bytes](std::size_t at) -> char32_t {
        const auto b0 = static_cast<unsigned char>(bytes[at]);
        const auto b1 = static_cast<unsigned char>(bytes[at + 1]);
        return m_bigEndian ? (char32_t(b0) << 8 | b1) : (char32_t(b1) << 8 | b0);
    };
    constexpr char32_t kReplacement = 0xFFFD;
    std::size_t at = 0;
    while (at + 1 < bytes.size()) {
        const char32_t first = unit(at);
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (at + 3 >= bytes.size()) {
                if (!last)
                    break;   // its pair may come with the next piece
                AppendUtf8(out, kReplacement);
                at += 2;
                continue;
            }
            const char32_t second = unit(at + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                at += 4;
            } else {
                AppendUtf8(out, kReplacement);
                at += 2;
            }
            continue;
        }
        AppendUtf8(out, first >= 0xDC00 && first <= 0xDFFF ? kReplacement : first);
        at += 2;
    }
    if (!last)
        m_carry.assign(bytes.substr(at));
}

CMapRecordReader::Result CMapRecordReader::Read(CDBHelper& db, std::size_t maxText, RcdMapRecord& record)
{
    return CRecordRead(db, maxText, record).Read();
}

} // namespace Tovrel
