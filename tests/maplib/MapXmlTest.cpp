// The map documents: golden texts of the writers, read-back round trips, the number rules
// and damaged documents.
#include "MapTestSupport.h"

#include "maplib/DrawLine.h"
#include "maplib/DrawPoint.h"
#include "maplib/DrawWordObject.h"
#include "maplib/Emap.h"
#include "maplib/xml/MapXml.h"

#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using namespace MapXml;

// A document written with "\r\n" line ends, given here one element per line.
std::string Lines(std::initializer_list<const char*> lines)
{
    // The declaration is copied as it stands, then each given line is appended with CRLF, so
    // Lines({"<a/>"}) is the declaration followed by "<a/>\r\n".
    std::string text = kDeclaration;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string PointText(int id, float x, float y, const std::string& more = std::string())
{
    char head[128];
    // %.3f matches the writer's three decimals; snprintf truncates rather than overruns the
    // buffer. The element is left open so callers can append value or NeighbInfo inside PointInfo.
    std::snprintf(head, sizeof head, "<PointInfo><id>%d</id><xpos>%.3f</xpos><ypos>%.3f</ypos>", id, x, y);
    return head + more + "</PointInfo>";
}

std::vector<CDrawPoint*> PointsOf(const CEMapCtrl30& map)
{
    std::vector<CDrawPoint*> points;
    // Objects are split by IsPoint alone: every non-point object is cast to a line.
    for (CDrawObject* o : map.Objects())
        if (o->IsPoint())
            points.push_back(static_cast<CDrawPoint*>(o));
    return points;
}

std::vector<CDrawLine*> LinesOf(const CEMapCtrl30& map)
{
    std::vector<CDrawLine*> lines;
    for (CDrawObject* o : map.Objects())
        if (!o->IsPoint())
            lines.push_back(static_cast<CDrawLine*>(o));
    return lines;
}

} // namespace

TEST(MapXmlNumbers, ReadAsCDoesWhateverTheLocale)
{
    struct Case { const char* text; int i; float f; };
    // Each case pins C-style prefix parsing. Leading spaces and digits are read and trailing junk
    // is ignored, so text with no number gives 0. An int past range saturates at INT_MAX and a
    // float past range at FLT_MAX, while "1e400" reads as int 1 because integer parsing stops at
    // 'e'.
    const Case cases[] = {
        {"12a", 12, 12.0f}, {"  -7", -7, -7.0f}, {"+3.75x", 3, 3.75f}, {"abc", 0, 0.0f}, {"", 0, 0.0f},
        {"99999999999", 2147483647, 99999999999.0f}, {"1e400", 1, 3.40282347e38f}, {"nan", 0, 0.0f},
    };
    // The old name is copied into a string before the change, because the pointer setlocale
    // returns may be overwritten by the next setlocale call.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old != nullptr ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma where installed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadInt(c.text), c.i);
        EXPECT_FLOAT_EQ(ReadFloat(c.text), c.f);
    }
    // EXPECT failures do not return, so the locale is restored here whatever the cases gave.
    std::setlocale(LC_NUMERIC, saved.c_str());
    // TruncToInt drops the fraction toward zero and saturates large values at INT_MAX.
    EXPECT_EQ(TruncToInt(3.7), 3);
    EXPECT_EQ(TruncToInt(-3.7), -3);
    EXPECT_EQ(TruncToInt(1e20), 2147483647);
}

