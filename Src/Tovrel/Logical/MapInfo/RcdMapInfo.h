#pragma once
// The map of the open recording: its map record and content document parsed into cell
// grids, topology points and element lists, the cells the map library marks, and the
// position-to-cell lookup. Written during a load, read on the GUI thread afterwards; no lock.
//
// During a load everything it builds is charged to the load's memory account (the thread's,
// base/MemoryAccount.h) before it is built, with what it takes on the heap; the content's
// document is the XML library's memory, counted as it is read. The map code is kept once,
// as the key of the lists.

#include "MapView/ElementData.h"
#include "MapView/MapConfigInfo.h"
#include "MapView/PointIndex.h"

#include "base/MemoryAccount.h"
#include "maplib/EMapRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Base {
class CMarkupSTL;
}

inline namespace TovrelRecords {

struct RcdMapConfig
{
    std::int32_t iMapType = 1;
    std::string strMapCode;
    std::string strMapName;
    std::string strServerIp;
    std::string strSpare1;
    std::string strSpare2;
    std::string strContent;   // local code page; read into the grids and lists, then dropped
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

// A topology point of the content: its id, its place in thousandths and its cell type.
struct RcdTopoPoint
{
    std::int32_t index = -1;
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t value = 0;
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

    // Longest map code, name, server address or ground type code kept: the window shows them,
    // and the map library keeps copies of its own. A longer one is cut (NamesCut tells).
    static constexpr std::size_t kMaxMapText = 4096;

    static CRcdMapInfo* Instance();

    CRcdMapInfo();

    // The map record; `contentHold` is what the content was charged (given back once the
    // content has been read into its document).
    void SetMapConfig(std::string mapCode, std::string serverIp, std::string groundTypeCode, int unitWidth,
                      int unitHeight, int typeCode, int orgType, int sysType, int leftBottomX, int leftBottomY,
                      std::string mapName, std::string content, Base::CMemoryHold contentHold = {});
    // Reads the content into the grids and lists and drops it; the document it is read into
    // is handed to `withDocument` (the map library's reading of a point map) before it goes.
    // 0, or -1 for a content without positive rows and columns, a left-bottom cell outside
    // -500..500, more than kMaxCells cells, a parse that `stop` ended (asked now and then) or
    // one that would take more memory than the thread's account has left; grids and lists
    // then stay empty, and the reason stays until the next parse.
    int ParseMapContent(const std::function<bool()>& stop = {},
                        const std::function<void(Base::CMarkupSTL&)>& withDocument = {});
    enum class ContentRefusal { None, NoRowsOrColumns, LeftBottomOutside, TooManyCells, Stopped, TooLarge };
    ContentRefusal GetContentRefusal() const { return m_eRefusal; }
    // Empties what the last parse gave (grids and lists) and the content itself, for `why`:
    // the map library never gets a map the player did not take.
    void DropContent(ContentRefusal why);
    // Empties the grids, the lists and the content, giving their memory back.
    void ClearContent();
    // The record's texts that were longer than kMaxMapText (the content's MapName among
    // them): the record's column names, comma-separated; "" when none.
    const std::string& NamesCut() const { return m_strNamesCut; }
    void NoteCut(const char* name);
    // Cells the content stores (its Mask elements), whatever size it declares.
    std::int64_t StoredCells() const { return m_iStoredCells; }
    // Most entries an element list of the map may hold: one per cell the content stores or
    // per topology point, and never fewer than kBaseCells. A declared size alone lifts
    // nothing.
    std::size_t ElementCap() const;

    void SetMapPoints(std::vector<_ELEMENT_DATA> list);
    // Keeps the map code's shelves by place too (charged); a list whose places find no room
    // is left out (ShelvesLeftOut).
    void SetShelves(std::vector<_ELEMENT_DATA> list);
    bool ShelvesLeftOut() const { return m_bShelvesLeftOut; }
    void SetLifts(std::vector<_ELEMENT_DATA> list);
    void SetChargings(std::vector<_ELEMENT_DATA> list);
    void SetSpaces(std::vector<_ELEMENT_DATA> list);
    void SetHoles(std::vector<_ELEMENT_DATA> list);
    void SetDisplayBizEleTyp(std::string text) { strDisplayBizEleTyp = std::move(text); }
    std::string GetDisplayBizEleTyp() const { return strDisplayBizEleTyp; }

    // 0 with a copy of the map code's list, -1 (out untouched) when it has none.
    int GetMapPoints(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetShelves(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetSpaces(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetHoles(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetLifts(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    int GetChargings(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const;
    // The list of the map itself, without a copy (empty when it has none).
    // The shelves as the load set them (the map set-up reads them before play changes any).
    const std::vector<_ELEMENT_DATA>& Shelves() const { return ListOf(m_mapShelves); }
    const std::vector<_ELEMENT_DATA>& Spaces() const { return ListOf(m_mapSpaces); }
    const std::vector<_ELEMENT_DATA>& Holes() const { return ListOf(m_mapHoles); }
    const std::vector<_ELEMENT_DATA>& MapPoints() const { return ListOf(m_mapMapPoints); }

    const std::string& GetMapCode() const { return strMapCode; }
    int GetSysType() const { return iSysType; }
    int GetTypeCode() const { return iTypeCode; }
    void GetUnitSize(int* width, int* height) const;
    void SetMapHandle(int handle) { iMapHandle = handle; }

    // How near a position lies to the topology point whose id is its cell, on both axes
    // (strictly less).
    static constexpr std::int64_t kTopoTolerance = 50;
    // 0 with the cell index of a position, or -1. On a point map the first topology point in
    // list order within kTopoTolerance, found through the index of the points.
    int GetCellIndex(int x, int y, int* index) const;

    // The cells the map library marks for the map's shelves, spaces, holes and points: per
    // list, each element whose cell is not -1 with its place in the list, in list order.
    struct ElementCell
    {
        std::int32_t cell = -1;
        std::uint32_t position = 0;
    };
    struct ElementCells
    {
        std::vector<ElementCell> shelves;
        std::vector<ElementCell> spaces;
        std::vector<ElementCell> holes;
        std::vector<ElementCell> mapPoints;
    };
    enum class CellsOutcome { Ready, Stopped, TooLarge };
    // Finds them once the lists are read, on the load's thread, charged to its account;
    // `stop` is asked every so many elements. Anything but Ready keeps none.
    CellsOutcome PrepareElementCells(const std::function<bool()>& stop);
    const ElementCells& PreparedCells() const { return m_cells; }
    void DropElementCells();

    // Play's changes to the shelves: the first shelf at a place goes, or takes a pod (a new
    // shelf at the end of the list when the place has none). The map code's own list finds
    // the place by its places, not by a walk.
    void RemoveShelfAt(std::string mapCode, int x, int y);
    void UpdateShelfPod(std::string mapCode, std::string podCode, int x, int y);

    void BuildQrCodesXml(std::string* out) const;
    // Hands the map's crossings and the cells with offsets or special attributes to `take`
    // (the map library, which takes the records over), then drops the lists, their room given
    // back to the thread's account.
    void HandOverMarkedCells(
        const std::function<void(std::vector<MapCrossPoint>& crosses, std::vector<MapCrossPoint>& pointInfo)>& take);

    std::int32_t iMaxX = 500;
    std::int32_t iMaxY = 500;
    std::int32_t iSysType = 1;
    std::string strDisplayBizEleTyp;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapMapPoints;
    std::map<std::string, std::vector<RcdTopoPoint>> m_mapTopoPoints;
    // As the map library keeps them: crossings with their QR code, the others with their
    // offsets (their QR code is nobody's to show).
    std::map<std::string, std::vector<MapCrossPoint>> m_mapCrossCells;
    std::map<std::string, std::vector<MapCrossPoint>> m_mapPointInfoCells;
    std::map<std::string, std::vector<RcdCellPos>> m_mapMask10Cells;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapShelves;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapLifts;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapChargings;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapSpaces;
    std::map<std::string, std::vector<_ELEMENT_DATA>> m_mapHoles;

private:
    using Lists = std::map<std::string, std::vector<_ELEMENT_DATA>>;
    ContentRefusal m_eRefusal = ContentRefusal::None;
    std::int64_t m_iStoredCells = 0;
    std::string m_strNamesCut;
    Base::CMemoryHold m_contentHold;
    // What the grids, lists and names read from the content take, while a load reads them.
    Base::CMemoryHold m_partsHold;
    void SetList(Lists& lists, std::vector<_ELEMENT_DATA> list);
    static int GetList(const Lists& lists, const std::string& mapCode, std::vector<_ELEMENT_DATA>* out);
    const std::vector<_ELEMENT_DATA>& ListOf(const Lists& lists) const;
    // The content's elements into the grids and lists; false when it stopped or ran out of
    // room (the reason set).
    bool ReadContent(Base::CMarkupSTL& doc, const std::function<bool()>& stop);
    // The index of the topology points, charged; false (the content dropped) when it stopped
    // or ran out of room.
    bool IndexTopology(const std::function<bool()>& stop);
    // The topology points of the map code by place; built once the content is read.
    MapView::CPointIndex m_topoIndex;
    ElementCells m_cells;
    Base::CMemoryHold m_cellsHold;

    // The map code's shelves by place: per place its shelves in list order, chained through
    // m_shelfNext from head to tail; a shelf play removed stays in the list, marked gone,
    // until the gone ones are as many as the rest (then the list is closed up).
    static constexpr std::uint32_t kNoShelf = 0xFFFFFFFFu;
    struct ShelfPlace
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint32_t head = kNoShelf;
        std::uint32_t tail = kNoShelf;
    };
    std::vector<ShelfPlace> m_shelfPlaces;   // the places of the list as set, by x then y
    std::map<std::pair<std::int32_t, std::int32_t>, ShelfPlace> m_newShelfPlaces;   // places play added
    std::vector<std::uint32_t> m_shelfNext;
    std::vector<std::uint8_t> m_shelfGone;
    std::size_t m_shelvesGone = 0;
    bool m_bShelvesLeftOut = false;
    Base::CMemoryHold m_shelfPlacesHold;
    bool IndexShelves();
    void ClearShelfPlaces();
    ShelfPlace* ShelfPlaceAt(std::int32_t x, std::int32_t y, bool add);
    void CloseUpShelves();
};

} // inline namespace TovrelRecords
