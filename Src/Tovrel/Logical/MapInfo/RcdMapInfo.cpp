#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include "base/MarkupSTL.h"
#include "base/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

int ToInt(const std::string& text)
{
    return std::atoi(text.c_str());
}

double ToReal(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

std::string Format3(float value)
{
    char buffer[64] = {};
    std::snprintf(buffer, sizeof(buffer), "%0.3f", static_cast<double>(value));
    return buffer;
}

// The map library reads the entries as the elements that follow the root element.
std::string PointList(const char* root, const char* entry, const std::vector<_ELEMENT_DATA>& cells, bool withQrCode)
{
    Base::CMarkupSTL doc;
    doc.SetDoc(kDeclaration);
    doc.AddElem(root);
    for (const _ELEMENT_DATA& cell : cells) {
        doc.AddElem(entry);
        doc.IntoElem();
        doc.AddElem("x", cell.iX);
        doc.AddElem("y", cell.iY);
        doc.AddElem("fxpos", Format3(cell.fXPos));
        doc.AddElem("fypos", Format3(cell.fYPos));
        if (withQrCode)
            doc.AddElem("qrcode", cell.strQrCode);
        doc.OutOfElem();
    }
    return doc.GetDoc();
}

// The reader's tree, as its engine builds it: a node per element, text and character-data
// section, a record per attribute; and the copies of the text it holds while it reads (its
// own, the engine's buffer and the text it keeps).
constexpr std::int64_t kTreeNodeBytes = 64;
constexpr std::int64_t kTreeAttributeBytes = 40;
constexpr std::int64_t kReadingCopies = 3;

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

bool IsPointInfoCell(const Base::CMarkupSTL& doc)
{
    if (ToReal(doc.GetAttrib("fXposOffset")) != 0.0 || ToReal(doc.GetAttrib("fYposOffset")) != 0.0)
        return true;
    for (const char* name : {"bTP", "bMerge", "bWorkLine", "fspeed", "roadType", "WorkCrossNum", "SelfType", "PodDir"})
        if (!doc.GetAttrib(name).empty())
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
                               int leftBottomY, std::string mapName, std::string content)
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
}

std::int64_t CRcdMapInfo::ReadingBytes(std::string_view text, const std::function<bool()>& stop)
{
    constexpr std::size_t kAskEvery = std::size_t(1) << 20;
    std::size_t nextAsk = kAskEvery;
    const auto stopped = [&stop, &nextAsk](std::size_t at) {
        if (at < nextAsk)
            return false;
        nextAsk = at + kAskEvery;
        return stop && stop();
    };
    // Past the end of `end` found from `from`, or the end of the text.
    const auto after = [&text](std::size_t from, std::string_view end) {
        const std::size_t found = text.find(end, from);
        return found == std::string_view::npos ? text.size() : found + end.size();
    };
    std::int64_t nodes = 0;
    std::int64_t attributes = 0;
    // Blanks make a text only as an element's content.
    bool inElement = false;
    std::size_t at = 0;
    while (at < text.size()) {
        if (stopped(at))
            return -1;
        if (text[at] != '<') {
            const std::size_t end = std::min(text.find('<', at), text.size());
            if (inElement || text.find_first_not_of(" \t\r\n", at) < end)
                ++nodes;
            at = end;
            continue;
        }
        inElement = false;
        const char kind = at + 1 < text.size() ? text[at + 1] : '\0';
        if (kind == '/') {
            at = after(at + 2, ">");
        } else if (kind == '?') {
            at = after(at + 2, "?>");
        } else if (kind == '!') {
            if (StartsWith(text, at, "<!--")) {
                at = after(at + 4, "-->");
            } else if (StartsWith(text, at, "<![CDATA[")) {
                ++nodes;
                at = after(at + 9, "]]>");
            } else {
                const std::size_t subset = text.find_first_of("[>", at);
                at = subset != std::string_view::npos && text[subset] == '[' ? after(after(subset, "]"), ">")
                                                                                : after(at, ">");
            }
        } else {
            ++nodes;
            // To the tag's end; quoted values may hold '=' and '>'.
            std::size_t in = at + 1;
            for (;;) {
                if (stopped(in))
                    return -1;
                in = text.find_first_of("\"'=>", in);
                if (in == std::string_view::npos) {
                    in = text.size();
                    break;
                }
                if (text[in] == '>')
                    break;
                if (text[in] == '=') {
                    ++attributes;
                    ++in;
                } else {
                    in = after(in + 1, text.substr(in, 1));
                }
            }
            inElement = in < text.size() && text[in - 1] != '/';
            at = std::min(in + 1, text.size());
        }
    }
    return kReadingCopies * static_cast<std::int64_t>(text.size()) + kTreeNodeBytes * nodes
        + kTreeAttributeBytes * attributes;
}

