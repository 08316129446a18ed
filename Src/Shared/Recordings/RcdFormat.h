#pragma once
// The texts a recording (.rcd) file holds: file names, play times, path and box texts, the
// robot size text and the element lists. Pure functions: the writer's texts from the
// records, and beside them the reader's parsing of the same texts.

#include "MapView/ElementData.h"
#include "Recordings/RecordTypes.h"

#include "krt/krt.h"

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Recordings {
namespace RcdFormat {

// Recording time stamps are the machine clock plus a fixed eight hours.
constexpr KRT_TIME kStampOffsetUs = 28800000000LL;
// Points of a path that a recording keeps.
constexpr int kPathPoints = 20;
// Longest box or path text the playback program reads.
constexpr std::size_t kMaxReadText = 511;

// The broken-down recording stamp of a machine clock reading (no time zone applies).
KRT_TIME_EXP_S Stamp(KRT_TIME clockUs);
// "%04d-%02d-%02d %02d:%02d:%02d.%04d": the sub-second field in units of 100 microseconds.
std::string PlayTimeText(const KRT_TIME_EXP_S& stamp);
// "<map name>--YYYYMMDDhhmm.rcd" with the given minute.
std::string FileName(const std::string& mapName, const KRT_TIME_EXP_S& stamp, int minute);

// "x,y;" for each of the first 20 of `points` points.
std::string PathText(const int* xs, const int* ys, int points);
// "<box id>," per slot 1 to `slots`, "0," for a slot without a box id. A text longer than
// the playback program reads ends after the last whole slot that fits.
std::string BoxText(const std::map<int, std::string>& ids, int slots);
inline std::string BoxText(const _BOX_DATA& box)
{
    return BoxText(box.mapBoxId, box.iCount);
}
// The second size value, ",", the first, each as a stream writes a float.
std::string SizeText(float size1, float size2);

// "name,x,y;" per element.
std::string PointItems(const std::vector<_ELEMENT_DATA>& elements);
// "pod code,x,y,car number,alias;" per shelf point.
std::string ShelfItems(const std::vector<_ELEMENT_DATA>& shelves);
// "name,x,y,last integer;" per signal light.
std::string SignalLightItems(const std::map<std::string, _ELEMENT_DATA>& lights);

// Reading. "x,y;" per point: the first `keep` points go to xs and ys, every point is
// counted (the count is returned). Empty items (the one after the closing ";") are no points.
int ParsePathText(const std::string& text, int* xs, int* ys, int keep);
// Box ids by their slot, from 1, of "id," per slot: the empty piece after the closing "," is
// no box.
std::map<int, std::string> ParseBoxText(const std::string& text);

// Calls item(parts, count) for every non-empty item of an element text ("a,b,c;d,e;"): the
// item's first kItemParts parts, and how many it has. Nothing is copied. An item that
// returns a bool ends the walk with false.
constexpr int kItemParts = 5;
template <typename Item>
void ForEachItem(std::string_view text, Item&& item)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view one = text.substr(start, end - start);
        start = end + 1;
        if (one.empty())
            continue;
        std::string_view parts[kItemParts];
        int count = 0;
        for (std::size_t from = 0;;) {
            const std::size_t comma = one.find(',', from);
            if (count < kItemParts)
                parts[count] = one.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
            ++count;
            if (comma == std::string_view::npos)
                break;
            from = comma + 1;
        }
        if constexpr (std::is_same_v<decltype(item(parts, count)), bool>) {
            if (!item(parts, count))
                return;
        } else {
            item(parts, count);
        }
    }
}

} // namespace RcdFormat
} // namespace Recordings
