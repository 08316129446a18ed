/*
 * Holds the one map of a recording in a store that lasts the whole process. The record's texts and
 * numbers come in through SetMapConfig. ParseMapContent turns the content XML into a cell grid of
 * values and directions, lists of marked cells and topology points keyed by map code, and a point
 * index; each piece is charged to a hold. A refused charge or a stop request drops all content and
 * leaves the reason in m_eRefusal. Element lists arrive later through the setters. The current
 * map's shelves are also indexed by position into chains of slots, so removals and pod updates
 * need not walk the list. PrepareElementCells maps elements to cells through GetCellIndex.
 */
#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include "base/MarkupSTL.h"
#include "base/StringUtil.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

// Numbers as the standard conversions read them; a text the document could not hand over
// reads as none.
int ToInt(const char* text)
{
    // atoi reads a leading integer: "12abc" gives 12, "abc" gives 0.
    return text ? std::atoi(text) : 0;
}

double ToReal(const char* text)
{
    return text ? std::strtod(text, nullptr) : 0.0;
}

bool IsPointInfoCell(const Base::CMarkupSTL& doc)
{
    // Offsets count only when nonzero; for the other attributes, any non-empty text marks the
    // cell.
    if (ToReal(doc.PeekAttrib("fXposOffset")) != 0.0 || ToReal(doc.PeekAttrib("fYposOffset")) != 0.0)
        return true;
    for (const char* name : {"bTP", "bMerge", "bWorkLine", "fspeed", "roadType", "WorkCrossNum", "SelfType", "PodDir"})
        if (*doc.PeekAttrib(name) != '\0')
            return true;
    return false;
}

} // namespace