void CRcdMapInfo::ClearContent()
{
    piCellValue.assign(kBaseCells, 0);
    piCellDir.assign(kBaseCells, 0);
    iCellCount = 0;
    m_iStoredCells = 0;
    for (auto* lists : {&m_mapMapPoints, &m_mapCrossCells, &m_mapPointInfoCells, &m_mapShelves, &m_mapLifts,
                        &m_mapChargings, &m_mapSpaces, &m_mapHoles})
        lists->clear();
    m_mapTopoPoints.clear();
    m_mapMask10Cells.clear();
}

int CRcdMapInfo::ParseMapContent(const std::function<bool()>& stop)
{
    ClearContent();
    m_eRefusal = ContentRefusal::None;
    // Asked once every so many cells and points.
    std::size_t steps = 0;
    const auto stopped = [&stop, &steps] { return stop && ++steps % 4096 == 0 && stop(); };
    Base::CMarkupSTL doc;
    doc.SetDoc(strContent);
    if (stop && stop()) {
        DropContent(ContentRefusal::Stopped);
        return -1;
    }
    doc.FindElem();
    doc.IntoElem();
    if (doc.FindElem("MapName"))
        strMapName = doc.GetData();
    if (doc.FindElem("MapType"))
        iMapType = ToInt(doc.GetData());
    if (doc.FindElem("Row"))
        iRows = ToInt(doc.GetData());
    if (doc.FindElem("Col"))
        iCols = ToInt(doc.GetData());
    if (iCols < 1 || iRows < 1) {
        m_eRefusal = ContentRefusal::NoRowsOrColumns;
        return -1;
    }
    if (doc.FindElem("LeftBottomPos")) {
        doc.IntoElem();
        if (doc.FindElem("Row"))
            iLeftBottomX = ToInt(doc.GetData());
        if (doc.FindElem("Col"))
            iLeftBottomY = ToInt(doc.GetData());
        doc.OutOfElem();
        if (iLeftBottomX < -500 || iLeftBottomX > 500 || iLeftBottomY < -500 || iLeftBottomY > 500) {
            m_eRefusal = ContentRefusal::LeftBottomOutside;
            return -1;
        }
    } else {
        iLeftBottomX = 0;
        iLeftBottomY = 0;
    }
    const std::int64_t cells = static_cast<std::int64_t>(iCols) * iRows;
    if (cells > kMaxCells) {
        m_eRefusal = ContentRefusal::TooManyCells;
        return -1;
    }
    iCellCount = static_cast<std::int32_t>(cells);
    if (iCellCount > kBaseCells) {
        piCellValue.assign(static_cast<std::size_t>(iCellCount), 0);
        piCellDir.assign(static_cast<std::size_t>(iCellCount), 0);
    }

    for (int row = 0; row < iRows; ++row) {
        if (stop && stop()) {
            DropContent(ContentRefusal::Stopped);
            return -1;
        }
        if (!doc.FindElem("RowInfo"))
            continue;
        doc.IntoElem();
        // Masks beyond the last column lie outside the map: they would land in the next row.
        for (int col = 0; col < iCols && doc.FindElem("Mask"); ++col) {
            if (stopped()) {
                DropContent(ContentRefusal::Stopped);
                return -1;
            }
            ++m_iStoredCells;
            const int value = ToInt(doc.GetData());
            const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(iCols) + col;
            piCellValue[index] = value;
            piCellDir[index] = ToInt(doc.GetAttrib("Direction"));
            if (IsPointInfoCell(doc)) {
                _ELEMENT_DATA cell;
                cell.iX = col;
                cell.iY = row;
                cell.fXPos = static_cast<float>(ToReal(doc.GetAttrib("fXposOffset")));
                cell.fYPos = static_cast<float>(ToReal(doc.GetAttrib("fYposOffset")));
                cell.strQrCode = doc.GetAttrib("QRCode");
                m_mapPointInfoCells[strMapCode].push_back(cell);
            }
            if (value == 26) {
                _ELEMENT_DATA cell;
                cell.iX = col;
                cell.iY = row;
                cell.fXPos = static_cast<float>(ToReal(doc.GetAttrib("fXpos")));
                cell.fYPos = static_cast<float>(ToReal(doc.GetAttrib("fYpos")));
                cell.strQrCode = doc.GetAttrib("QRCode");
                m_mapCrossCells[strMapCode].push_back(cell);
            } else if (value == 10) {
                m_mapMask10Cells[strMapCode].push_back(RcdCellPos{col, row, 0});
            }
        }
        doc.OutOfElem();
    }

    while (doc.FindElem("PointInfo")) {
        if (stopped()) {
            DropContent(ContentRefusal::Stopped);
            return -1;
        }
        doc.IntoElem();
        MapTopoPoint point;
        point.code = strMapCode;
        if (doc.FindElem("id"))
            point.index = ToInt(doc.GetData());
        if (doc.FindElem("xpos"))
            point.x = Base::GetLatestInt(ToReal(doc.GetData()) * 1000.0);
        if (doc.FindElem("ypos"))
            point.y = Base::GetLatestInt(ToReal(doc.GetData()) * 1000.0);
        if (doc.FindElem("value"))
            point.value = ToInt(doc.GetData());
        doc.OutOfElem();
        m_mapTopoPoints[strMapCode].push_back(point);
    }
    return 0;
}

