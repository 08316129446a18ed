// The player's map store: the content document into grids, topology points and element
// lists; the position-to-cell lookup; shelves while playing; the map library's documents.

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class PlayerMapStore : public ::testing::Test
{
protected:
    // Every load goes under map code M1, which the shelf and hand-over tests look lists up by.
    // typeCode 2 gives a map of points instead of a grid. The eighth argument, 5, is the system
    // type that a content without MapType leaves in iMapType. parsed keeps ParseMapContent's
    // result: 0 when accepted, -1 when refused.
    void Load(const std::string& content, int typeCode = 1, int leftX = 0, int leftY = 0)
    {
        map.SetMapConfig("M1", "10.0.0.9", "GT7", 1000, 900, typeCode, 0, 5, leftX, leftY, "Config name", content);
        parsed = map.ParseMapContent();
    }

    // Builds rows by cols masks, each with value r * 1000 + c and Direction c % 4, so every cell
    // shows where it came from: row 1, column 2 holds 1002 with direction 2. extraAfterCols lands
    // between Col and the first RowInfo, which matters because elements are only found in document
    // order.
    static std::string Grid(int rows, int cols, const std::string& extraAfterCols = "")
    {
        std::string text = "<MapContent><MapName>Hall</MapName><Row>" + std::to_string(rows) + "</Row><Col>"
            + std::to_string(cols) + "</Col>" + extraAfterCols;
        for (int r = 0; r < rows; ++r) {
            text += "<RowInfo>";
            for (int c = 0; c < cols; ++c)
                text += "<Mask Direction=\"" + std::to_string(c % 4) + "\">" + std::to_string(r * 1000 + c) + "</Mask>";
            text += "</RowInfo>";
        }
        return text + "</MapContent>";
    }

    CRcdMapInfo map;
    // -2 is neither result ParseMapContent gives in these tests, so a test that reads it without a
    // Load cannot pass by chance.
    int parsed = -2;
};

TEST_F(PlayerMapStore, AGridContentFillsCellsByRowAndColumn)
{
    Load(Grid(2, 3));
    ASSERT_EQ(0, parsed);
    EXPECT_EQ("Hall", map.strMapName);
    EXPECT_EQ(5, map.iMapType) << "no MapType: the system type stays";
    EXPECT_EQ(2, map.iRows);
    EXPECT_EQ(3, map.iCols);
    EXPECT_EQ(6, map.iCellCount);
    // Cells are stored row by row: index 5 of a 2 by 3 grid is row 1, column 2, so its value is
    // 1002 and its direction is 2 % 4 = 2.
    EXPECT_EQ(1002, map.piCellValue[5]);
    EXPECT_EQ(2, map.piCellDir[5]);
    EXPECT_EQ(0, map.iLeftBottomX) << "no LeftBottomPos: both 0";
}

TEST_F(PlayerMapStore, GridLookupsFromTheLeftBottomCell)
{
    Load(Grid(5, 10, "<LeftBottomPos><Row>-3</Row><Col>-2</Col></LeftBottomPos>"));
    ASSERT_EQ(0, parsed);
    struct Case
    {
        int x, y, result, index;
    };
    // LeftBottomPos Row pairs with x and Col with y. The point (0, 0) lies 3 columns and 2 rows
    // from the left-bottom cell, so its index is 2 * 10 + 3 = 23.
    for (const Case& c : {Case{0, 0, 0, 23}, Case{-3, -2, 0, 0}, Case{-4, -2, -1, -1}, Case{501, 0, -1, 12345}}) {
        // 12345 shows whether GetCellIndex wrote the index. x = -4 falls left of the grid and
        // writes -1, while x = 501 is refused and leaves the index as it was.
        int index = 12345;
        EXPECT_EQ(c.result, map.GetCellIndex(c.x, c.y, &index)) << c.x << "," << c.y;
        EXPECT_EQ(c.index, index) << c.x << "," << c.y;
    }
}