inline namespace TovrelRecords {

CRcdMapInfo* CRcdMapInfo::Instance()
{
    // Built on the first call (a function-local static is initialized once, even across threads)
    // and never deleted, so nothing depends on destruction order at exit.
    static CRcdMapInfo* store = new CRcdMapInfo;   // lives until the process ends
    return store;
}

CRcdMapInfo::CRcdMapInfo()
{
    // The grid starts with kBaseCells zeros; ReadContent replaces it only for larger maps.
    piCellValue.assign(kBaseCells, 0);
    piCellDir.assign(kBaseCells, 0);
}

void CRcdMapInfo::SetMapConfig(std::string mapCode, std::string serverIp, std::string groundTypeCode, int unitWidth,
                               int unitHeight, int typeCode, int orgType, int sysType, int leftBottomX,
                               int leftBottomY, std::string mapName, std::string content, Base::CMemoryHold contentHold)
{
    strMapCode = std::move(mapCode);
    strServerIp = std::move(serverIp);
    strGroundTypeCode = std::move(groundTypeCode);
    iUnitWidth = unitWidth;
    iUnitHeight = unitHeight;
    iTypeCode = typeCode;
    iOrgType = orgType;
    // Both take sysType; reading the content's MapType later overwrites iMapType.
    iMapType = sysType;
    iSysType = sysType;
    iLeftBottomX = leftBottomX;
    iLeftBottomY = leftBottomY;
    strMapName = std::move(mapName);
    strContent = std::move(content);
    // The content's charge moves with its text, and the cut names start afresh for this record.
    m_contentHold = std::move(contentHold);
    m_strNamesCut.clear();
}

void CRcdMapInfo::NoteCut(const char* name)
{
    // Names pile up comma-separated: "MapName" and then "X" give "MapName, X".
    if (!m_strNamesCut.empty())
        m_strNamesCut += ", ";
    m_strNamesCut += name;
}

void CRcdMapInfo::ClearContent()
{
    // Swapped out rather than emptied: a grid or list of an earlier map keeps no room.
    std::vector<std::int32_t>(kBaseCells, 0).swap(piCellValue);
    std::vector<std::int32_t>(kBaseCells, 0).swap(piCellDir);
    iCellCount = 0;
    m_iStoredCells = 0;
    for (auto* lists : {&m_mapMapPoints, &m_mapShelves, &m_mapLifts, &m_mapChargings, &m_mapSpaces, &m_mapHoles})
        Lists().swap(*lists);
    std::map<std::string, std::vector<MapCrossPoint>>().swap(m_mapCrossCells);
    std::map<std::string, std::vector<MapCrossPoint>>().swap(m_mapPointInfoCells);
    std::map<std::string, std::vector<RcdTopoPoint>>().swap(m_mapTopoPoints);
    std::map<std::string, std::vector<RcdCellPos>>().swap(m_mapMask10Cells);
    m_topoIndex.Clear();
    // Element cells and shelf places point into the lists just cleared, so they go too; the parts
    // charge is released only after its containers have gone.
    DropElementCells();
    ClearShelfPlaces();
    m_bShelvesLeftOut = false;
    m_partsHold.Release();
}

int CRcdMapInfo::ParseMapContent(const std::function<bool()>& stop,
                                 const std::function<void(Base::CMarkupSTL&)>& withDocument)
{
    ClearContent();
    m_eRefusal = ContentRefusal::None;
    {
        const Base::CMemoryAccount* account = Base::CMemoryAccount::Current();
        // The account's refusal count is taken before the document copies the text. A change
        // afterwards means a charge made while taking it was refused, and the content is dropped
        // as TooLarge.
        const int refusals = account ? account->Refusals() : 0;
        // The document keeps the text, charged in m_contentHold until the document goes.
        const auto contentGone = qScopeGuard([this] { m_contentHold.Release(); });
        Base::CMarkupSTL doc;
        doc.TakeDoc(std::move(strContent));
        // Swapped with an empty string so the moved-from text keeps no capacity.
        std::string().swap(strContent);
        if (account && account->Refusals() != refusals) {
            DropContent(ContentRefusal::TooLarge);
            return -1;
        }
        if (!ReadContent(doc, stop))
            return -1;
        // The hook sees the document while it still exists; it is destroyed at the end of this
        // block.
        if (withDocument)
            withDocument(doc);
    }
    // Once the document has gone: the index takes the room it left.
    return IndexTopology(stop) ? 0 : -1;
}

bool CRcdMapInfo::IndexTopology(const std::function<bool()>& stop)
{
    const auto found = m_mapTopoPoints.find(strMapCode);
    // A map with no topology points has nothing to index, which counts as success.
    if (found == m_mapTopoPoints.end() || found->second.empty())
        return true;
    const std::vector<RcdTopoPoint>& points = found->second;
    // Charged for the most the build may take; what the built index does not hold goes back.
    const std::int64_t most = Base::HeapBytes(MapView::CPointIndex::BytesFor(points.size()));
    if (!m_partsHold.Take(most)) {
        DropContent(stop && stop() ? ContentRefusal::Stopped : ContentRefusal::TooLarge);
        return false;
    }
    // The index reads points by position, so they must not change while it is built; a stop during
    // the build drops the content as Stopped.
    if (!m_topoIndex.Build(points.size(), [&points](std::size_t i) -> const RcdTopoPoint& { return points[i]; }, stop)) {
        DropContent(ContentRefusal::Stopped);
        return false;
    }
    // The upper bound charged before building is trimmed to what the built index holds: the
    // difference goes back to the hold.
    m_partsHold.Return(most - Base::HeapBytes(m_topoIndex.HeldBytes()));
    return true;
}

bool CRcdMapInfo::ReadContent(Base::CMarkupSTL& doc, const std::function<bool()>& stop)
{
    const Base::CMemoryAccount* account = Base::CMemoryAccount::Current();
    const int refusals = account ? account->Refusals() : 0;
    // Asked once every so many cells and points.
    std::size_t steps = 0;
    // stop is asked only on every 4096th cell or point (4096, 8192, …); the row loop asks on every
    // row.
    const auto stopped = [&stop, &steps] { return stop && ++steps % 4096 == 0 && stop(); };
    const auto fail = [this](ContentRefusal why) {
        DropContent(why);
        return false;
    };
    if (stop && stop())
        return fail(ContentRefusal::Stopped);
    // Enters the root element whatever its name; every later search runs among its children.
    doc.FindElem();
    doc.IntoElem();
    if (doc.FindElem("MapName")) {
        const char* name = doc.PeekData();
        const std::size_t length = name ? std::strlen(name) : 0;
        if (length > kMaxMapText)
            NoteCut("MapName");
        const std::size_t kept = std::min(length, kMaxMapText);
        // The kept length is charged before it is copied; a MapName whose text cannot be read
        // fails as TooLarge.
        if (!name || !m_partsHold.Take(Base::StringBytes(kept)))
            return fail(ContentRefusal::TooLarge);
        strMapName.assign(name, kept);
    }
    if (doc.FindElem("MapType"))
        iMapType = ToInt(doc.PeekData());
    if (doc.FindElem("Row"))
        iRows = ToInt(doc.PeekData());
    if (doc.FindElem("Col"))
        iCols = ToInt(doc.PeekData());
    // Rows and Col must both be at least 1, or the content is refused as NoRowsOrColumns.
    if (iCols < 1 || iRows < 1)
        return fail(ContentRefusal::NoRowsOrColumns);
    if (doc.FindElem("LeftBottomPos")) {
        doc.IntoElem();
        if (doc.FindElem("Row"))
            iLeftBottomX = ToInt(doc.PeekData());
        if (doc.FindElem("Col"))
            iLeftBottomY = ToInt(doc.PeekData());
        doc.OutOfElem();
        // The corner is limited to −500..500 on each axis. This refusal sets the reason without
        // DropContent.
        if (iLeftBottomX < -500 || iLeftBottomX > 500 || iLeftBottomY < -500 || iLeftBottomY > 500) {
            m_eRefusal = ContentRefusal::LeftBottomOutside;
            return false;
        }
    } else {
        iLeftBottomX = 0;
        iLeftBottomY = 0;
    }
    // Computed in 64 bits, so 100000 × 100000 = 1e10 is compared with kMaxCells without
    // overflowing int.
    const std::int64_t cells = static_cast<std::int64_t>(iCols) * iRows;
    if (cells > kMaxCells)
        return fail(ContentRefusal::TooManyCells);
    iCellCount = static_cast<std::int32_t>(cells);
    if (iCellCount > kBaseCells) {
        // Both arrays are charged together, hence the factor 2; maps up to kBaseCells reuse the
        // grid made by ClearContent.
        if (!m_partsHold.Take(2 * Base::HeapBytes(static_cast<std::size_t>(iCellCount) * sizeof(std::int32_t))))
            return fail(ContentRefusal::TooLarge);
        std::vector<std::int32_t>(static_cast<std::size_t>(iCellCount), 0).swap(piCellValue);
        std::vector<std::int32_t>(static_cast<std::size_t>(iCellCount), 0).swap(piCellDir);
    }

    // operator[] creates the current map code's lists here, so they exist even when no cell fills
    // them.
    std::vector<MapCrossPoint>& crosses = m_mapCrossCells[strMapCode];
    std::vector<MapCrossPoint>& pointInfo = m_mapPointInfoCells[strMapCode];
    std::vector<RcdCellPos>& mask10 = m_mapMask10Cells[strMapCode];
    std::vector<RcdTopoPoint>& points = m_mapTopoPoints[strMapCode];
    const auto outOfRoom = [account, refusals] { return account && account->Refusals() != refusals; };
    // Rows in document order; once a RowInfo is missing no later one is found either (the
    // search goes on from the same place), so the children are walked once.
    for (int row = 0; row < iRows && doc.FindElem("RowInfo"); ++row) {
        if (stop && stop())
            return fail(ContentRefusal::Stopped);
        doc.IntoElem();
        // Masks beyond the last column lie outside the map: they would land in the next row.
        for (int col = 0; col < iCols && doc.FindElem("Mask"); ++col) {
            if (stopped())
                return fail(ContentRefusal::Stopped);
            ++m_iStoredCells;
            const int value = ToInt(doc.PeekData());
            // Row-major: with iCols 50, row 2 and col 3 give index 103.
            const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(iCols) + col;
            piCellValue[index] = value;
            piCellDir[index] = ToInt(doc.PeekAttrib("Direction"));
            bool kept = true;
            if (IsPointInfoCell(doc)) {
                MapCrossPoint cell;
                cell.x = col;
                cell.y = row;
                cell.fx = static_cast<float>(ToReal(doc.PeekAttrib("fXposOffset")));
                cell.fy = static_cast<float>(ToReal(doc.PeekAttrib("fYposOffset")));
                kept = Base::AppendCharged(pointInfo, std::move(cell), m_partsHold);
            }
            // A cell that is both point-info and value 26 goes into both lists. `kept &&` makes no
            // further charge once one has been refused.
            if (value == 26) {
                MapCrossPoint cell;
                cell.x = col;
                cell.y = row;
                cell.fx = static_cast<float>(ToReal(doc.PeekAttrib("fXpos")));
                cell.fy = static_cast<float>(ToReal(doc.PeekAttrib("fYpos")));
                const char* qrCode = doc.PeekAttrib("QRCode");
                const std::size_t length = std::strlen(qrCode);
                kept = kept && m_partsHold.Take(Base::StringBytes(length));
                if (kept) {
                    cell.qrcode.assign(qrCode, length);
                    kept = Base::AppendCharged(crosses, std::move(cell), m_partsHold);
                }
            } else if (value == 10) {
                kept = kept && Base::AppendCharged(mask10, RcdCellPos{col, row, 0}, m_partsHold);
            }
            // outOfRoom also catches refusals of charges made elsewhere during this cell.
            if (!kept || outOfRoom())
                return fail(ContentRefusal::TooLarge);
        }
        doc.OutOfElem();
    }

    // Counted first, their room taken once: a list grown by doubling would touch and copy
    // twice as much, and hold a third more at its last step.
    const std::size_t pointCount = doc.CountElems("PointInfo");
    if (stop && stop())
        return fail(ContentRefusal::Stopped);
    if (pointCount > 0) {
        if (!m_partsHold.Take(Base::HeapBytes(pointCount * sizeof(RcdTopoPoint))))
            return fail(ContentRefusal::TooLarge);
        points.reserve(pointCount);
    }
    // Fields missing from a PointInfo keep RcdTopoPoint's defaults.
    while (doc.FindElem("PointInfo")) {
        if (stopped())
            return fail(ContentRefusal::Stopped);
        doc.IntoElem();
        RcdTopoPoint point;
        if (doc.FindElem("id"))
            point.index = ToInt(doc.PeekData());
        if (doc.FindElem("xpos"))
            point.x = Base::GetLatestInt(ToReal(doc.PeekData()) * 1000.0);
        if (doc.FindElem("ypos"))
            point.y = Base::GetLatestInt(ToReal(doc.PeekData()) * 1000.0);
        if (doc.FindElem("value"))
            point.value = ToInt(doc.PeekData());
        doc.OutOfElem();
        points.push_back(point);
        if (outOfRoom())
            return fail(ContentRefusal::TooLarge);
    }
    return true;
}

void CRcdMapInfo::DropContent(ContentRefusal why)
{
    ClearContent();
    std::string().swap(strContent);
    m_contentHold.Release();
    // A load that is to stop is refused every charge: its parse ran out of time, not of room.
    m_eRefusal = why == ContentRefusal::TooLarge && Base::CurrentWorkStopped() ? ContentRefusal::Stopped : why;
}

void CRcdMapInfo::HandOverMarkedCells(
    const std::function<void(std::vector<MapCrossPoint>& crosses, std::vector<MapCrossPoint>& pointInfo)>& take)
{
    std::vector<MapCrossPoint>& crosses = m_mapCrossCells[strMapCode];
    std::vector<MapCrossPoint>& pointInfo = m_mapPointInfoCells[strMapCode];
    // take may move from the lists; their charges are released afterwards. All map codes' entries
    // are then cleared, not just the current one.
    take(crosses, pointInfo);
    Base::ReleaseCharged(crosses, m_partsHold);
    Base::ReleaseCharged(pointInfo, m_partsHold);
    m_mapCrossCells.clear();
    m_mapPointInfoCells.clear();
}

std::size_t CRcdMapInfo::ElementCap() const
{
    // The cap is the largest of kBaseCells, the stored Mask count and the current map's topology
    // point count.
    std::size_t cap = std::max<std::size_t>(kBaseCells, static_cast<std::size_t>(m_iStoredCells));
    const auto points = m_mapTopoPoints.find(strMapCode);
    if (points != m_mapTopoPoints.end())
        cap = std::max(cap, points->second.size());
    return cap;
}

void CRcdMapInfo::SetList(Lists& lists, std::vector<_ELEMENT_DATA> list)
{
    // Element cells hold slot numbers into these lists, so they are dropped first. The whole map
    // is replaced, so at most the current code's entry remains. An empty list leaves no entry, and
    // GetList then returns -1.
    DropElementCells();
    Lists().swap(lists);
    if (!list.empty())
        lists[strMapCode] = std::move(list);
}

void CRcdMapInfo::SetMapPoints(std::vector<_ELEMENT_DATA> list) { SetList(m_mapMapPoints, std::move(list)); }
void CRcdMapInfo::SetShelves(std::vector<_ELEMENT_DATA> list)
{
    SetList(m_mapShelves, std::move(list));
    m_bShelvesLeftOut = false;
    // A failed index (too many shelves or no room) drops the shelves and marks them left out.
    if (!IndexShelves()) {
        Lists().swap(m_mapShelves);
        m_bShelvesLeftOut = true;
    }
}

void CRcdMapInfo::ClearShelfPlaces()
{
    std::vector<ShelfPlace>().swap(m_shelfPlaces);
    m_newShelfPlaces.clear();
    std::vector<std::uint32_t>().swap(m_shelfNext);
    std::vector<std::uint8_t>().swap(m_shelfGone);
    m_shelvesGone = 0;
    m_shelfPlacesHold.Release();
}

bool CRcdMapInfo::IndexShelves()
{
    ClearShelfPlaces();
    const std::vector<_ELEMENT_DATA>& shelves = Shelves();
    const std::size_t count = shelves.size();
    if (count == 0)
        return true;
    // kNoShelf ends a chain, so no slot may equal it.
    if (count >= kNoShelf)
        return false;
    struct Placed
    {
        std::int32_t x, y;
        std::uint32_t slot;
    };
    // The places are charged at most one per shelf; the sorting's list is given back.
    const std::int64_t kept = Base::HeapBytes(count * sizeof(ShelfPlace)) + Base::HeapBytes(count * sizeof(std::uint32_t))
        + Base::HeapBytes(count);
    Base::CMemoryHold sorting;
    if (!m_shelfPlacesHold.Take(kept) || !sorting.Take(Base::HeapBytes(count * sizeof(Placed))))
        return false;
    std::vector<Placed> placed(count);
    for (std::size_t i = 0; i < count; ++i)
        placed[i] = Placed{shelves[i].iX, shelves[i].iY, static_cast<std::uint32_t>(i)};
    // Sorting by (x, y, slot) puts shelves at one position side by side in list order. Example:
    // slot 0 at (1,2), slot 1 at (3,4) and slot 2 at (1,2) give place (1,2) with head 0, tail 2
    // and next[0] = 2, and place (3,4) with head and tail 1.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.slot < b.slot;
    });
    m_shelfNext.assign(count, kNoShelf);
    m_shelfGone.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Placed& at = placed[i];
        if (m_shelfPlaces.empty() || m_shelfPlaces.back().x != at.x || m_shelfPlaces.back().y != at.y)
            m_shelfPlaces.push_back(ShelfPlace{at.x, at.y, at.slot, at.slot});
        else
            m_shelfNext[std::exchange(m_shelfPlaces.back().tail, at.slot)] = at.slot;
    }
    // Places number at most the count, often fewer, so the spare capacity is freed.
    m_shelfPlaces.shrink_to_fit();
    return true;
}