TEST(MapCfgXml, GoldenTextOfTheWriter)
{
    // Written in order as MapName, MapType, MapQRCode, Row and Col.
    MapCfgHeader header{"M1", 5, "Q0", 3, 4};
    // Three points, whose ids are their positions 0 to 2, then two roads from point 0 to points 1
    // and 2. Roads are written as NeighbInfo entries of their start point.
    std::vector<MapCfgObject> objects(5);
    objects[0].point.x = 1;
    objects[0].point.y = 2;
    objects[0].point.value = 19;  // Rest with transfer zone 0: written 1 with park type 2
    objects[1].point.x = 3.5f;
    objects[1].point.y = 2;
    // Once a width is set the writer emits both width and height; height was never set and is
    // written as 1.000.
    objects[1].point.width = 1.2f;
    objects[1].point.value = 11;  // Battery with transfer zone 1: written 0 with park type -1
    objects[1].point.tranZoneType = 1;
    objects[1].point.parkType = 1;
    objects[2].point.x = 1;
    objects[2].point.y = 1;
    objects[2].point.value = 26;
    objects[2].point.areaCode = 4;
    objects[2].point.qrcode = "QR9";
    objects[2].point.qx = 1;
    objects[2].point.qy = 1;
    // nCoor keeps its text here, but only the leading integer is written, so "12a" becomes 12.
    objects[2].point.nCoor = "12a";
    objects[3].isPoint = false;
    objects[3].start = 0;
    objects[3].end = 1;
    // Speed is written with one decimal and Ultrasonic truncated to an integer, 3.7 becoming 3.
    // The second road has ultrasonic 0 and gets no Ultrasonic element.
    objects[3].attrs.speed = 1.5f;
    objects[3].attrs.ultrasonic = 3.7f;
    objects[4].isPoint = false;
    objects[4].start = 0;
    objects[4].end = 2;
    // Distances are Euclidean: point 0 at (1,2) to point 1 at (3.5,2) is 2.500, and to point 2 at
    // (1,1) is 1.000. Point 2, value 26, gets qrcode and the new positions but no alldirRot, Dir
    // or allDir.
    const std::string expected = Lines({
        "<MapCfg>", "<MapName>M1</MapName>", "<MapType>5</MapType>", "<MapQRCode>Q0</MapQRCode>", "<Row>3</Row>",
        "<Col>4</Col>",
        "<PointInfo>", "<id>0</id>", "<xpos>1.000</xpos>", "<ypos>2.000</ypos>", "<value>19</value>",
        "<RoadProperty>0</RoadProperty>", "<Rot>0</Rot>", "<alldirRot>0</alldirRot>", "<Dir>1</Dir>",
        "<allDir>9</allDir>", "<TranZoneType ParkType=\"2\">1</TranZoneType>", "<NeighbInfo>", "<id>1</id>",
        "<distance>2.500</distance>", "<Rever>0</Rever>", "<Speed>1.5</Speed>", "<Ultrasonic>3</Ultrasonic>",
        "<PodDir>-1</PodDir>", "<id>2</id>", "<distance>1.000</distance>", "<Rever>0</Rever>",
        "<Speed>0.0</Speed>", "<PodDir>-1</PodDir>", "</NeighbInfo>", "</PointInfo>",
        "<PointInfo>", "<id>1</id>", "<xpos>3.500</xpos>", "<ypos>2.000</ypos>", "<width>1.200</width>",
        "<height>1.000</height>", "<value>11</value>", "<RoadProperty>0</RoadProperty>", "<Rot>0</Rot>",
        "<alldirRot>0</alldirRot>", "<Dir>1</Dir>", "<allDir>9</allDir>",
        "<TranZoneType ParkType=\"-1\">0</TranZoneType>", "<NeighbInfo/>", "</PointInfo>",
        "<PointInfo>", "<id>2</id>", "<xpos>1.000</xpos>", "<ypos>1.000</ypos>", "<value areaCode=\"4\">26</value>",
        "<qrcode>QR9</qrcode>", "<xposnew>1.000</xposnew>", "<yposnew>1.000</yposnew>", "<nCoor>12</nCoor>",
        "<RoadProperty>0</RoadProperty>", "<Rot>0</Rot>", "<TranZoneType ParkType=\"-1\">0</TranZoneType>",
        "<NeighbInfo/>", "</PointInfo>", "</MapCfg>",
    });
    EXPECT_EQ(WriteMapCfg(header, objects), expected);
    // The points keep the settled transfer-zone values; a second write gives the same text.
    EXPECT_EQ(objects[0].point.tranZoneType, 1);
    EXPECT_EQ(objects[0].point.parkType, 2);
    EXPECT_EQ(WriteMapCfg(header, objects), expected);

    // Read back: every point and both roads, each with its own attributes.
    MapCfgDoc doc;
    // ReadMapCfg returns 0 on success.
    ASSERT_EQ(ReadMapCfg(expected.c_str(), doc), 0);
    EXPECT_TRUE(doc.hasMapType);
    EXPECT_EQ(doc.mapType, 5);
    EXPECT_EQ(doc.qrCode, "Q0");
    ASSERT_EQ(doc.points.size(), 3u);
    EXPECT_FLOAT_EQ(doc.points[1].width, 1.2f);
    EXPECT_EQ(doc.points[2].areaCode, 4);
    EXPECT_EQ(doc.points[2].nCoor, "12");
    ASSERT_EQ(doc.lines.size(), 2u);
    // start and end are indices into doc.points.
    EXPECT_EQ(doc.lines[0].start, 0u);
    EXPECT_EQ(doc.lines[0].end, 1u);
    // The written, truncated value comes back: 3, not 3.7.
    EXPECT_FLOAT_EQ(doc.lines[0].attrs.ultrasonic, 3.0f);
    EXPECT_FLOAT_EQ(doc.lines[0].attrs.speed, 1.5f);
    EXPECT_EQ(doc.lines[1].end, 2u);
    // With no Ultrasonic element the second road reads back 0.
    EXPECT_FLOAT_EQ(doc.lines[1].attrs.ultrasonic, 0.0f);
}