TEST_F(PlayerMapStore, PointMapLookupsTakeTheFirstPointWithinFifty)
{
    Load("<MapContent><Row>1</Row><Col>1</Col><RowInfo><Mask>0</Mask></RowInfo>"
         "<PointInfo><id>7</id><xpos>1.0</xpos><ypos>1.0</ypos><value>3</value></PointInfo>"
         "<PointInfo><id>8</id><xpos>1.03</xpos><ypos>1.02</ypos></PointInfo></MapContent>",
         2);
    ASSERT_EQ(0, parsed);
    // In a point map xpos and ypos are scaled by 1000, so 1.03 becomes 1030, and a point without a
    // value gets 0.
    ASSERT_EQ(2u, map.m_mapTopoPoints["M1"].size());
    EXPECT_EQ(1030, map.m_mapTopoPoints["M1"][1].x);
    EXPECT_EQ(0, map.m_mapTopoPoints["M1"][1].value);
    struct Case
    {
        int x, y, result, index;
    };
    // A point matches when x and y each differ from it by less than 50, and the first match in
    // document order wins. (1040, 1040) is 40 off point 7 on both axes and takes it, although
    // point 8 is nearer. (1050, 1000) is exactly 50 off point 7, so point 8 answers. At 1081 no
    // point is close enough, so -1 comes back and -9 stays.
    for (const Case& c : {Case{1040, 1040, 0, 7}, Case{1050, 1000, 0, 8}, Case{1081, 1000, -1, -9}}) {
        int index = -9;
        EXPECT_EQ(c.result, map.GetCellIndex(c.x, c.y, &index)) << c.x;
        EXPECT_EQ(c.index, index) << c.x;
    }
}

// The cells the map library marks are handed over as it keeps them, and the store keeps none
// afterwards.
TEST_F(PlayerMapStore, CrossAndPointInfoCellsAreHandedOverAsTheMapLibraryKeepsThem)
{
    // Cell 0 carries a crossing's place, an offset and a QR code, and cell 1 is marked by bTP.
    // Cell 2's mask of 10 puts it in the Mask10 list with its column, 2, as x.
    Load("<MapContent><Row>1</Row><Col>3</Col><RowInfo>"
         "<Mask fXposOffset=\"0.5\" fXpos=\"1.25\" fYpos=\"2\" QRCode=\"Q1\">26</Mask>"
         "<Mask bTP=\"1\" QRCode=\"Q2\">1</Mask>"
         "<Mask>10</Mask></RowInfo></MapContent>");
    ASSERT_EQ(0, parsed);
    ASSERT_EQ(1u, map.m_mapMask10Cells["M1"].size());
    EXPECT_EQ(2, map.m_mapMask10Cells["M1"][0].x);

    std::vector<MapCrossPoint> crosses;
    std::vector<MapCrossPoint> points;
    // The lists are copied inside the callback because the store holds none of them after
    // HandOverMarkedCells.
    map.HandOverMarkedCells([&](std::vector<MapCrossPoint>& c, std::vector<MapCrossPoint>& p) {
        crosses = c;
        points = p;
    });
    ASSERT_EQ(1u, crosses.size());
    EXPECT_EQ(0, crosses[0].x);
    EXPECT_EQ(0, crosses[0].y);
    EXPECT_FLOAT_EQ(1.25f, crosses[0].fx);
    EXPECT_FLOAT_EQ(2.0f, crosses[0].fy);
    EXPECT_EQ("Q1", crosses[0].qrcode);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(0, points[0].x);
    EXPECT_FLOAT_EQ(0.5f, points[0].fx) << "the offset, not the crossing's place";
    EXPECT_EQ(1, points[1].x);
    EXPECT_EQ("", points[1].qrcode) << "a point-information cell's QR code is nobody's to show";
    EXPECT_TRUE(map.m_mapCrossCells.empty());
    EXPECT_TRUE(map.m_mapPointInfoCells.empty());
    std::string qr;
    // Once the marked cells are handed over, the QR code document holds only its root, with the
    // third SetMapConfig argument as Main and no QR code entries.
    map.BuildQrCodesXml(&qr);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<MapQRCodes Main=\"GT7\"/>\r\n", qr);
}

