#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include "base/MarkupSTL.h"
#include "base/StringUtil.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

// Numbers as the standard conversions read them; a text the document could not hand over
// reads as none.
int ToInt(const char* text)
{
    return text ? std::atoi(text) : 0;
}

double ToReal(const char* text)
{
    return text ? std::strtod(text, nullptr) : 0.0;
}

bool IsPointInfoCell(const Base::CMarkupSTL& doc)
{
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
    static CRcdMapInfo* store = new CRcdMapInfo;   // lives until the process ends
    return store;
}

CRcdMapInfo::CRcdMapInfo()
{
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
    iMapType = sysType;
    iSysType = sysType;
    iLeftBottomX = leftBottomX;
    iLeftBottomY = leftBottomY;
    strMapName = std::move(mapName);
    strContent = std::move(content);
    m_contentHold = std::move(contentHold);
    m_strNamesCut.clear();
}

void CRcdMapInfo::NoteCut(const char* name)
{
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
    m_partsHold.Release();
}

int CRcdMapInfo::ParseMapContent(const std::function<bool()>& stop,
                                 const std::function<void(Base::CMarkupSTL&)>& withDocument)
{
    ClearContent();
    m_eRefusal = ContentRefusal::None;
    const Base::CMemoryAccount* account = Base::CMemoryAccount::Current();
    const int refusals = account ? account->Refusals() : 0;
    // The document keeps the text, charged in m_contentHold until the document goes.
    const auto contentGone = qScopeGuard([this] { m_contentHold.Release(); });
    Base::CMarkupSTL doc;
    doc.TakeDoc(std::move(strContent));
    std::string().swap(strContent);
    if (account && account->Refusals() != refusals) {
        DropContent(ContentRefusal::TooLarge);
        return -1;
    }
    if (!ReadContent(doc, stop))
        return -1;
    if (withDocument)
        withDocument(doc);
    return 0;
}

bool CRcdMapInfo::ReadContent(Base::CMarkupSTL& doc, const std::function<bool()>& stop)
{
    const Base::CMemoryAccount* account = Base::CMemoryAccount::Current();
    const int refusals = account ? account->Refusals() : 0;
    // Asked once every so many cells and points.
    std::size_t steps = 0;
    const auto stopped = [&stop, &steps] { return stop && ++steps % 4096 == 0 && stop(); };
    const auto fail = [this](ContentRefusal why) {
        DropContent(why);
        return false;
    };
    if (stop && stop())
        return fail(ContentRefusal::Stopped);
    doc.FindElem();
    doc.IntoElem();
    if (doc.FindElem("MapName")) {
        const char* name = doc.PeekData();
        const std::size_t length = name ? std::strlen(name) : 0;
        if (length > kMaxMapText)
            NoteCut("MapName");
        const std::size_t kept = std::min(length, kMaxMapText);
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
    if (iCols < 1 || iRows < 1)
        return fail(ContentRefusal::NoRowsOrColumns);
    if (doc.FindElem("LeftBottomPos")) {
        doc.IntoElem();
        if (doc.FindElem("Row"))
            iLeftBottomX = ToInt(doc.PeekData());
        if (doc.FindElem("Col"))
            iLeftBottomY = ToInt(doc.PeekData());
        doc.OutOfElem();
        if (iLeftBottomX < -500 || iLeftBottomX > 500 || iLeftBottomY < -500 || iLeftBottomY > 500) {
            m_eRefusal = ContentRefusal::LeftBottomOutside;
            return false;
        }
    } else {
        iLeftBottomX = 0;
        iLeftBottomY = 0;
    }
    const std::int64_t cells = static_cast<std::int64_t>(iCols) * iRows;
    if (cells > kMaxCells)
        return fail(ContentRefusal::TooManyCells);
    iCellCount = static_cast<std::int32_t>(cells);
    if (iCellCount > kBaseCells) {
        if (!m_partsHold.Take(2 * Base::HeapBytes(static_cast<std::size_t>(iCellCount) * sizeof(std::int32_t))))
            return fail(ContentRefusal::TooLarge);
        std::vector<std::int32_t>(static_cast<std::size_t>(iCellCount), 0).swap(piCellValue);
        std::vector<std::int32_t>(static_cast<std::size_t>(iCellCount), 0).swap(piCellDir);
    }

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
            if (!kept || outOfRoom())
                return fail(ContentRefusal::TooLarge);
        }
        doc.OutOfElem();
    }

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
        if (!Base::AppendCharged(points, std::move(point), m_partsHold) || outOfRoom())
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
    take(crosses, pointInfo);
    Base::ReleaseCharged(crosses, m_partsHold);
    Base::ReleaseCharged(pointInfo, m_partsHold);
    m_mapCrossCells.clear();
    m_mapPointInfoCells.clear();
}

