// The map documents the host hands to the map library. The first byte picks the reader
// (its value mod 6: topology map, background objects, spin points, QR codes, point
// information, cross points); the rest is the text. What was read is written again, and
// a topology map written from a read document must read back to the same text.

#include "FuzzSupport.h"

#include "maplib/xml/MapXml.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

// Turns a read document into the header and object list the writer takes. A missing map type
// becomes 0. All points are placed before all lines, and each line keeps its start and end values
// as ints.
std::string WriteBack(const MapXml::MapCfgDoc& doc)
{
    MapXml::MapCfgHeader header;
    header.mapType = doc.hasMapType ? doc.mapType : 0;
    header.qrCode = doc.qrCode;
    std::vector<MapXml::MapCfgObject> objects;
    // One object is made for each point and each line, so the list's final size is known in
    // advance.
    objects.reserve(doc.points.size() + doc.lines.size());
    for (const MapXml::TopoPoint& p : doc.points) {
        MapXml::MapCfgObject o;
        o.point = p;
        objects.push_back(std::move(o));
    }
    for (const MapXml::TopoLine& l : doc.lines) {
        MapXml::MapCfgObject o;
        // Lines are marked with isPoint false; point objects keep the object's default.
        o.isPoint = false;
        o.start = static_cast<int>(l.start);
        o.end = static_cast<int>(l.end);
        o.attrs = l.attrs;
        objects.push_back(std::move(o));
    }
    return MapXml::WriteMapCfg(header, objects);
}

// Text that reads with a nonzero result is skipped. Otherwise the document is written, read,
// written and read again, and the third write must equal the second; any failure on the way
// aborts.
void TopologyMap(const std::string& text)
{
    MapXml::MapCfgDoc doc;
    if (MapXml::ReadMapCfg(text.c_str(), doc) != 0)
        return;
    for (const MapXml::TopoLine& l : doc.lines) {
        // Every line end must index the point list: with 3 points, ends 0 to 2 pass and 3 aborts.
        if (l.start >= doc.points.size() || l.end >= doc.points.size())
            std::abort();
    }
    // Written once the ids are list positions; from then on a write reads back whole.
    const std::string first = WriteBack(doc);
    MapXml::MapCfgDoc again;
    if (MapXml::ReadMapCfg(first.c_str(), again) != 0)
        std::abort();
    const std::string second = WriteBack(again);
    MapXml::MapCfgDoc third;
    // Reading the second write and writing it again must give the same text.
    if (MapXml::ReadMapCfg(second.c_str(), third) != 0 || WriteBack(third) != second)
        std::abort();
}

// Accepted text is written, and the written text must read with Ok.
void BackgroundObjects(const std::string& text)
{
    std::vector<MapXml::BackArea> areas;
    std::vector<MapXml::BackText> texts;
    if (MapXml::ReadMapRetCfg(text.c_str(), areas, texts) != MapXml::ReadResult::Ok)
        return;
    const std::string written = MapXml::WriteMapRetCfg(areas, texts);
    if (MapXml::ReadMapRetCfg(written.c_str(), areas, texts) != MapXml::ReadResult::Ok)
        std::abort();
}

// Kinds 2 to 5 come here; kind 5 and above reads cross points. Point-information and cross entries
// are keyed on a 50 by 40 grid of 2000 cells before being written.
void Grid(int kind, const std::string& text)
{
    const int columns = 50, rows = 40;
    // The product is taken in long long, so a y near the int limit times 50 cannot overflow. For
    // example, x 3 and y 2 give cell 103.
    const auto index = [&](int x, int y) { return static_cast<long long>(y) * columns + x; };
    if (kind == 2) {
        std::vector<MapXml::SpinPoint> points;
        bool complete = false;
        // The read's result is not checked; every point it produced is coded.
        MapXml::ReadMapSpinInfo(text.c_str(), points, complete);
        for (const MapXml::SpinPoint& p : points)
            (void)MapXml::SpinCellCode(p);
    } else if (kind == 3) {
        std::string mainCode;
        std::vector<std::string> codes;
        MapXml::ReadMapQRCodes(text.c_str(), mainCode, codes);
    } else if (kind == 4) {
        std::vector<MapXml::GridPointInfo> entries;
        if (MapXml::ReadMapPointInfo(text.c_str(), entries) != MapXml::ReadResult::Ok)
            return;
        std::map<int, MapXml::GridPointInfo> table;
        // Only the index range is checked, so x -1 and y 1 give cell 49 and are kept. A later
        // entry for the same cell replaces an earlier one.
        for (const auto& e : entries)
            if (index(e.x, e.y) >= 0 && index(e.x, e.y) < columns * rows)
                table[static_cast<int>(index(e.x, e.y))] = e;
        const std::string written = MapXml::WriteMapPointInfo(table);
        // The result of reading the written point information is not checked, unlike the
        // cross-point case below.
        MapXml::ReadMapPointInfo(written.c_str(), entries);
    } else {
        std::vector<MapXml::GridCrossInfo> entries;
        if (MapXml::ReadMapCorss(text.c_str(), entries) != MapXml::ReadResult::Ok)
            return;
        std::map<int, MapXml::GridCrossInfo> table;
        for (const auto& e : entries)
            if (index(e.x, e.y) >= 0 && index(e.x, e.y) < columns * rows)
                table[static_cast<int>(index(e.x, e.y))] = e;
        const std::string written = MapXml::WriteMapCorss(table);
        if (MapXml::ReadMapCorss(written.c_str(), entries) != MapXml::ReadResult::Ok)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // For example, a first byte of 8 gives kind 2, the spin-point reader.
    const int kind = data[0] % 6;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (kind == 0)
        TopologyMap(text);
    else if (kind == 1)
        BackgroundObjects(text);
    else
        Grid(kind, text);
    return 0;
}
