// The map content of a recording as the player takes it: what reading it would take is judged
// from the text (never less than the reader's copies of it, and the same whether asked to
// stop or not while nothing stops it), then the content is read into the map store's grids,
// lists and topology points, and the documents for the map library are built from them.

#include "FuzzSupport.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int64_t judged = CRcdMapInfo::ReadingBytes(text);
    if (judged < 3 * static_cast<std::int64_t>(size) || CRcdMapInfo::ReadingBytes(text, [] { return false; }) != judged)
        std::abort();
    CRcdMapInfo map;
    map.SetMapConfig("M1", "", "GT", 1000, 1000, 1 + static_cast<int>(size % 2), 0, 1, 0, 0, "m", text);
    map.ParseMapContent();
    std::string xml;
    map.BuildQrCodesXml(&xml);
    map.BuildCrossXml(&xml);
    map.BuildPointInfoXml(&xml);
    int index = 0;
    map.GetCellIndex(3, 2, &index);
    return 0;
}