TEST(MapCfgXml, EachNeighbourEntryIsReadOnItsOwn)
{
    // The first entry has no Ultrasonic (as written for 0); the second has 5: two roads, and
    // the first does not take the second's values.
    const std::string text = std::string("<MapCfg>") + PointText(1, 1, 1) + PointText(2, 2, 1)
                             + PointText(3, 3, 1,
                                         "<value>10</value><NeighbInfo><id>1</id><distance>2</distance>"
                                         "<Rever>0</Rever><Speed>0.5</Speed><PodDir>-1</PodDir>"
                                         "<id>2</id><Rever>1</Rever><Speed>1.0</Speed><Ultrasonic>5</Ultrasonic>"
                                         "<LeftWidth>2</LeftWidth><PodDir>90</PodDir></NeighbInfo>")
                             + "</MapCfg>";
    MapCfgDoc doc;
    ASSERT_EQ(ReadMapCfg(text.c_str(), doc), 0);
    ASSERT_EQ(doc.lines.size(), 2u);
    // end is the index of the target point in doc.points, not its id: id 1 is at index 0.
    EXPECT_EQ(doc.lines[0].end, 0u);
    EXPECT_FLOAT_EQ(doc.lines[0].attrs.ultrasonic, 0.0f);
    EXPECT_EQ(doc.lines[0].attrs.podDir, -1);
    EXPECT_FLOAT_EQ(doc.lines[0].attrs.speed, 0.5f);
    EXPECT_EQ(doc.lines[1].end, 1u);
    EXPECT_EQ(doc.lines[1].attrs.rever, 1);
    EXPECT_FLOAT_EQ(doc.lines[1].attrs.ultrasonic, 5.0f);
    EXPECT_FLOAT_EQ(doc.lines[1].attrs.leftWidth, 2.0f);
    EXPECT_EQ(doc.lines[1].attrs.podDir, 90);
}

TEST(MapCfgXml, DroppedEntriesAndDefaults)
{
    // The PointInfo with no id is dropped, so ids 4, 5 and 6 sit at indices 0, 1 and 2.
    const std::string text =
        std::string("<MapCfg><MapType>3</MapType><Width>1200</Width><Height>1000</Height>")
        + "<PointInfo><xpos>1</xpos></PointInfo>"  // no id: no point
        + PointText(4, 1, 1, "<NeighbInfo><id>4</id><id>99</id><id>5</id></NeighbInfo>")  // self, unknown, ok
        + "<PointInfo><id>5</id><value>28</value><RoadProperty>2.9</RoadProperty><Dir>-1.5</Dir>"
          "<TranZoneType ParkType=\"1\">1</TranZoneType><SelfType>3</SelfType></PointInfo>"
        + "<PointInfo><id>6</id><value>10</value><SelfType>3</SelfType></PointInfo>"
        + "</MapCfg>";
    MapCfgDoc doc;
    ASSERT_EQ(ReadMapCfg(text.c_str(), doc), 0);
    // Width is taken from the document.
    EXPECT_EQ(doc.width, 1200);
    ASSERT_EQ(doc.points.size(), 3u);
    const TopoPoint& p5 = doc.points[1];
    // Integer fields truncate toward zero: RoadProperty 2.9 reads as 2 and Dir -1.5 as -1.
    EXPECT_EQ(p5.roadProperty, 2);
    EXPECT_EQ(p5.dir, -1);
    EXPECT_EQ(p5.parkType, 1);
    EXPECT_EQ(p5.selfType, 3);
    const TopoPoint& p6 = doc.points[2];
    EXPECT_EQ(p6.selfType, -1);  // read only for Selfcross points
    // Point 6 has no xpos, so x keeps the default -1, and Dir, allDir and ParkType fall back to 1,
    // 9 and -1.
    EXPECT_FLOAT_EQ(p6.x, -1.0f);
    EXPECT_EQ(p6.dir, 1);
    EXPECT_EQ(p6.allDir, 9);
    EXPECT_EQ(p6.parkType, -1);
    // Of the three neighbour ids of point 4, only id 5 becomes a road, from index 0 to index 1.
    // The self-reference and the unknown id 99 are dropped.
    ASSERT_EQ(doc.lines.size(), 1u);
    EXPECT_EQ(doc.lines[0].start, 0u);
    EXPECT_EQ(doc.lines[0].end, 1u);
}