void CRcdMapInfo::DropContent(ContentRefusal why)
{
    ClearContent();
    std::string().swap(strContent);
    m_eRefusal = why;
}

std::size_t CRcdMapInfo::ParsedEntries() const
{
    std::size_t entries = 0;
    for (const auto* lists : {&m_mapCrossCells, &m_mapPointInfoCells})
        for (const auto& list : *lists)
            entries += list.second.size();
    for (const auto& list : m_mapMask10Cells)
        entries += list.second.size();
    for (const auto& list : m_mapTopoPoints)
        entries += list.second.size();
    return entries;
}

std::size_t CRcdMapInfo::ElementCap() const
{
    std::size_t cap = std::max<std::size_t>(kBaseCells, static_cast<std::size_t>(m_iStoredCells));
    const auto points = m_mapTopoPoints.find(strMapCode);
    if (points != m_mapTopoPoints.end())
        cap = std::max(cap, points->second.size());
    return cap;
}

void CRcdMapInfo::SetList(std::map<std::string, std::vector<_ELEMENT_DATA>>& lists,
                          const std::vector<_ELEMENT_DATA>& list)
{
    lists.clear();
    if (!list.empty())
        lists[strMapCode] = list;
}

void CRcdMapInfo::SetMapPoints(const std::vector<_ELEMENT_DATA>& list) { SetList(m_mapMapPoints, list); }
void CRcdMapInfo::SetShelves(const std::vector<_ELEMENT_DATA>& list) { SetList(m_mapShelves, list); }
void CRcdMapInfo::SetLifts(const std::vector<_ELEMENT_DATA>& list) { SetList(m_mapLifts, list); }
void CRcdMapInfo::SetChargings(const std::vector<_ELEMENT_DATA>& list) { SetList(m_mapChargings, list); }
void CRcdMapInfo::SetSpaces(const std::vector<_ELEMENT_DATA>& list) { SetList(m_mapSpaces, list); }
void CRcdMapInfo::SetHoles(const std::vector<_ELEMENT_DATA>& list) { SetList(m_mapHoles, list); }

int CRcdMapInfo::GetList(const std::map<std::string, std::vector<_ELEMENT_DATA>>& lists, const std::string& mapCode,
                         std::vector<_ELEMENT_DATA>* out)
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
        for (const MapTopoPoint& point : found->second) {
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
    _ELEMENT_DATA shelf;
    shelf.iX = x;
    shelf.iY = y;
    shelf.strMapCode = mapCode;
    shelf.strPodCode = podCode;
    shelves.push_back(shelf);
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

void CRcdMapInfo::BuildCrossXml(std::string* out) const
{
    const auto found = m_mapCrossCells.find(strMapCode);
    if (!out || found == m_mapCrossCells.end() || found->second.empty())
        return;
    *out = PointList("MapCorss", "CrossInfo", found->second, true);
}

void CRcdMapInfo::BuildPointInfoXml(std::string* out) const
{
    const auto found = m_mapPointInfoCells.find(strMapCode);
    if (!out || found == m_mapPointInfoCells.end() || found->second.empty())
        return;
    *out = PointList("MapPointInfo", "PointInfo", found->second, false);
}

} // inline namespace TovrelRecords
