#pragma once
// The map of the open recording: its map record and content document parsed into cell
// grids, topology points and element lists, the documents the map library takes, and the
// position-to-cell lookup. Written during a load, read on the GUI thread afterwards; no lock.

#include "MapView/ElementData.h"
#include "MapView/MapConfigInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

inline namespace TovrelRecords {

struct RcdMapConfig
{
    std::int32_t iMapType = 1;
    std::string strMapCode;
    std::string strMapName;
    std::string strServerIp;
    std::string strSpare1;
    std::string strSpare2;
    std::string strContent;   // local code page
    std::string strSpare3;
    std::string strGroundTypeCode;
    std::int32_t iSpare1 = 0;
    std::int32_t iSpare2 = 0;
    std::int32_t iRows = 0;
    std::int32_t iCols = 0;
    std::int32_t iMapHandle = -1;
    std::int32_t iUnitWidth = 0;
    std::int32_t iUnitHeight = 0;
    std::int32_t iOrgType = 0;
    std::int32_t iTypeCode = 1;   // 1 grid map, 2 point map
    std::int32_t iCellCount = 0;  // iRows x iCols once the content is parsed
    // Row-major cell values and directions, (row r, column c) at r x iCols + c. Each holds
    // at least iCellCount cells, so both can be handed on with iCellCount as their length.
    std::vector<std::int32_t> piCellValue;
    std::vector<std::int32_t> piCellDir;
    std::int32_t iLeftBottomX = 0;
    std::int32_t iLeftBottomY = 0;
};

struct RcdCellPos
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};

class CRcdMapInfo : public RcdMapConfig
{
public:
    // Cells of the grids before any content is parsed, and the least they ever hold.
    static constexpr int kBaseCells = 51200;
    // A content of more cells is refused (its rows and columns come from the file).
    static constexpr std::int64_t kMaxCells = 4000000;

    static CRcdMapInfo* Instance();

    CRcdMapInfo();

    void SetMapConfig(std::string mapCode, std::string serverIp, std::string groundTypeCode, int unitWidth,
                      int unitHeight, int typeCode, int orgType, int sysType, int leftBottomX, int leftBottomY,
                      std::string mapName, std::string content);
    // 0, or -1 for a content without positive rows and columns, a left-bottom cell outside
    // -500..500, more than kMaxCells cells, or a parse that `stop` ended (checked now and
    // then; grids and lists then stay empty); the reason stays until the next parse. What
    // reading the content takes is the caller's to judge first (ReadingBytes).
    int ParseMapContent(const std::function<bool()>& stop = {});
    enum class ContentRefusal { None, NoRowsOrColumns, LeftBottomOutside, TooManyCells, Stopped, Dropped, TooLarge };
    ContentRefusal GetContentRefusal() const { return m_eRefusal; }
    // Empties what the last parse gave (grids and lists) and the content itself, for `why`:
    // the map library never gets a content the player did not take.
    void DropContent(ContentRefusal why);
    // What reading a content takes for a while beyond the content itself: the reader's copies
    // of the text and its tree of elements, texts and attributes. Counted from the text,
    // nothing built; -1 when `stop` (asked once every MiB) ended the count.
    static std::int64_t ReadingBytes(std::string_view content, const std::function<bool()>& stop = {});
    // Cells the content stores (its Mask elements), whatever size it declares.
    std::int64_t StoredCells() const { return m_iStoredCells; }
    // Entries the last parse put into its lists (cross, point-information and value-10
    // cells, topology points).
    std::size_t ParsedEntries() const;
    // Most entries an element list of the map may hold: one per cell the content stores or
    // per topology point, and never fewer than kBaseCells. A declared size alone lifts
    // nothing.
    std::size_t ElementCap() const;

    void SetMapPoints(const std::vector<_ELEMENT_DATA>& list);
    void SetShelves(const std::vector<_ELEMENT_DATA>& list);
    void SetLifts(const std::vector<_ELEMENT_DATA>& list);
    void SetChargings(const std::vector<_ELEMENT_DATA>& list);
    void SetSpaces(const std::vector<_ELEMENT_DATA>& list);
    void SetHoles(const std::vector<_ELEMENT_DATA>& list);
    void SetDisplayBizEleTyp(std::string text) { strDisplayBizEleTyp = std::move(text); }
    std::string GetDisplayBizEleTyp() const { return strDisplayBizEleTyp; }

    // 0 with a copy of the map code's list, -1 (out untouched) when it has none.
    int GetMapPoints(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetShelves(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetSpaces(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetHoles(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetLifts(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetChargings(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;

    std::string GetMapCode() const { return strMapCode; }
    int GetSysType() const { return iSysType; }
    int GetTypeCode() const { return iTypeCode; }
    void GetUnitSize(int* width, int* height) const;
    void SetMapHandle(int handle) { iMapHandle = handle; }

    // 0 with the cell index of a position, or -1.
    int GetCellIndex(int x, int y, int* index) const;

    void RemoveShelfAt(std::string mapCode, int x, int y);
    void UpdateShelfPod(std::string mapCode, std::string podCode, int x, int y);

    void BuildQrCodesXml(std::string* out) const;
    // These two leave out as it was when the list of the map code is missing or empty.
    void BuildCrossXml(std::string* out) const;
    void BuildPointInfoXml(std::string* out) const;

    std::int32_t iMaxX = 500;
    std::int32_t iMaxY = 500;
    std::int32_t iSysType = 1;
    std::string strDisplayBizEleTyp;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapMapPoints;
    std::map<std::string, std::vector<MapTopoPoint>> m_mapTopoPoints;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapCrossCells;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapPointInfoCells;
    std::map<std::string, std::vector<RcdCellPos>> m_mapMask10Cells;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapShelves;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapLifts;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapChargings;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapSpaces;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapHoles;

private:
    ContentRefusal m_eRefusal = ContentRefusal::None;
    std::int64_t m_iStoredCells = 0;
    void SetList(std::map<std::string, std::vector<_ELEMENT_DATA>>& lists, const std::vector<_ELEMENT_DATA>& list);
    static int GetList(const std::map<std::string, std::vector<_ELEMENT_DATA>>& lists, const std::string& mapCode,
                       std::vector<_ELEMENT_DATA>* out);
    void ClearContent();
};

} // inline namespace TovrelRecords
