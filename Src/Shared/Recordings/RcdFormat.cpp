/*
 * Builds and parses the texts a recording stores: stamps offset from the machine clock,
 * fixed-width time and file-name texts, and "a,b;" item lists written with AppendInt. The parsers
 * read back the path and box texts these writers produce, using Base::split's index-keyed pieces.
 */
#include "Recordings/RcdFormat.h"

#include "base/StringUtil.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstdio>
#include <sstream>

namespace Recordings {
namespace RcdFormat {

namespace {

void AppendInt(std::string& out, int value)
{
    char buffer[16];
    // An int needs at most 11 characters, so 16 always suffices. to_chars writes no terminator,
    // hence the append up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

KRT_TIME_EXP_S Stamp(KRT_TIME clockUs)
{
    KRT_TIME_EXP_S stamp{};
    KRT_ExpTimeFromTime(clockUs + kStampOffsetUs, 0, &stamp);
    return stamp;
}

std::string PlayTimeText(const KRT_TIME_EXP_S& stamp)
{
    char text[64];
    // The year and month are stored counted from 1900 and from 0. tm_usec / 100 turns 123456
    // microseconds into "1234".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%04d", stamp.tm_year + 1900, stamp.tm_mon + 1,
                  stamp.tm_mday, stamp.tm_hour, stamp.tm_min, stamp.tm_sec, stamp.tm_usec / 100);
    return text;
}

std::string FileName(const std::string& mapName, const KRT_TIME_EXP_S& stamp, int minute)
{
    char text[64];
    // The given minute replaces the stamp's own tm_min.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d.rcd", stamp.tm_year + 1900, stamp.tm_mon + 1,
                  stamp.tm_mday, stamp.tm_hour, minute);
    return mapName + "--" + text;
}

std::string PathText(const int* xs, const int* ys, int points)
{
    std::string text;
    // Points beyond 20 are dropped, and a negative count writes nothing.
    const int count = std::clamp(points, 0, kPathPoints);
    text.reserve(static_cast<std::size_t>(count) * 12);
    for (int i = 0; i < count; ++i) {
        AppendInt(text, xs[i]);
        text += ',';
        AppendInt(text, ys[i]);
        text += ';';
    }
    return text;
}

std::string BoxText(const std::map<int, std::string>& ids, int slots)
{
    std::string text;
    for (int slot = 1; slot <= slots; ++slot) {
        const auto found = ids.find(slot);
        const std::size_t before = text.size();
        if (found == ids.end() || found->second.empty())
            text += '0';
        else
            text += found->second;
        text += ',';
        // A slot that pushes the text past 511 bytes is cut back off, so the text always ends on a
        // whole "id,". For example, 3 slots with only slot 1 set to "A" give "A,0,0,".
        if (text.size() > kMaxReadText) {
            text.resize(before);
            break;
        }
    }
    return text;
}

std::string SizeText(float size1, float size2)
{
    std::ostringstream text;
    // The second value comes first, each written with the stream's default six significant digits.
    text << size2 << "," << size1;
    return text.str();
}

std::string PointItems(const std::vector<_ELEMENT_DATA>& elements)
{
    std::string text;
    for (const _ELEMENT_DATA& element : elements) {
        text += element.strName;
        text += ',';
        AppendInt(text, element.iX);
        text += ',';
        AppendInt(text, element.iY);
        text += ';';
    }
    return text;
}

std::string ShelfItems(const std::vector<_ELEMENT_DATA>& shelves)
{
    std::string text;
    for (const _ELEMENT_DATA& shelf : shelves) {
        text += shelf.strPodCode;
        text += ',';
        AppendInt(text, shelf.iX);
        text += ',';
        AppendInt(text, shelf.iY);
        text += ',';
        text += shelf.strCarNum;
        text += ',';
        text += shelf.strAlias;
        text += ';';
    }
    return text;
}

std::string SignalLightItems(const std::map<std::string, _ELEMENT_DATA>& lights)
{
    std::string text;
    for (const auto& entry : lights) {
        const _ELEMENT_DATA& light = entry.second;
        text += light.strName;
        text += ',';
        AppendInt(text, light.iX);
        text += ',';
        AppendInt(text, light.iY);
        text += ',';
        AppendInt(text, light.iParam2);
        text += ';';
    }
    return text;
}

int ParsePathText(const std::string& text, int* xs, int* ys, int keep)
{
    int count = 0;
    for (const auto& item : Base::split(text, ";")) {
        if (item.second.empty())
            continue;
        // Points past keep are still counted, so the returned count may exceed what xs and ys
        // hold. A missing y becomes 0.
        if (count < keep) {
            const std::map<int, std::string> xy = Base::split(item.second, ",");
            const auto x = xy.find(0);
            const auto y = xy.find(1);
            xs[count] = x != xy.end() ? KRT_Atoi32(x->second.c_str()) : 0;
            ys[count] = y != xy.end() ? KRT_Atoi32(y->second.c_str()) : 0;
        }
        ++count;
    }
    return count;
}

std::map<int, std::string> ParseBoxText(const std::string& text)
{
    std::map<int, std::string> pieces = Base::split(text, ",");
    // Drops the highest-keyed piece, the empty one after a closing comma, so "A,0," yields slot 1
    // "A" and slot 2 "0". The "0" placeholder stays as an id.
    if (!pieces.empty() && !text.empty() && text.back() == ',')
        pieces.erase(std::prev(pieces.end()));
    std::map<int, std::string> ids;
    for (auto& piece : pieces)
        ids[piece.first + 1] = std::move(piece.second);
    return ids;
}

} // namespace RcdFormat
} // namespace Recordings
