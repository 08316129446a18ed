// The three documents the map library reads when a map is loaded into it.

#include "ElementManage/MapData.h"

#include "base/MarkupSTL.h"

#include <cstdio>

namespace {

// Starts every document built here. SetDoc seeds the markup with it, so the root element added
// next follows the declaration.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

std::string FormatPos(float value)
{
    char buffer[64] = {};
    // Three decimals: for example, 12.34567f becomes "12.346".
    std::snprintf(buffer, sizeof(buffer), "%0.3f", static_cast<double>(value));
    return buffer;
}

// The root-named element, then one entry element per point at the same level.
void BuildPointList(std::string& xml, const char* root, const char* entry,
                    const std::vector<_ELEMENT_DATA>& points, bool withQrCode)
{
    Base::CMarkupSTL doc;
    doc.SetDoc(kDeclaration);
    doc.AddElem(root);
    for (const _ELEMENT_DATA& point : points) {
        doc.AddElem(entry);
        // IntoElem and OutOfElem bracket each entry, so its fields nest inside it and the next
        // entry is added beside it under the root.
        doc.IntoElem();
        doc.AddElem("x", point.iX);
        doc.AddElem("y", point.iY);
        doc.AddElem("fxpos", FormatPos(point.fXPos));
        doc.AddElem("fypos", FormatPos(point.fYPos));
        if (withQrCode)
            doc.AddElem("qrcode", point.strQrCode);
        doc.OutOfElem();
    }
    xml = doc.GetDoc();
}

} // namespace

int CMapData::BuildQrCodesXml(std::string& xml) const
{
    Base::CMarkupSTL doc;
    doc.SetDoc(kDeclaration);
    doc.AddElem("MapQRCodes");
    // The document is one root element that carries the map's ground type code as the attribute
    // Main, and the result is always 0.
    doc.AddAttrib("Main", m_config.groundTypeCode);
    xml = doc.GetDoc();
    return 0;
}

int CMapData::BuildCrossXml(std::string& xml) const
{
    // When the list is empty the result is -1 and xml is left as it was.
    if (m_vecCross.empty())
        return -1;
    BuildPointList(xml, "MapCorss", "CrossInfo", m_vecCross, true);
    return 0;
}

int CMapData::BuildPointInfoXml(std::string& xml) const
{
    if (m_vecPointInfo.empty())
        return -1;
    BuildPointList(xml, "MapPointInfo", "PointInfo", m_vecPointInfo, false);
    return 0;
}