TEST_F(PlayerMapStore, AMapWithoutMarkedCellsHandsOverNoneAndItsQrCodesStillCome)
{
    Load(Grid(1, 1));
    // 99 can only become 0 if the callback runs, so the callback is called even when both lists
    // are empty.
    std::size_t handed = 99;
    map.HandOverMarkedCells([&handed](std::vector<MapCrossPoint>& c, std::vector<MapCrossPoint>& p) {
        handed = c.size() + p.size();
    });
    EXPECT_EQ(0u, handed);
    std::string qr;
    map.BuildQrCodesXml(&qr);
    EXPECT_NE(std::string::npos, qr.find("MapQRCodes"));
}

TEST_F(PlayerMapStore, ElementsAreFoundInDocumentOrderOnly)
{
    // The parse still succeeds: MapType is looked for only after MapName, and a content without
    // any RowInfo is accepted.
    Load("<MapContent><MapType>3</MapType><MapName>Late</MapName><Row>1</Row><Col>1</Col></MapContent>");
    EXPECT_EQ(0, parsed);
    EXPECT_EQ("Late", map.strMapName);
    EXPECT_EQ(5, map.iMapType) << "MapType before MapName is not looked for";
    Load("<MapContent><MapName>Hall</MapName><MapType>3</MapType><Row>1</Row><Col>1</Col></MapContent>");
    EXPECT_EQ(3, map.iMapType);
}

TEST_F(PlayerMapStore, RefusedContentsLeaveNoCells)
{
    // Zero rows, an empty content, a left-bottom Row of 501 and 4000 by 4000 declared cells are
    // each refused with -1, and each leaves no cells and no cross cells.
    for (const std::string& content : {std::string("<MapContent><Row>0</Row><Col>4</Col></MapContent>"), std::string(""),
                                       Grid(1, 2, "<LeftBottomPos><Row>501</Row><Col>0</Col></LeftBottomPos>"),
                                       std::string("<MapContent><Row>4000</Row><Col>4000</Col></MapContent>")}) {
        Load(content);
        EXPECT_EQ(-1, parsed) << content;
        EXPECT_EQ(0, map.iCellCount) << content;
        EXPECT_TRUE(map.m_mapCrossCells.empty());
    }
}

// A map of more cells than the grids start with gets grids of its own size: whatever the
// map library is handed with iCellCount as its length is there to read.
TEST_F(PlayerMapStore, AMapLargerThanTheStartGridsGetsGridsOfItsSize)
{
    // 200 by 300 is 60000 cells, more than kBaseCells, so the grids grow. The last cell, row 199
    // and column 299, holds 199299.
    Load(Grid(200, 300));
    ASSERT_EQ(0, parsed);
    EXPECT_EQ(60000, map.iCellCount);
    ASSERT_GE(map.piCellValue.size(), 60000u);
    ASSERT_GE(map.piCellDir.size(), 60000u);
    EXPECT_EQ(199 * 1000 + 299, map.piCellValue[59999]);
    // Reloading a 2 by 2 map shrinks the grids back to kBaseCells and zeroes them, so index 4,
    // which the large map wrote, reads 0.
    Load(Grid(2, 2));
    EXPECT_EQ(4, map.iCellCount);
    EXPECT_EQ(static_cast<std::size_t>(CRcdMapInfo::kBaseCells), map.piCellValue.size());
    EXPECT_EQ(1001, map.piCellValue[3]);
    EXPECT_EQ(0, map.piCellValue[4]) << "a new load starts from zeroed grids";
}

TEST_F(PlayerMapStore, MasksBeyondTheLastColumnStayOutOfTheNextRow)
{
    // With Col 2, the first row's third mask (99) is dropped instead of spilling into row 1. The
    // second row's only mask lands at index 2, and index 3 stays 0.
    Load("<MapContent><Row>2</Row><Col>2</Col><RowInfo><Mask>1</Mask><Mask>2</Mask><Mask>99</Mask></RowInfo>"
         "<RowInfo><Mask>3</Mask></RowInfo></MapContent>");
    ASSERT_EQ(0, parsed);
    EXPECT_EQ(3, map.piCellValue[2]);
    EXPECT_EQ(0, map.piCellValue[3]);
}

