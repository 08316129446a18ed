#pragma once
// Records the map control keeps: grid cells, areas, cross points and the small
// records exchanged with the map dialog and the host.

#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// Cell flag bits.
enum EMapCellFlag : quint32 {
    kCellSelected = 0x01,
    kCellMarked = 0x02,
    kCellShelfMask = 0x04 | 0x08 | 0x10,
    kCellBlocked0 = 0x20,
    kCellBlocked1 = 0x40,
};

struct EMapCell
{
    int nX = 0;
    int nY = 0;
    int nValue = 0;
    int nDir = 0;       // decimal digits: thousands right, hundreds down, tens left, units up
    quint32 dwFlags = 0;
    bool bShowDetails = false;
    bool bShowName = false;
};

struct EMapCellTypeName
{
    int nCode = 0;
    std::string strName;
};

struct EMapArea
{
    std::string strName;
    float r = 218, g = 220, b = 223, a = 255;
    std::vector<QPoint> points;  // millimetres
    bool bSelected = false;
};

inline bool operator==(const EMapArea& x, const EMapArea& y)
{
    return x.strName == y.strName && x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a && x.points == y.points
           && x.bSelected == y.bSelected;
}
inline bool operator!=(const EMapArea& x, const EMapArea& y) { return !(x == y); }

struct MapCrossPoint
{
    int x = 0;
    int y = 0;
    float fx = -1.0f;
    float fy = -1.0f;
    std::string qrcode;
    // Cross points: the coordinate count text. Point information: the fields after the offsets.
    std::string nCoor = "0";
    bool bTP = false, bMerge = false, bWorkLine = false;
    float fspeed = 0.0f;
    int roadType = 0, selfType = -1, podDir = -1, rot = 0, alldirRot = 0;
};

// Traffic block of the selected robot: values are (robot id, -, hy, hx, x, y, -).
struct EMapTrpAreaBlock
{
    std::string strText;
    int nValues[7] = {0, 0, 0, 0, 0, 0, 0};
};

inline bool operator==(const EMapTrpAreaBlock& x, const EMapTrpAreaBlock& y)
{
    return x.strText == y.strText && std::equal(std::begin(x.nValues), std::end(x.nValues), std::begin(y.nValues));
}
inline bool operator!=(const EMapTrpAreaBlock& x, const EMapTrpAreaBlock& y) { return !(x == y); }

// A background object's look: kind 0 a text (index is its id), kind 1 an area polygon
// (index is its position in the list).
struct EMapBackObjAttr
{
    int nRed = 0;
    int nGreen = 0;
    int nBlue = 0;
    int nIndex = 0;
    int nKind = 0;
    float fFontSize = 0;
    std::wstring strFontName;
};

// Posted with message 2030 for a picked cross point.
struct EMapCrossInfo
{
    int nId = 0;
    char szName[16] = {};
};

// One blocked area as the host gives it: count points in millimetres.
struct EMapAreaBlockDef
{
    int nCount = 0;
    std::string strName;
    const QPoint* pPoints = nullptr;
};
