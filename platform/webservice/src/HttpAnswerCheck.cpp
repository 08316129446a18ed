/*
 * Checks an HTTP/1.x answer against the bounds on lines, heads, trailers and document size as its
 * pieces arrive through three entry points: HeadLine for each head line, WireBody for the raw
 * bytes of a chunked body, and Body for the growth of the decoded body. HeadLine parses the status
 * line and the few headers that frame the body. At the empty line, HeadEnd decides the framing,
 * and for a chunked body it sets the chunk state that WireBody then walks. WireBody hands each
 * complete framing line to ChunkLine. Once any check refuses, those three entry points return
 * false, and the first reason stays in m_why until Reset.
 */
#include "HttpAnswerCheck.h"

#include "HttpBounds.h"

#include "webservice/WebServer.h"

#include <algorithm>
#include <cstring>

namespace WsTransport {

namespace {

bool IsBlank(char c)
{
    // Only space and tab count here; CR and LF are stripped by callers before lines reach the
    // field checks.
    return c == ' ' || c == '\t';
}

// Skips blanks from `from` onward, so passing colon + 1 gives a header's value without its name:
// for "Content-Length:  42 " with from 15 the result is "42".
std::string Trimmed(const std::string& text, std::size_t from = 0)
{
    std::size_t begin = from;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Folds ASCII letters only and leaves other bytes as they are, so names compare case-insensitively
// against lower-case literals.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The comma-separated items of a list header, trimmed and in lower case; empty ones dropped.
void AddTokens(const std::string& list, std::vector<std::string>& tokens)
{
    std::size_t begin = 0;
    // The `<=` lets the item after the last comma be read once; then begin goes past size. For
    // "chunked, gzip" this gives "chunked" (comma at 7, begin 8), then "gzip" (comma taken as 13,
    // begin 14), and the loop stops. An empty list yields one empty token, which is dropped.
    while (begin <= list.size()) {
        std::size_t comma = list.find(',', begin);
        if (comma == std::string::npos)
            comma = list.size();
        std::string token = Lower(Trimmed(list.substr(begin, comma - begin)));
        if (!token.empty())
            tokens.push_back(std::move(token));
        begin = comma + 1;
    }
}

// Exact comparison; tokens are already lower case, so callers must pass lower-case literals.
bool HasToken(const std::vector<std::string>& tokens, const char* token)
{
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

std::string Bytes(std::size_t n)
{
    return std::to_string(n) + " bytes";
}

std::string PastTheBound()
{
    return "the answer ran past the " + std::to_string(WS_MAX_DOCUMENT_BYTES) + " bytes a document may have";
}

// "HTTP/1.0 200" or "HTTP/1.1 200", then nothing or a blank and the reason.
bool ParseStatusLine(const std::string& line, int& status, bool& http10)
{
    // Needs at least the 12 characters "HTTP/1.x NNN". Position 12 must be a blank when more
    // follows, so "HTTP/1.1 2000" is refused. "HTTP/1.1 099" parses but fails the final test of
    // status >= 100.
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || (line[7] != '0' && line[7] != '1') ||
        line[8] != ' ' || (line.size() > 12 && line[12] != ' '))
        return false;
    status = 0;
    for (std::size_t i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        status = status * 10 + (line[i] - '0');
    }
    http10 = line[7] == '0';
    return status >= 100;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Assigning a default-constructed object returns every member to its initializer, the reason and
// the chunk state included.
void CAnswerCheck::Reset()
{
    *this = CAnswerCheck();
}

// Keeps only the first reason. It still returns false, so callers can write `return Refuse(...)`
// in either case.
bool CAnswerCheck::Refuse(std::string why)
{
    if (m_why.empty())
        m_why = std::move(why);
    return false;
}

// Gives 0 when there is no usable length or when any transfer or content coding is named, since a
// coding changes how many bytes come out after decoding.
std::uint64_t CAnswerCheck::PlainLength() const
{
    if (!m_bHasLength || m_bLengthOverflows || !m_codings.empty() || !m_contentCodings.empty())
        return 0;
    return m_length;
}

// HTTP/1.0 keeps the connection only on an explicit keep-alive token, HTTP/1.1 unless "close" is
// listed. The 204 and 304 statuses count as framed because they carry no body.
bool CAnswerCheck::KeepsConnection() const
{
    // An answer ended by the close, or framed by both a length and chunks, leaves nothing to reuse.
    const bool bodiless = m_status == 204 || m_status == 304;
    const bool framed = bodiless || !m_codings.empty() || m_bHasLength;
    const bool kept = m_bHttp10 ? HasToken(m_connection, "keep-alive") : !HasToken(m_connection, "close");
    return m_bHeadEnded && framed && kept && !(m_bHasLength && !m_codings.empty());
}

// m_bNewHead tells whether this line must be a status line; it is true at the start and again
// after each head's empty line.
bool CAnswerCheck::HeadLine(const char* data, std::size_t size)
{
    if (Refused())
        return false;
    if (m_bHeadEnded)
        return true;   // trailers, which libcurl hands over too: checked on the wire
    std::string line(data, size);
    // The LF and then the CR are removed so that the line bound applies to the line without its
    // end.
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const bool statusLine = m_bNewHead;
    if (line.size() > kMaxHttpLineBytes)
        return Refuse((statusLine ? "the answer's status line" : "a header line of the answer") +
                      std::string(" is longer than ") + Bytes(kMaxHttpLineBytes));
    // Counts raw bytes, line end included. The status-line branch below does not reset this
    // counter or m_headLines, so interim heads count toward the final head's bounds.
    m_headBytes += size;
    if (m_headBytes > kMaxHttpHeadBytes)
        return Refuse("the answer's head is longer than " + Bytes(kMaxHttpHeadBytes));
    // An empty line where a status line is due is not taken as an end; it falls through and fails
    // ParseStatusLine, being shorter than 12.
    if (line.empty() && !statusLine)
        return HeadEnd();
    if (++m_headLines > kMaxHttpHeadLines)
        return Refuse("the answer's head has more than " + std::to_string(kMaxHttpHeadLines) + " lines");
    if (statusLine) {
        // A new status line drops the framing fields of any interim head, so only the final head's
        // headers decide how the body is read.
        m_bNewHead = false;
        m_bHasLength = m_bLengthOverflows = m_bTwoLengths = false;
        m_codings.clear();
        m_contentCodings.clear();
        m_connection.clear();
        if (!ParseStatusLine(line, m_status, m_bHttp10))
            return Refuse("the answer does not begin with an HTTP/1.0 or HTTP/1.1 status line");
        return true;
    }
    return Field(line, false);
}

// Callers never pass an empty line, so line[0] exists. Folded lines, lines without a name, and
// lines with a blank before the colon are refused for heads and trailers alike; only head fields
// are then interpreted.
bool CAnswerCheck::Field(const std::string& line, bool trailer)
{
    const char* what = trailer ? "trailer" : "header";
    if (IsBlank(line[0]))
        return Refuse(std::string("the answer folds a ") + what + " line");
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos || IsBlank(line[colon - 1]))
        return Refuse(std::string("a ") + what + " line of the answer is not a name and a value");
    if (trailer)
        return true;
    const std::string name = Lower(line.substr(0, colon));
    if (name == "content-length") {
        const std::string value = Trimmed(line, colon + 1);
        // Digits only, so a sign, an inner blank or a list such as "5, 5" is refused.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
            return Refuse("the answer's Content-Length is not a number");
        std::uint64_t length = 0;
        bool overflows = false;
        for (char c : value) {
            const unsigned digit = static_cast<unsigned>(c - '0');
            // length * 10 + digit fits in 64 bits exactly when length <= (UINT64_MAX - digit) /
            // 10. Once the flag is set it never clears, and only the digit count is used in the
            // message.
            if (length > (UINT64_MAX - digit) / 10)
                overflows = true;
            else
                length = length * 10 + digit;
        }
        // A repeated Content-Length with the same value is accepted: 10 then 10 is fine, while 10
        // then 12 marks two lengths.
        if (m_bHasLength && (overflows != m_bLengthOverflows || (!overflows && length != m_length)))
            m_bTwoLengths = true;
        m_bHasLength = true;
        m_bLengthOverflows = overflows;
        m_length = length;
        m_lengthDigits = value.size();
    } else if (name == "transfer-encoding") {
        AddTokens(line.substr(colon + 1), m_codings);
    } else if (name == "content-encoding") {
        AddTokens(line.substr(colon + 1), m_contentCodings);
    } else if (name == "connection") {
        AddTokens(line.substr(colon + 1), m_connection);
    }
    return true;
}

// Setting m_bNewHead first makes the next header-callback line a status line. Interim heads return
// before m_bHeadEnded is set. Chunked framing is checked before the two-lengths test, so
// conflicting lengths are ignored for a chunked answer; KeepsConnection still declines reuse when
// a length and chunks are both present.
bool CAnswerCheck::HeadEnd()
{
    m_bNewHead = true;
    if (m_status == 101)
        return Refuse("the server switches protocols");
    if (m_status < 200)
        return true;   // an interim answer: the final one follows
    m_bHeadEnded = true;
    if (m_status == 204 || m_status == 304)
        return true;
    if (!m_codings.empty()) {
        if (m_codings.size() != 1 || m_codings[0] != "chunked")
            return Refuse("the answer's transfer coding is not chunked alone");
        m_chunk = Chunk::SizeLine;
        return true;
    }
    if (m_bTwoLengths)
        return Refuse("the answer declares two lengths");
    if (m_bHasLength && (m_bLengthOverflows || m_length > WS_MAX_DOCUMENT_BYTES))
        return Refuse("the answer declares " +
                      (m_bLengthOverflows ? "a length of " + std::to_string(m_lengthDigits) + " digits"
                                          : std::to_string(m_length) + " bytes") +
                      ", more than the " + std::to_string(WS_MAX_DOCUMENT_BYTES) + " a document may have");
    return true;
}

bool CAnswerCheck::Body(std::size_t held, std::size_t more)
{
    if (Refused())
        return false;
    // held is clamped to the bound so the subtraction cannot wrap. With a bound of 1000, 900 held
    // and 150 more, 150 > 100, so the answer is refused.
    if (more > WS_MAX_DOCUMENT_BYTES - std::min<std::size_t>(held, WS_MAX_DOCUMENT_BYTES))
        return Refuse(PastTheBound());
    return true;
}

// State carries across calls, so a framing line split over several byte runs builds up in m_line
// and a chunk's data may span calls. In None and Done the remaining bytes are not examined.
bool CAnswerCheck::WireBody(const char* data, std::size_t size)
{
    if (Refused())
        return false;
    const char* end = data + size;
    while (data < end) {
        switch (m_chunk) {
        case Chunk::None:
        case Chunk::Done:
            return true;
        case Chunk::Data: {
            // Chunk data is skipped, not kept; m_chunkLeft carries the remainder into the next
            // call.
            const std::uint64_t piece = std::min<std::uint64_t>(m_chunkLeft, static_cast<std::uint64_t>(end - data));
            data += piece;
            m_chunkLeft -= piece;
            if (m_chunkLeft == 0)
                m_chunk = Chunk::DataEnd;
            break;
        }
        case Chunk::SizeLine:
        case Chunk::DataEnd:
        case Chunk::Trailers: {
            // A line up to its bound, and room for a CR before the LF; nothing past it is kept.
            const std::size_t bound = m_chunk == Chunk::DataEnd ? 0 : kMaxHttpLineBytes;
            const char* lf = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
            const std::size_t piece = static_cast<std::size_t>((lf ? lf : end) - data);
            // The +1 lets a CR be held while the LF has not yet come. After the CR is removed at
            // the LF, the line itself must fit the bound, so 8192 characters plus CR pass.
            const bool tooLong = m_line.size() + piece > bound + 1;
            if (!tooLong)
                m_line.append(data, piece);
            if (!tooLong && lf) {
                if (!m_line.empty() && m_line.back() == '\r') {
                    m_line.pop_back();
                    // ChunkLine sees the line without its CR, so the CR is counted here. After a
                    // chunk-size line, ChunkLine resets the count anyway.
                    ++m_trailerBytes;
                }
            }
            if (tooLong || (lf && m_line.size() > bound)) {
                if (m_chunk == Chunk::DataEnd)
                    return Refuse("a chunk of the answer is longer than its size says");
                return Refuse(std::string(m_chunk == Chunk::SizeLine ? "a chunk-size line" : "a trailer line") +
                              " of the answer is longer than " + Bytes(kMaxHttpLineBytes));
            }
            // Without an LF the partial line waits in m_line for the next call. With one, the LF
            // is skipped and the complete line is handled.
            data += piece;
            if (!lf)
                break;
            ++data;
            if (!ChunkLine())
                return false;
            m_line.clear();
            break;
        }
        }
    }
    return true;
}

bool CAnswerCheck::ChunkLine()
{
    switch (m_chunk) {
    case Chunk::DataEnd:
        m_chunk = Chunk::SizeLine;
        return true;
    case Chunk::SizeLine: {
        // Hex digits, then nothing or the extensions (';', after blanks perhaps), which are ignored.
        std::uint64_t size = 0;
        bool overflows = false;
        std::size_t i = 0;
        for (; i < m_line.size(); ++i) {
            const int digit = HexDigit(m_line[i]);
            if (digit < 0)
                break;
            // size * 16 fits exactly when size <= UINT64_MAX >> 4. Leading zeros never raise size,
            // which is why the digit count is bounded separately below.
            if (size > (UINT64_MAX >> 4))
                overflows = true;
            else
                size = size * 16 + static_cast<unsigned>(digit);
        }
        // i == 0 means the line has no hex digit, as with an empty line or ";ext". After the
        // digits, only ';' or a blank may follow: "1A;x=y" gives 26, while "1AG" is refused.
        if (i == 0 || (i < m_line.size() && m_line[i] != ';' && !IsBlank(m_line[i])))
            return Refuse("a chunk size of the answer is not a number");
        // m_chunked never exceeds the document bound, because each addition passes this test, so
        // the subtraction cannot wrap.
        if (overflows || size > WS_MAX_DOCUMENT_BYTES - m_chunked)
            return Refuse(PastTheBound());
        // libcurl reads 16 digits at most, leading zeros counted.
        if (i > kMaxChunkSizeDigits)
            return Refuse("a chunk size of the answer has " + std::to_string(i) + " hex digits, more than " +
                          std::to_string(kMaxChunkSizeDigits));
        m_chunked += size;
        m_chunkLeft = size;
        // A size of 0 marks the last chunk, after which trailer lines follow until an empty one.
        m_chunk = size == 0 ? Chunk::Trailers : Chunk::Data;
        m_trailerBytes = 0;   // counted from the trailers' first line
        return true;
    }
    case Chunk::Trailers:
        // The line, its CR (counted as it was taken off) and its LF.
        m_trailerBytes += m_line.size() + 1;
        if (m_trailerBytes > kMaxHttpHeadBytes)
            return Refuse("the answer's trailers are longer than " + Bytes(kMaxHttpHeadBytes));
        if (m_line.empty()) {
            m_chunk = Chunk::Done;
            return true;
        }
        if (++m_trailerLines > kMaxHttpHeadLines)
            return Refuse("the answer's trailers have more than " + std::to_string(kMaxHttpHeadLines) + " lines");
        return Field(m_line, true);
    // WireBody calls this only in the three line states, so the other states change nothing.
    default:
        return true;
    }
}

} // namespace WsTransport
