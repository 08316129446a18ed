#include "mq/QuickDoc.h"

namespace Qarvel {

namespace {

enum : unsigned char { kBlank = 1, kNameStart = 2, kNameChar = 4, kNotPlain = 8 };

// Byte classes, one table lookup per byte.
struct ByteClasses
{
    unsigned char of[256] = {};
    ByteClasses()
    {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
            if (letter)
                of[c] |= kNameStart | kNameChar;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.')
                of[c] |= kNameChar;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                of[c] |= kBlank;
            // Bytes the full parser would read differently (references, markup, other
            // encodings).
            if (c == '<' || c == '&' || c == 0 || c >= 0x80)
                of[c] |= kNotPlain;
        }
    }
};
const ByteClasses kClasses;

inline bool Is(char c, unsigned char cls)
{
    return (kClasses.of[static_cast<unsigned char>(c)] & cls) != 0;
}

inline const char* SkipBlanks(const char* at, const char* end)
{
    while (at < end && Is(*at, kBlank))
        ++at;
    return at;
}

// Past the name at `at`, or null when none starts there.
inline const char* SkipName(const char* at, const char* end)
{
    if (at >= end || !Is(*at, kNameStart))
        return nullptr;
    ++at;
    while (at < end && Is(*at, kNameChar))
        ++at;
    return at;
}

// The end tag's name at `at` against the open name, which lies before it in the same text.
// Names are short: up to eight bytes compare as one word.
inline bool SameName(const char* at, const char* open, std::size_t size, const char* end)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (size <= 8 && end - at >= 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, at, 8);
        std::memcpy(&b, open, 8);
        const std::uint64_t mask = size == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * size)) - 1;
        return ((a ^ b) & mask) == 0;   // the first bytes are the low ones
    }
#endif
    for (std::size_t i = 0; i < size; ++i)
        if (at[i] != open[i])
            return false;
    return true;
}

inline bool AllBlank(const char* begin, const char* end)
{
    for (; begin < end; ++begin)
        if (!Is(*begin, kBlank))
            return false;
    return true;
}

} // namespace

bool CQuickDoc::Read(const char* text, std::size_t size)
{
    m_nodes.clear();
    m_attrs.clear();
    if (Scan(text, size))
        return true;
    m_nodes.clear();
    m_attrs.clear();
    return false;
}

bool CQuickDoc::Scan(const char* text, std::size_t size)
{
    const char* at = text;
    const char* const end = text + size;

    // The declaration, only at the very start, as the full parser skips it.
    if (size >= 6 && std::memcmp(at, "<?xml", 5) == 0 && Is(at[5], kBlank)) {
        at += 6;
        for (;;) {
            if (at + 1 >= end)
                return false;
            if (at[0] == '?' && at[1] == '>')
                break;
            if (Is(*at, kNotPlain))
                return false;
            ++at;
        }
        at += 2;
    }
    at = SkipBlanks(at, end);
    if (at >= end || *at != '<')
        return false;

    int current = -1;          // the open element
    const char* textStart = nullptr;
    bool ok = false;
    while (at < end) {
        // Here at points to '<'; text since the last tag runs from textStart.
        if (at + 1 < end && at[1] == '/') {
            if (current < 0)
                return false;
            Node& node = m_nodes[static_cast<std::size_t>(current)];
            if (textStart) {
                if (node.firstChild < 0) {
                    node.text = textStart;
                    node.textSize = static_cast<std::uint32_t>(at - textStart);
                } else if (!AllBlank(textStart, at)) {
                    return false;   // text beside elements
                }
            }
            // The open element's name, and no longer one.
            const char* name = at + 2;
            if (static_cast<std::size_t>(end - name) <= node.nameSize)
                return false;
            const char* nameEnd = name + node.nameSize;
            if (!SameName(name, node.name, node.nameSize, end) || Is(*nameEnd, kNameChar))
                return false;
            at = SkipBlanks(nameEnd, end);
            if (at >= end || *at != '>')
                return false;
            ++at;
            current = node.parent;
            if (current < 0) {
                ok = true;
                break;
            }
        } else {
            if (textStart && !AllBlank(textStart, at))
                return false;   // text beside elements
            const char* name = at + 1;
            const char* nameEnd = SkipName(name, end);
            if (!nameEnd)
                return false;   // comments, CDATA, instructions, stray '<'
            const int index = static_cast<int>(m_nodes.size());
            if (current < 0 && index != 0)
                return false;   // a second top-level element
            // Written in place: a node built aside and copied in costs more than the scan.
            m_nodes.emplace_back();
            Node& node = m_nodes.back();
            node.name = name;
            node.nameSize = static_cast<std::uint32_t>(nameEnd - name);
            node.text = nameEnd;   // empty text, never read past
            node.textSize = 0;
            node.parent = current;
            node.firstChild = -1;
            node.nextSibling = -1;
            node.lastChild = -1;
            node.attrBegin = static_cast<std::uint32_t>(m_attrs.size());
            at = nameEnd;
            bool closed = false;
            for (;;) {
                const char* afterBlanks = SkipBlanks(at, end);
                if (afterBlanks >= end)
                    return false;
                if (*afterBlanks == '>') {
                    at = afterBlanks + 1;
                    break;
                }
                if (*afterBlanks == '/') {
                    if (afterBlanks + 1 >= end || afterBlanks[1] != '>')
                        return false;
                    at = afterBlanks + 2;
                    closed = true;
                    break;
                }
                if (afterBlanks == at)
                    return false;   // an attribute must follow a blank
                const char* attrName = afterBlanks;
                const char* attrNameEnd = SkipName(attrName, end);
                if (!attrNameEnd)
                    return false;
                at = SkipBlanks(attrNameEnd, end);
                if (at >= end || *at != '=')
                    return false;
                at = SkipBlanks(at + 1, end);
                if (at >= end || (*at != '"' && *at != '\''))
                    return false;
                const char quote = *at++;
                const char* value = at;
                while (at < end && *at != quote) {
                    if (Is(*at, kNotPlain))
                        return false;
                    ++at;
                }
                if (at >= end)
                    return false;
                m_attrs.push_back(Attr{attrName, static_cast<std::uint32_t>(attrNameEnd - attrName),
                                       static_cast<std::uint32_t>(at - value), value});
                ++at;
                if (at < end && !Is(*at, kBlank) && *at != '/' && *at != '>')
                    return false;
            }
            node.attrEnd = static_cast<std::uint32_t>(m_attrs.size());
            if (current >= 0) {
                Node& parent = m_nodes[static_cast<std::size_t>(current)];
                if (parent.lastChild >= 0)
                    m_nodes[static_cast<std::size_t>(parent.lastChild)].nextSibling = index;
                else
                    parent.firstChild = index;
                parent.lastChild = index;
            }
            if (closed) {
                if (current < 0) {
                    ok = true;
                    break;
                }
            } else {
                current = index;
            }
        }
        // Text up to the next tag.
        textStart = at;
        while (at < end && !Is(*at, kNotPlain))
            ++at;
        if (at < end && *at != '<')
            return false;
    }
    return ok && SkipBlanks(at, end) == end;
}

} // namespace Qarvel