CRcdMapInfo::ShelfPlace* CRcdMapInfo::ShelfPlaceAt(std::int32_t x, std::int32_t y, bool add)
{
    // m_shelfPlaces stays sorted by x and then y because nothing is inserted into it after
    // indexing; positions seen later live in m_newShelfPlaces.
    const auto found = std::lower_bound(m_shelfPlaces.begin(), m_shelfPlaces.end(), std::make_pair(x, y),
                                        [](const ShelfPlace& place, const std::pair<std::int32_t, std::int32_t>& at) {
                                            return place.x != at.first ? place.x < at.first : place.y < at.second;
                                        });
    if (found != m_shelfPlaces.end() && found->x == x && found->y == y)
        return &*found;
    const auto added = m_newShelfPlaces.find({x, y});
    if (added != m_newShelfPlaces.end())
        return &added->second;
    // With add, a position never seen gets a new empty place holding only its coordinates.
    if (!add)
        return nullptr;
    ShelfPlace& place = m_newShelfPlaces[{x, y}];
    place.x = x;
    place.y = y;
    return &place;
}

// The gone shelves leave the list; every chain keeps its order.
void CRcdMapInfo::CloseUpShelves()
{
    std::vector<_ELEMENT_DATA>& shelves = m_mapShelves[strMapCode];
    // moved maps old slots to new ones: with slot 1 gone out of 0..3, slots 0, 2 and 3 become 0, 1
    // and 2. Gone slots are unlinked when removed, so no link points at one.
    std::vector<std::uint32_t> moved(shelves.size(), kNoShelf);
    std::uint32_t kept = 0;
    for (std::size_t slot = 0; slot < shelves.size(); ++slot) {
        if (m_shelfGone[slot])
            continue;
        moved[slot] = kept;
        if (kept != slot)
            shelves[kept] = std::move(shelves[slot]);
        m_shelfNext[kept] = m_shelfNext[slot];
        ++kept;
    }
    shelves.resize(kept);
    m_shelfNext.resize(kept);
    for (std::uint32_t& next : m_shelfNext)
        if (next != kNoShelf)
            next = moved[next];
    m_shelfGone.assign(kept, 0);
    m_shelvesGone = 0;
    const auto relink = [&moved](ShelfPlace& place) {
        // A place emptied by removals has no slots to renumber.
        if (place.head != kNoShelf) {
            place.head = moved[place.head];
            place.tail = moved[place.tail];
        }
    };
    for (ShelfPlace& place : m_shelfPlaces)
        relink(place);
    for (auto& entry : m_newShelfPlaces)
        relink(entry.second);
}
void CRcdMapInfo::SetLifts(std::vector<_ELEMENT_DATA> list) { SetList(m_mapLifts, std::move(list)); }
void CRcdMapInfo::SetChargings(std::vector<_ELEMENT_DATA> list) { SetList(m_mapChargings, std::move(list)); }
void CRcdMapInfo::SetSpaces(std::vector<_ELEMENT_DATA> list) { SetList(m_mapSpaces, std::move(list)); }
void CRcdMapInfo::SetHoles(std::vector<_ELEMENT_DATA> list) { SetList(m_mapHoles, std::move(list)); }