std::size_t CRcdMapInfo::ElementCap() const
{
    std::size_t cap = std::max<std::size_t>(kBaseCells, static_cast<std::size_t>(m_iStoredCells));
    const auto points = m_mapTopoPoints.find(strMapCode);
    if (points != m_mapTopoPoints.end())
        cap = std::max(cap, points->second.size());
    return cap;
}

void CRcdMapInfo::SetList(Lists& lists, std::vector<_ELEMENT_DATA> list)
{
    Lists().swap(lists);
    if (!list.empty())
        lists[strMapCode] = std::move(list);
}

void CRcdMapInfo::SetMapPoints(std::vector<_ELEMENT_DATA> list) { SetList(m_mapMapPoints, std::move(list)); }
void CRcdMapInfo::SetShelves(std::vector<_ELEMENT_DATA> list) { SetList(m_mapShelves, std::move(list)); }
void CRcdMapInfo::SetLifts(std::vector<_ELEMENT_DATA> list) { SetList(m_mapLifts, std::move(list)); }
void CRcdMapInfo::SetChargings(std::vector<_ELEMENT_DATA> list) { SetList(m_mapChargings, std::move(list)); }
void CRcdMapInfo::SetSpaces(std::vector<_ELEMENT_DATA> list) { SetList(m_mapSpaces, std::move(list)); }
void CRcdMapInfo::SetHoles(std::vector<_ELEMENT_DATA> list) { SetList(m_mapHoles, std::move(list)); }

const std::vector<_ELEMENT_DATA>& CRcdMapInfo::ListOf(const Lists& lists) const
{
    static const std::vector<_ELEMENT_DATA> none;
    const auto found = lists.find(strMapCode);
    return found == lists.end() ? none : found->second;
}

int CRcdMapInfo::GetList(const Lists& lists, const std::string& mapCode, std::vector<_ELEMENT_DATA>* out)
{
    const auto found = lists.find(mapCode);
    if (found == lists.end())
        return -1;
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
    return GetList(m_mapShelves, mapCode, out);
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
        const std::int64_t cell = static_cast<std::int64_t>(y - iLeftBottomY) * iCols + x - iLeftBottomX;
        if (index)
            *index = static_cast<int>(cell);
        return cell >= 0 ? 0 : -1;
    }
    if (iTypeCode == 2) {
        const auto found = m_mapTopoPoints.find(strMapCode);
        if (found == m_mapTopoPoints.end())
            return -1;
        for (const RcdTopoPoint& point : found->second) {
            if (std::llabs(static_cast<long long>(x) - point.x) < 50 && std::llabs(static_cast<long long>(y) - point.y) < 50) {
                if (index)
                    *index = point.index;
                return point.index >= 0 ? 0 : -1;
            }
        }
        return -1;
    }
    return -1;
}

void CRcdMapInfo::RemoveShelfAt(std::string mapCode, int x, int y)
{
    const auto found = m_mapShelves.find(mapCode);
    if (found == m_mapShelves.end())
        return;
    std::vector<_ELEMENT_DATA>& shelves = found->second;
    for (auto it = shelves.begin(); it != shelves.end(); ++it) {
        if (it->iX == x && it->iY == y) {
            shelves.erase(it);
            return;
        }
    }
}

void CRcdMapInfo::UpdateShelfPod(std::string mapCode, std::string podCode, int x, int y)
{
    std::vector<_ELEMENT_DATA>& shelves = m_mapShelves[mapCode];
    for (_ELEMENT_DATA& shelf : shelves) {
        if (shelf.iX == x && shelf.iY == y) {
            shelf.strPodCode = podCode;
            return;
        }
    }
    // The list is the map code's: its records do not carry it again.
    _ELEMENT_DATA shelf;
    shelf.iX = x;
    shelf.iY = y;
    shelf.strPodCode = podCode;
    shelves.push_back(std::move(shelf));
}

void CRcdMapInfo::BuildQrCodesXml(std::string* out) const
{
    if (!out)
        return;
    Base::CMarkupSTL doc;
    doc.SetDoc(kDeclaration);
    doc.AddElem("MapQRCodes");
    doc.AddAttrib("Main", strGroundTypeCode);
    *out = doc.GetDoc();
}

} // inline namespace TovrelRecords
