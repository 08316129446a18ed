#pragma once
// The texts a recording (.rcd) file holds: file names, play times, path and box texts, the
// robot size text and the element lists. Pure functions over the records.

#include "MapView/ElementData.h"
#include "robot/robot_hash/XovRobot.h"

#include "krt/krt.h"

#include <map>
#include <string>
#include <vector>

namespace Qarvel {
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

// "x,y;" for each of the first 20 points.
std::string PathText(const _ROBOT_PATH& path);
// "<box id>," per slot 1 to count, "0," for a slot without a box id. A text longer than the
// playback program reads ends after the last whole slot that fits.
std::string BoxText(const _BOX_DATA& box);
// The second size value, ",", the first, each as a stream writes a float.
std::string SizeText(float size1, float size2);

// "name,x,y;" per element.
std::string PointItems(const std::vector<_ELEMENT_DATA>& elements);
// "pod code,x,y,car number,alias;" per shelf point.
std::string ShelfItems(const std::vector<_ELEMENT_DATA>& shelves);
// "name,x,y,last integer;" per signal light.
std::string SignalLightItems(const std::map<std::string, _ELEMENT_DATA>& lights);

} // namespace RcdFormat
} // namespace Qarvel