TEST_F(PlayerMapStore, ShelvesFollowPodsSetDownAndPickedUp)
{
    Load(Grid(1, 1));
    _ELEMENT_DATA shelf;
    shelf.iX = 4;
    shelf.iY = 5;
    shelf.strName = "POD1";
    // SetShelves takes no map code; the list is read back under M1, the code Load gave.
    map.SetShelves({shelf});
    // No shelf stands at (7, 7), so the first UpdateShelfPod adds one. The second finds that shelf
    // by its place and changes its pod, which leaves two shelves.
    map.UpdateShelfPod("M1", "POD9", 7, 7);
    map.UpdateShelfPod("M1", "POD8", 7, 7);
    std::vector<_ELEMENT_DATA> shelves;
    ASSERT_EQ(0, map.GetShelves("M1", &shelves));
    ASSERT_EQ(2u, shelves.size());
    EXPECT_EQ("POD8", shelves[1].strPodCode);
    EXPECT_EQ("", shelves[1].strMapCode) << "the list is the map code's; its records do not copy it";
    // Only the shelf at (4, 5) goes, leaving the one at (7, 7).
    map.RemoveShelfAt("M1", 4, 5);
    map.GetShelves("M1", &shelves);
    ASSERT_EQ(1u, shelves.size());
    EXPECT_EQ(7, shelves[0].iX);
    std::vector<_ELEMENT_DATA> untouched(1);
    // With no holes for M1, GetHoles returns -1 and leaves the caller's vector as it was.
    EXPECT_EQ(-1, map.GetHoles("M1", &untouched));
    EXPECT_EQ(1u, untouched.size());
    // Setting a pod on a map code that has no list makes GetShelves for that code succeed.
    map.UpdateShelfPod("M2", "P", 1, 1);
    EXPECT_EQ(0, map.GetShelves("M2", &shelves));
}

// The content with its declared rows replaced.
std::string DeclaringRows(std::string content, int rows)
{
    const std::size_t from = content.find("<Row>") + 5;
    return content.replace(from, content.find("</Row>") - from, std::to_string(rows));
}

// An element list may hold one entry per cell the content stores, never fewer than the
// smallest map's cells; the size a content only declares lifts nothing.
TEST_F(PlayerMapStore, TheElementBoundFollowsTheCellsTheContentStores)
{
    struct Case
    {
        std::string content;
        std::int64_t stored;
        std::size_t cap;
    };
    // The cap is the stored cell count or kBaseCells, whichever is larger: 0 and 6 stored give
    // kBaseCells, and 60000 stored gives 60000. The first case is a root named Map, declared 2000
    // by 2000 with no rows written, and it is accepted. The last case declares 2000 rows over the
    // 300 written and still stores and caps 60000.
    const Case cases[] = {
        {"<Map><Row>2000</Row><Col>2000</Col></Map>", 0, CRcdMapInfo::kBaseCells},
        {Grid(2, 3), 6, CRcdMapInfo::kBaseCells},
        {Grid(300, 200), 60000, 60000},
        // Rows it leaves out are not stored.
        {DeclaringRows(Grid(300, 200), 2000), 60000, 60000},
    };
    for (const Case& c : cases) {
        Load(c.content);
        EXPECT_EQ(0, parsed) << c.content.substr(0, 60);
        EXPECT_EQ(c.stored, map.StoredCells()) << c.content.substr(0, 60);
        EXPECT_EQ(c.cap, map.ElementCap()) << c.content.substr(0, 60);
    }
}