TEST(MapCfgXml, DuplicateIdsAttachToTheLaterPoint)
{
    const std::string text = std::string("<MapCfg>") + PointText(1, 1, 1, "<NeighbInfo><id>2</id></NeighbInfo>")
                             + PointText(2, 2, 1) + PointText(2, 3, 1) + "</MapCfg>";
    MapCfgDoc doc;
    ASSERT_EQ(ReadMapCfg(text.c_str(), doc), 0);
    ASSERT_EQ(doc.lines.size(), 1u);
    // Both later points carry id 2, and the road goes to index 2, the second of them.
    EXPECT_EQ(doc.lines[0].end, 2u);
}

TEST(MapCfgXml, DamagedTextsAreRefusedAndTheMapKeepsWhatItHad)
{
    MapFixture f;
    f.map->LoadBackground(1, L"points", L"missing.jpg");
    const std::string good = std::string("<MapCfg><MapType>2</MapType>") + PointText(1, 1, 1) + PointText(2, 4, 3)
                             + "</MapCfg>";
    // The two numbers are the cell sizes; CellWidth reads back the first.
    ASSERT_EQ(f.map->SetMapCfg(good.c_str(), 1000, 1000), 0);
    ASSERT_EQ(f.map->Objects().size(), 2u);
    const CMapRect laidOut = f.map->MapRect();
    // One damaged text of each kind: an unclosed element, a wrong root, an empty text and bytes
    // that are not XML. Each must return -1 and leave the objects, cell width, layout and type as
    // the good text set them.
    for (const char* bad : {"<MapCfg><PointInfo><id>1</id></MapCfg>", "<Other/>", "", "\x01\xff<<"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(f.map->SetMapCfg(bad, 500, 700), -1);
        EXPECT_EQ(f.map->Objects().size(), 2u);
        EXPECT_EQ(f.map->CellWidth(), 1000);
        EXPECT_EQ(f.map->MapRect(), laidOut);
        EXPECT_EQ(f.map->MapType(), 2);
    }
    // A root without children clears the topology and keeps type and QR code.
    f.map->SetMainQRCode("MAIN");
    // Unlike the refused texts, an empty MapCfg succeeds and applies the new cell sizes.
    EXPECT_EQ(f.map->SetMapCfg("<MapCfg/>", 1200, 1000), 0);
    EXPECT_TRUE(f.map->Objects().empty());
    // The platform type is still the MapType 2 from the good text.
    EXPECT_EQ(f.map->PlatformType(), 2);
    EXPECT_EQ(f.map->MainQRCode(), "MAIN");
    // The aspect follows the passed cell sizes; swapping them below gives a different aspect.
    EXPECT_FLOAT_EQ(f.map->CellAspect(), 1.5f);
    EXPECT_EQ(f.map->SetMapCfg("<MapCfg/>", 1000, 1200), 0);
    EXPECT_FLOAT_EQ(f.map->CellAspect(), 0.667f);
}

TEST(MapCfgXml, ControlRoundTripRenumbersAndStopsAtAnInvalidPoint)
{
    MapFixture f(400, 300);
    f.map->LoadBackground(1, L"points", L"missing.jpg");
    const std::string text =
        std::string("<MapCfg><MapName>ignored</MapName><MapType>5</MapType><MapQRCode>MQ</MapQRCode>")
        + PointText(5, 1, 1, "<value>10</value><NeighbInfo><id>7</id><Ultrasonic>4</Ultrasonic><id>9</id></NeighbInfo>")
        + PointText(7, 2, 1, "<value>10</value><NeighbInfo><id>5</id></NeighbInfo>")
        + PointText(9, 3, 1, "<value>10</value>") + "</MapCfg>";
    ASSERT_EQ(f.map->SetMapCfg(text.c_str(), 1000, 1000), 0);
    EXPECT_EQ(f.map->PlatformType(), 5);
    EXPECT_EQ(f.map->MainQRCode(), "MQ");
    ASSERT_EQ(PointsOf(*f.map).size(), 3u);
    // Three roads: 5 to 7, 5 to 9 and 7 to 5. The reverse road is a line of its own.
    ASSERT_EQ(LinesOf(*f.map).size(), 3u);
    // Loading starts the repaint timer, so a repaint follows without an explicit call.
    EXPECT_TRUE(f.map->IsRepaintTimerActive());

    // Ids are written by position, so 5, 7 and 9 come back as 0, 1 and 2, and the roads follow. 5
    // to 7 becomes 0 to 1 and keeps Ultrasonic 4, 5 to 9 becomes 0 to 2, and 7 to 5 becomes 1 to
    // 0.
    const std::string written = f.map->GetMapCfg();
    MapCfgDoc doc;
    ASSERT_EQ(ReadMapCfg(written.c_str(), doc), 0);
    ASSERT_EQ(doc.points.size(), 3u);
    EXPECT_EQ(doc.points[0].id, 0);
    EXPECT_EQ(doc.points[1].id, 1);
    EXPECT_EQ(doc.points[2].id, 2);
    ASSERT_EQ(doc.lines.size(), 3u);
    EXPECT_EQ(doc.lines[0].start, 0u);
    EXPECT_EQ(doc.lines[0].end, 1u);
    EXPECT_FLOAT_EQ(doc.lines[0].attrs.ultrasonic, 4.0f);
    EXPECT_EQ(doc.lines[1].end, 2u);
    EXPECT_EQ(doc.lines[2].start, 1u);
    EXPECT_EQ(doc.lines[2].end, 0u);
    // Written, read and written again: the same text.
    ASSERT_EQ(f.map->SetMapCfg(written.c_str(), 1000, 1000), 0);
    // Once the ids are already 0-based, a second round trip gives the same text byte for byte.
    EXPECT_EQ(std::string(f.map->GetMapCfg()), written);

    // A point without xpos lies at -1: marked invalid, and no later point is written.
    const std::string invalid = std::string("<MapCfg>") + PointText(1, 1, 1)
                                + "<PointInfo><id>2</id><ypos>1</ypos></PointInfo>" + PointText(3, 2, 2) + "</MapCfg>";
    ASSERT_EQ(f.map->SetMapCfg(invalid.c_str(), 1000, 1000), 0);
    const std::string cut = f.map->GetMapCfg();
    // After renumbering, the invalid point has id 1. The point after it would have had id 2, which
    // must not appear.
    EXPECT_NE(cut.find("<PointInfo PointValid=\"-2\">\r\n<id>1</id>\r\n<xpos>-1.000</xpos>"), std::string::npos);
    EXPECT_EQ(cut.find("<id>2</id>"), std::string::npos);
}

TEST(MapRetCfgXml, DefaultColourTextsKeyedByIdAndTheAttributeColour)
{
    MapFixture f;
    // Three MapRet become three areas; the third, empty one is read but not written back. Only two
    // RetName become text objects, Dock and Gate, and the one holding "before" is not among them.
    const char* text =
        "<MapRetCfg><RetName start_x=\"9\">before</RetName>"
        "<MapRet><Point xpos=\"10\" ypos=\"20\"/></MapRet>"
        "<MapRet><Point xpos=\"1\" ypos=\"2\"/><Area color_a=\"1\" color_r=\"2\" color_g=\"3\" color_b=\"4\"/>"
        "<Area color_a=\"200\" color_r=\"100\" color_g=\"110\" color_b=\"120\"/></MapRet>"
        "<MapRet/>"
        "<RetName start_x=\"1\" start_y=\"2\" end_x=\"3\" end_y=\"4\" size=\"16\" font=\"Arial\" font_color_a=\"255\" "
        "font_color_r=\"0\" font_color_g=\"0\" font_color_b=\"0\">Dock</RetName>"
        "<RetName>Gate</RetName></MapRetCfg>";
    ASSERT_EQ(f.map->SetMapRetCfg(text), 0);
    ASSERT_EQ(f.map->BackAreas().size(), 3u);
    // A MapRet with no Area gets the default colour, written later as 255, 218, 220, 223.
    EXPECT_FLOAT_EQ(f.map->BackAreas()[0].r, 218.0f);
    EXPECT_FLOAT_EQ(f.map->BackAreas()[1].a, 200.0f);  // the last Area counts
    ASSERT_EQ(f.map->TextObjects().size(), 2u);
    const int first = f.map->TextObjects().begin()->first;
    EXPECT_EQ(f.map->TextObjects().begin()->second->GetIndex(), first);  // keyed by its id
    EXPECT_EQ(f.map->TextObjects().begin()->second->GetText(), L"Dock");

    // The host's colour: each component / 255, opaque.
    EMapBackObjAttr attr;
    attr.nRed = 128;
    attr.nGreen = 0;
    attr.nBlue = 255;
    // nIndex picks the text object by its key in TextObjects.
    attr.nIndex = first;
    attr.nKind = 0;
    attr.fFontSize = 16;
    attr.strFontName = L"Arial";
    f.map->SetBackObjectAttr(attr);
    // 100.9 shows that area colours are written truncated: it comes out as 100.
    f.map->EditBackAreas()[1].r = 100.9f;
    // Text colours are written as fractions with six decimals, 128 / 255 = 0.501961, while alpha
    // is written as 1. Gate never had attributes, so it is written with zeros and an empty font.
    const std::string expected = Lines({
        "<MapRetCfg>", "<MapRet>", "<Point xpos=\"10\" ypos=\"20\"/>",
        "<Area color_a=\"255\" color_r=\"218\" color_g=\"220\" color_b=\"223\"/>", "</MapRet>", "<MapRet>",
        "<Point xpos=\"1\" ypos=\"2\"/>", "<Area color_a=\"200\" color_r=\"100\" color_g=\"110\" color_b=\"120\"/>",
        "</MapRet>",
        "<RetName start_x=\"1\" start_y=\"2\" end_x=\"3\" end_y=\"4\" size=\"16.000000\" font=\"Arial\" "
        "font_color_a=\"1\" font_color_r=\"0.501961\" font_color_g=\"0.000000\" font_color_b=\"1.000000\">Dock</RetName>",
        "<RetName start_x=\"0\" start_y=\"0\" end_x=\"0\" end_y=\"0\" size=\"0.000000\" font=\"\" font_color_a=\"0\" "
        "font_color_r=\"0.000000\" font_color_g=\"0.000000\" font_color_b=\"0.000000\">Gate</RetName>",
        "</MapRetCfg>",
    });
    EXPECT_EQ(std::string(f.map->GetMapRetCfg()), expected);

    // The text drawn in the host's colour.
    f.map->SetMapRect(CMapRect{0, 0, 400, 300});
    f.map->TextObjects().begin()->second->SetCorners(1000, 7000, 9000, 6000);
    f.Frame();
    bool coloured = false;
    // The frame passes if any DrawText of "Dock" used the host's colour 128, 0, 255.
    for (const CDrawCall& c : f.CallsOf(QStringLiteral("DrawText")))
        coloured = coloured || (c.text == QLatin1String("Dock") && c.color == QColor(128, 0, 255));
    EXPECT_TRUE(coloured);

    // Loading the same text again: the ids go on.
    ASSERT_EQ(f.map->SetMapRetCfg(text), 0);
    EXPECT_EQ(f.map->TextObjects().begin()->first, first + 2);
    EXPECT_EQ(std::next(f.map->TextObjects().begin())->first, first + 3);
}

TEST(MapRetCfgXml, RootlessTextEmptiesAMalformedOneIsRefused)
{
    MapFixture f;
    ASSERT_EQ(f.map->SetMapRetCfg("<MapRetCfg><MapRet><Point xpos=\"1\" ypos=\"1\"/></MapRet></MapRetCfg>"), 0);
    EXPECT_EQ(f.map->SetMapRetCfg("<MapRetCfg><MapRet>"), -1);  // damaged: kept
    EXPECT_EQ(f.map->BackAreas().size(), 1u);
    // An empty text is refused too, but unlike a damaged one it empties the areas, and the writer
    // then gives only the empty root.
    EXPECT_EQ(f.map->SetMapRetCfg(""), -1);
    EXPECT_TRUE(f.map->BackAreas().empty());
    EXPECT_EQ(std::string(f.map->GetMapRetCfg()), Lines({"<MapRetCfg/>"}));
}

TEST(GridXml, SpinPointsSetCellCodes)
{
    MapFixture f;
    // A 10 x 5 grid of value 16. Cell 23 is row 2, column 3 (2 * 10 + 3), the Xpos 3 and Ypos 2 of
    // every case.
    f.LoadGrid(10, 5, std::vector<int>(50, 16));
    struct Case { int type, sw, code; };
    // Each case is a Type and Switch pair with the cell code it must produce; type 5 leaves the
    // reset value 16.
    for (const Case& c : {Case{0, 1, 21}, Case{0, 0, 10}, Case{1, 1, 14}, Case{1, 2, 13}, Case{9, 0, 29},
                          Case{5, 1, 16}}) {
        SCOPED_TRACE(c.type * 10 + c.sw);
        // Each case starts from 16, so a code never depends on the case before.
        f.map->SetMapPosValue(23, 16);
        const std::string text = "<MapSpinInfo><Point><Switch>" + std::to_string(c.sw) + "</Switch><Type>"
                                 + std::to_string(c.type) + "</Type><Xpos>3</Xpos><Ypos>2</Ypos></Point></MapSpinInfo>";
        EXPECT_EQ(f.map->SetMapSpinInfo(text.c_str()), 0);
        EXPECT_EQ(f.map->Cell(23).nValue, c.code);
    }
    // A point without Ypos ends the text with -1; the point before it has been applied.
    EXPECT_EQ(f.map->SetMapSpinInfo("<MapSpinInfo><Point><Switch>1</Switch><Type>9</Type><Xpos>1</Xpos><Ypos>0</Ypos>"
                                    "</Point><Point><Switch>1</Switch><Type>9</Type><Xpos>2</Xpos></Point>"
                                    "<Point><Switch>1</Switch><Type>9</Type><Xpos>3</Xpos><Ypos>0</Ypos></Point>"
                                    "</MapSpinInfo>"),
              -1);
    // Point (1,0) is cell 1, applied before the broken point stopped the text. Point (3,0) is cell
    // 3, which came after it and keeps 16.
    EXPECT_EQ(f.map->Cell(1).nValue, 29);
    EXPECT_EQ(f.map->Cell(3).nValue, 16);
    // Outside the grid: nothing changes (a huge row does not wrap into it).
    EXPECT_EQ(f.map->SetMapSpinInfo("<MapSpinInfo><Point><Switch>1</Switch><Type>9</Type><Xpos>0</Xpos>"
                                    "<Ypos>429496730</Ypos></Point></MapSpinInfo>"),
              0);
    // A wrong root is refused.
    EXPECT_EQ(f.map->SetMapSpinInfo("<Other/>"), -1);
}

TEST(GridXml, QRCodes)
{
    MapFixture f;
    EXPECT_EQ(f.map->SetMapQRCodes("<MapQRCodes Main=\"M\"><QRCode>a</QRCode><QRCode>b</QRCode></MapQRCodes>"), 0);
    EXPECT_EQ(f.map->MainQRCode(), "M");
    EXPECT_EQ(f.map->QRCodes(), (std::vector<std::string>{"a", "b"}));
    // A refused text leaves the main code as it was.
    EXPECT_EQ(f.map->SetMapQRCodes("<Other/>"), -1);
    EXPECT_EQ(f.map->MainQRCode(), "M");
    // An empty MapQRCodes succeeds and clears both the main code and the list.
    EXPECT_EQ(f.map->SetMapQRCodes("<MapQRCodes/>"), 0);
    EXPECT_EQ(f.map->MainQRCode(), "");
    EXPECT_TRUE(f.map->QRCodes().empty());
}

TEST(GridXml, PointInformationGoldenAndEdgeCases)
{
    MapFixture f;
    f.LoadGrid(10, 5, std::vector<int>(50, 16));
    // With no entries the writer gives the empty root followed by ErrorInfo -1.
    EXPECT_EQ(std::string(f.map->GetMapPointInfo()), Lines({"<MapPointInfo/>", "<ErrorInfo>-1</ErrorInfo>"}));
    // Entries are read as siblings following an empty root element, not as its children.
    ASSERT_EQ(f.map->SetMapPointInfo("<MapPointInfo/><PointInfo><x>3</x><y>2</y><bMerge>1</bMerge><Rot>5</Rot>"
                                     "</PointInfo><PointInfo><x>99</x><y>0</y><bTP>1</bTP></PointInfo>"
                                     "<PointInfo><x>4</x><y>0</y></PointInfo>"),
              0);
    EXPECT_EQ(f.map->PointInfo().size(), 2u);  // the one off the grid is dropped
    // Only the non-default entry (3,2) is written, and its Rot 5 is not kept but written as 0. The
    // kept entry (4,0) carries no flags and is left out.
    EXPECT_EQ(std::string(f.map->GetMapPointInfo()),
              Lines({"<MapPointInfo/>", "<PointInfo>", "<x>3</x>", "<y>2</y>", "<fxpos>0.000</fxpos>",
                     "<fypos>0.000</fypos>", "<bMerge>1</bMerge>", "<fspeed>0.0</fspeed>", "<roadType>0</roadType>",
                     "<Rot>0</Rot>", "<alldirRot>0</alldirRot>", "</PointInfo>"}));
    // Only default entries: an empty text.
    ASSERT_EQ(f.map->SetMapPointInfo("<MapPointInfo/><PointInfo><x>1</x><y>1</y></PointInfo>"), 0);
    // With only default entries the result is an empty string, with no declaration at all, unlike
    // the no-entry form above.
    EXPECT_EQ(std::string(f.map->GetMapPointInfo()), "");
    // Entries nested inside the first element are not entries.
    EXPECT_EQ(f.map->SetMapPointInfo("<MapPointInfo><PointInfo><x>1</x><y>1</y><bTP>1</bTP></PointInfo></MapPointInfo>"),
              -1);
    // The refused text still clears the entries held before.
    EXPECT_TRUE(f.map->PointInfo().empty());
}

TEST(GridXml, CrossPointsOnlyOnMapcrossCells)
{
    MapFixture f;
    // Cell 12 is row 1, column 2 and is set to 26; cell 13 is row 1, column 3 and is set to 10.
    // Only the entry on the 26 cell is kept.
    std::vector<int> values(50, 16);
    values[12] = 26;
    values[13] = 10;
    f.LoadGrid(10, 5, values);
    // &amp; is decoded on read and escaped again on write, and nCoor "12a" is written as 12. An
    // unset position is written as -1.000.
    ASSERT_EQ(f.map->SetMapCorss("<MapCorss/><CrossInfo><x>2</x><y>1</y><qrcode>Q&amp;1</qrcode><nCoor>12a</nCoor>"
                                 "</CrossInfo><CrossInfo><x>3</x><y>1</y></CrossInfo>"),
              0);
    ASSERT_EQ(f.map->Crosses().size(), 1u);
    EXPECT_EQ(std::string(f.map->GetMapCorss()),
              Lines({"<MapCorss/>", "<CrossInfo>", "<x>2</x>", "<y>1</y>", "<fxpos>-1.000</fxpos>",
                     "<fypos>-1.000</fypos>", "<qrcode>Q&amp;1</qrcode>", "<nCoor>12</nCoor>", "</CrossInfo>"}));
    // An empty MapCorss is refused and clears the crossings, so the writer falls back to the
    // ErrorInfo form.
    EXPECT_EQ(f.map->SetMapCorss("<MapCorss/>"), -1);
    EXPECT_EQ(std::string(f.map->GetMapCorss()), Lines({"<MapCorss/>", "<ErrorInfo>-1</ErrorInfo>"}));
}

TEST(MapXmlExports, TextsGoThroughTheDialog)
{
    QWidget host;
    host.resize(400, 300);
    // Init returns nonzero and AddMap a positive value when they succeed.
    ASSERT_NE(Emap_Init(&host), 0);
    ASSERT_GT(Emap_AddMap("points", 0), 0);
    // UTF-8 on the way in; the point's QR code comes back in the local code page.
    const std::string text = "<MapCfg><MapType>3</MapType><PointInfo><id>4</id><xpos>1</xpos><ypos>1</ypos>"
                             "<value>26</value><qrcode>\xe4\xb8\x80</qrcode><xposnew>1</xposnew><yposnew>1</yposnew>"
                             "</PointInfo></MapCfg>";
    EXPECT_EQ(Emap_TPSetMapValue(text.c_str(), 1000, 1000), 0);
    const std::string written = Emap_TPGetMapValue();
    EXPECT_NE(written.find("<id>0</id>"), std::string::npos);
    // u82mb builds the expected local-code-page form of the same UTF-8 bytes.
    EXPECT_NE(written.find("<qrcode>" + Base::u82mb("\xe4\xb8\x80") + "</qrcode>"), std::string::npos);
    // The exports report a refused text as -6, where the control's own methods give -1.
    EXPECT_EQ(Emap_TPSetMapValue("<MapCfg>", 1000, 1000), -6);
    EXPECT_EQ(Emap_SetMapBk("<MapRetCfg><MapRet><Point xpos=\"1\" ypos=\"2\"/></MapRet></MapRetCfg>"), 0);
    EXPECT_NE(std::string(Emap_GetMapBk()).find("<Point xpos=\"1\" ypos=\"2\"/>"), std::string::npos);
    EXPECT_EQ(Emap_SetMapBk("<Other/>"), -6);
    EXPECT_EQ(Emap_SetAllQRCodes("<MapQRCodes Main=\"M\"/>"), 0);
    EXPECT_EQ(Emap_SetSpinDisvable("<MapSpinInfo/>"), 0);
    // An empty MapPointInfo is refused through the export as well, and the point and cross writers
    // then give their ErrorInfo forms.
    EXPECT_EQ(Emap_SetMapPoint("<MapPointInfo/>", 0), -6);
    EXPECT_EQ(std::string(Emap_GetMapPoint()), Lines({"<MapPointInfo/>", "<ErrorInfo>-1</ErrorInfo>"}));
    EXPECT_EQ(Emap_SetMapCross("<MapCorss/>"), -6);
    EXPECT_EQ(std::string(Emap_GetMapCross()), Lines({"<MapCorss/>", "<ErrorInfo>-1</ErrorInfo>"}));
    // Fin returns 0 once the map has been released.
    EXPECT_EQ(Emap_Fin(), 0);
}
