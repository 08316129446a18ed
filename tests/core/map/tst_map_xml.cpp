/*
 * Checks the three XML documents a map builds: the QR-code root carrying the ground code, the
 * cross list and the point list. Each starts with kDecl and ends every line with CRLF, and entries
 * follow the self-closed root as siblings. Float positions are written with three decimals.
 */
#include "MapFixtures.h"

#include <gtest/gtest.h>

namespace {

// Declaration line that every built document starts with.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

// A point at integer position (x, y) with a float position and a QR code; index and value are 0.
WsMapPoint Cross(int x, int y, double fx, double fy, const std::string& qrcode)
{
    WsMapPoint point = TopoPoint(0, x, y, 0);
    point.fX = fx;
    point.fY = fy;
    point.strQrCode = qrcode;
    return point;
}

class MapXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GridMapSource source("X", 2, 2, 0, 0);
        // The "&" must come out escaped as "&amp;" in the Main attribute.
        source.info.strGroundTypeCode = "G&1";
        maps.AddMaps({source.info});
        map = maps.GetMapData("X");
    }
    CMapInfoMgr maps;
    CMapData* map = nullptr;
};

TEST_F(MapXmlTest, QrCodesDocument)
{
    std::string xml;
    map->BuildQrCodesXml(xml);
    EXPECT_EQ(kDecl + "<MapQRCodes Main=\"G&amp;1\"/>\r\n", xml);
}

TEST_F(MapXmlTest, CrossDocumentPutsEntriesBesideTheRoot)
{
    // Three decimals turn 1234.56789 into 1234.568 and -0.25 into -0.250. An empty QR code is
    // written as a self-closed <qrcode/>.
    maps.SetMapCrossInfo({{"X", {Cross(3, -7, 12.5, -0.25, "QR1"), Cross(0, 1, 1234.56789, 0.0, "")}}});
    std::string xml;
    map->BuildCrossXml(xml);
    EXPECT_EQ(kDecl
                  + "<MapCorss/>\r\n"
                    "<CrossInfo>\r\n<x>3</x>\r\n<y>-7</y>\r\n<fxpos>12.500</fxpos>\r\n<fypos>-0.250</fypos>\r\n"
                    "<qrcode>QR1</qrcode>\r\n</CrossInfo>\r\n"
                    "<CrossInfo>\r\n<x>0</x>\r\n<y>1</y>\r\n<fxpos>1234.568</fxpos>\r\n<fypos>0.000</fypos>\r\n"
                    "<qrcode/>\r\n</CrossInfo>\r\n",
              xml);
}

TEST_F(MapXmlTest, PointInfoDocumentHasNoQrCode)
{
    // 0.0005 is expected as 0.001, and the point list writes no qrcode element.
    maps.SetMapPointInfo({{"X", {Cross(5, 6, 0.0005, 2.0, "ignored")}}});
    std::string xml;
    map->BuildPointInfoXml(xml);
    EXPECT_EQ(kDecl
                  + "<MapPointInfo/>\r\n"
                    "<PointInfo>\r\n<x>5</x>\r\n<y>6</y>\r\n<fxpos>0.001</fxpos>\r\n<fypos>2.000</fypos>\r\n"
                    "</PointInfo>\r\n",
              xml);
}

TEST_F(MapXmlTest, EmptyListsLeaveTheCallersText)
{
    std::string cross = "before";
    std::string points;
    // No cross or point list was set, so both builders leave the string they are given untouched.
    map->BuildCrossXml(cross);
    map->BuildPointInfoXml(points);
    EXPECT_EQ("before", cross);
    EXPECT_EQ("", points);
}

} // namespace