const std::vector<_ELEMENT_DATA>& CRcdMapInfo::ListOf(const Lists& lists) const
{
    // A missing map code gives a static empty list, which stays valid for the whole program.
    static const std::vector<_ELEMENT_DATA> none;
    const auto found = lists.find(strMapCode);
    return found == lists.end() ? none : found->second;
}

int CRcdMapInfo::GetList(const Lists& lists, const std::string& mapCode, std::vector<_ELEMENT_DATA>* out)
{
    const auto found = lists.find(mapCode);
    if (found == lists.end())
        return -1;
    // The whole list is copied; a null `out` only asks whether the map code has a list.
    if (out)
        *out = found->second;
    return 0;
}

int CRcdMapInfo::GetMapPoints(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const
{
    return GetList(m_mapMapPoints, mapCode, out);
}
int CRcdMapInfo::GetShelves(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const
{
    // Removed shelves of the current map stay in the list as blank slots until compaction, so they
    // are skipped here.
    if (mapCode != strMapCode || m_shelvesGone == 0)
        return GetList(m_mapShelves, mapCode, out);
    const std::vector<_ELEMENT_DATA>& shelves = Shelves();
    if (out) {
        out->clear();
        for (std::size_t slot = 0; slot < shelves.size(); ++slot)
            if (!m_shelfGone[slot])
                out->push_back(shelves[slot]);
    }
    return 0;
}
int CRcdMapInfo::GetSpaces(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const
{
    return GetList(m_mapSpaces, mapCode, out);
}
int CRcdMapInfo::GetHoles(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const
{
    return GetList(m_mapHoles, mapCode, out);
}
int CRcdMapInfo::GetLifts(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const
{
    return GetList(m_mapLifts, mapCode, out);
}
int CRcdMapInfo::GetChargings(std::string mapCode, std::vector<_ELEMENT_DATA>* out) const
{
    return GetList(m_mapChargings, mapCode, out);
}

void CRcdMapInfo::GetUnitSize(int* width, int* height) const
{
    if (width)
        *width = iUnitWidth;
    if (height)
        *height = iUnitHeight;
}

int CRcdMapInfo::GetCellIndex(int x, int y, int* index) const
{
    if (iTypeCode == 1) {
        if (x > iMaxX || y > iMaxY)
            return -1;
        // Example: corner (−2,−1), iCols 10, x 3 and y 1 give (1+1)·10 + 3+2 = 25. Only the upper
        // bounds are checked first; a negative result is still written to `index` but returns -1.
        const std::int64_t cell = static_cast<std::int64_t>(y - iLeftBottomY) * iCols + x - iLeftBottomX;
        if (index)
            *index = static_cast<int>(cell);
        return cell >= 0 ? 0 : -1;
    }
    if (iTypeCode == 2) {
        const auto found = m_mapTopoPoints.find(strMapCode);
        if (found == m_mapTopoPoints.end())
            return -1;
        // The topology point found near (x, y) within kTopoTolerance gives its own id as the
        // index, not its position.
        const std::int64_t first = m_topoIndex.First(x, y, kTopoTolerance, false);
        if (first < 0)
            return -1;
        const RcdTopoPoint& point = found->second[static_cast<std::size_t>(first)];
        if (index)
            *index = point.index;
        return point.index >= 0 ? 0 : -1;
    }
    return -1;
}

CRcdMapInfo::CellsOutcome CRcdMapInfo::PrepareElementCells(const std::function<bool()>& stop)
{
    DropElementCells();
    std::size_t steps = 0;
    const auto fill = [this, &stop, &steps](const std::vector<_ELEMENT_DATA>& list, std::vector<ElementCell>& cells) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // One count spans all four lists, so stop is asked on every 4096th element overall.
            if (stop && ++steps % 4096 == 0 && stop())
                return CellsOutcome::Stopped;
            int cell = -1;
            GetCellIndex(list[i].iX, list[i].iY, &cell);
            // Elements outside any cell are skipped, not refused.
            if (cell == -1)
                continue;
            if (!Base::AppendCharged(cells, ElementCell{cell, static_cast<std::uint32_t>(i)}, m_cellsHold))
                return stop && stop() ? CellsOutcome::Stopped : CellsOutcome::TooLarge;
        }
        return CellsOutcome::Ready;
    };
    CellsOutcome outcome = CellsOutcome::Ready;
    // Filled in this order, stopping at the first failure; a partial fill is dropped so no list
    // has cells while another lacks them.
    for (const auto& [list, cells] :
         {std::pair<const std::vector<_ELEMENT_DATA>*, std::vector<ElementCell>*>{&Shelves(), &m_cells.shelves},
          {&Spaces(), &m_cells.spaces},
          {&Holes(), &m_cells.holes},
          {&MapPoints(), &m_cells.mapPoints}}) {
        outcome = fill(*list, *cells);
        if (outcome != CellsOutcome::Ready)
            break;
    }
    if (outcome != CellsOutcome::Ready)
        DropElementCells();
    return outcome;
}

void CRcdMapInfo::DropElementCells()
{
    for (auto* cells : {&m_cells.shelves, &m_cells.spaces, &m_cells.holes, &m_cells.mapPoints})
        std::vector<ElementCell>().swap(*cells);
    m_cellsHold.Release();
}

void CRcdMapInfo::RemoveShelfAt(std::string mapCode, int x, int y)
{
    const auto found = m_mapShelves.find(mapCode);
    if (found == m_mapShelves.end())
        return;
    std::vector<_ELEMENT_DATA>& shelves = found->second;
    // Only the first shelf found at the position is erased.
    if (mapCode != strMapCode) {
        // Another map's list (the map's own code is all play uses): walked.
        for (auto it = shelves.begin(); it != shelves.end(); ++it) {
            if (it->iX == x && it->iY == y) {
                shelves.erase(it);
                return;
            }
        }
        return;
    }
    ShelfPlace* place = ShelfPlaceAt(x, y, false);
    if (!place || place->head == kNoShelf)
        return;
    // Only the position's first shelf goes. Its slot is blanked rather than erased, so every other
    // slot number stays valid.
    const std::uint32_t slot = place->head;
    place->head = m_shelfNext[slot];
    if (place->head == kNoShelf) {
        place->tail = kNoShelf;
        // A position seen only after indexing is forgotten once it is empty; indexed positions
        // keep their place with no head.
        m_newShelfPlaces.erase({x, y});
    }
    m_shelfNext[slot] = kNoShelf;
    m_shelfGone[slot] = 1;
    shelves[slot] = _ELEMENT_DATA();
    // Compaction waits until more than 4096 shelves are gone and they are over half the list: with
    // 10000 shelves, it happens at the 5001st removal.
    if (++m_shelvesGone > 4096 && m_shelvesGone * 2 > shelves.size())
        CloseUpShelves();
}

void CRcdMapInfo::UpdateShelfPod(std::string mapCode, std::string podCode, int x, int y)
{
    // operator[] creates an empty list for a map code not yet known.
    std::vector<_ELEMENT_DATA>& shelves = m_mapShelves[mapCode];
    // The list is the map code's: its records do not carry it again.
    _ELEMENT_DATA added;
    added.iX = x;
    added.iY = y;
    added.strPodCode = podCode;
    if (mapCode != strMapCode) {
        for (_ELEMENT_DATA& shelf : shelves) {
            if (shelf.iX == x && shelf.iY == y) {
                shelf.strPodCode = std::move(podCode);
                return;
            }
        }
        shelves.push_back(std::move(added));
        return;
    }
    ShelfPlace* place = ShelfPlaceAt(x, y, true);
    // A shelf already at the position only takes the pod code.
    if (place->head != kNoShelf) {
        shelves[place->head].strPodCode = std::move(podCode);
        return;
    }
    const auto slot = static_cast<std::uint32_t>(shelves.size());
    shelves.push_back(std::move(added));
    // Links and gone flags grow with the list, so every slot has both.
    m_shelfNext.push_back(kNoShelf);
    m_shelfGone.push_back(0);
    place->head = slot;
    place->tail = slot;
}

void CRcdMapInfo::BuildQrCodesXml(std::string* out) const
{
    if (!out)
        return;
    Base::CMarkupSTL doc;
    // The output holds only the declaration and a MapQRCodes root carrying the ground type code as
    // Main.
    doc.SetDoc(kDeclaration);
    doc.AddElem("MapQRCodes");
    doc.AddAttrib("Main", strGroundTypeCode);
    *out = doc.GetDoc();
}

} // inline namespace TovrelRecords