// A parse that is asked to stop (the load's deadline, the operator's cancel) ends soon,
// with nothing of the content kept.
TEST_F(PlayerMapStore, AParseAskedToStopEndsWithoutCellsOrLists)
{
    // SetMapConfig is called directly so that ParseMapContent can be given the stop check; 400 by
    // 200 is 80000 cells.
    map.SetMapConfig("M1", "", "GT", 1000, 1000, 1, 0, 5, 0, 0, "m", Grid(400, 200));
    int asked = 0;
    // The check answers true from its fourth call. asked above 3 and below 100 shows the parse
    // keeps asking as it goes and stops within a few asks.
    EXPECT_EQ(-1, map.ParseMapContent([&asked] { return ++asked > 3; }));
    EXPECT_EQ(CRcdMapInfo::ContentRefusal::Stopped, map.GetContentRefusal());
    EXPECT_GT(asked, 3);
    EXPECT_LT(asked, 100) << "asked to stop, it goes on";
    EXPECT_EQ(0, map.iCellCount);
    EXPECT_EQ(0, map.StoredCells());
    EXPECT_TRUE(map.m_mapCrossCells.empty());
    EXPECT_TRUE(map.m_mapMask10Cells.empty());
}

// Play's changes to the shelves, found by place, against the walk over the list they stand
// for: shelves sharing places, places new to the list, long enough for the list to close up
// over the shelves play removed.
TEST_F(PlayerMapStore, ShelvesByPlaceChangeAsTheWalkDoes)
{
    Load(Grid(1, 1));
    // A fixed seed keeps the walk repeatable. The starting shelves take x 0..40 and y 0..2, which
    // is 123 places for 6000 shelves, so most places hold several. Steps take y up to 3, so y = 3
    // is always a place new to the list.
    std::mt19937 random(7);
    const auto place = [&random] { return std::uniform_int_distribution<int>(0, 40)(random); };
    std::vector<_ELEMENT_DATA> walked;
    for (int i = 0; i < 6000; ++i) {
        _ELEMENT_DATA shelf;
        shelf.iX = place();
        shelf.iY = place() % 3;
        shelf.strName = "S" + std::to_string(i);
        walked.push_back(shelf);
    }
    map.SetShelves(walked);
    for (int step = 0; step < 30000; ++step) {
        const int x = place();
        const int y = place() % 4;
        // The reference walk takes the first shelf at the place in list order, so the store must
        // remove or update that same shelf and no other shelf there.
        const auto first = std::find_if(walked.begin(), walked.end(),
                                        [x, y](const _ELEMENT_DATA& shelf) { return shelf.iX == x && shelf.iY == y; });
        // Mostly taken away, as robots pick pods up: the list shrinks and closes up.
        if (step % 3 != 0) {
            map.RemoveShelfAt("M1", x, y);
            if (first != walked.end())
                walked.erase(first);
        } else {
            const std::string pod = "P" + std::to_string(step);
            map.UpdateShelfPod("M1", pod, x, y);
            if (first != walked.end()) {
                first->strPodCode = pod;
            } else {
                _ELEMENT_DATA shelf;
                shelf.iX = x;
                shelf.iY = y;
                shelf.strPodCode = pod;
                walked.push_back(shelf);
            }
        }
        // The comparisons every 997 steps and at the last step check the order of the shelves as
        // well as their contents.
        if (step % 997 == 0 || step == 29999) {
            std::vector<_ELEMENT_DATA> shelves;
            ASSERT_EQ(0, map.GetShelves("M1", &shelves));
            ASSERT_EQ(walked.size(), shelves.size()) << "step " << step;
            for (std::size_t i = 0; i < walked.size(); ++i) {
                ASSERT_EQ(walked[i].iX, shelves[i].iX) << "step " << step << ", shelf " << i;
                ASSERT_EQ(walked[i].iY, shelves[i].iY) << "step " << step << ", shelf " << i;
                ASSERT_EQ(walked[i].strName, shelves[i].strName) << "step " << step << ", shelf " << i;
                ASSERT_EQ(walked[i].strPodCode, shelves[i].strPodCode) << "step " << step << ", shelf " << i;
            }
        }
    }
}

} // namespace
