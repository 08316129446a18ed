// The exported functions as a host calls them: result codes, the map registry, element
// indices, offsets, the dialog's overlay layout and the messages the host receives.
#include "LogCapture.h"
#include "MapTestSupport.h"
#include "QtMessageCapture.h"

#include "maplib/ButtonSTSkin.h"
#include "maplib/DrawBitmap.h"
#include "maplib/DrawImage.h"
#include "maplib/EMapCtrl30.h"
#include "maplib/EMapElement.h"
#include "maplib/Emap.h"
#include "maplib/EmapFullScreenWnd.h"
#include "maplib/EmapToolBarWnd.h"
#include "maplib/EmapImage.h"
#include "maplib/Picture.h"
#include "maplib/StaticMapEagle.h"
#include "maplib/StaticMapWnd.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The host widget: collects what the library sends and posts it.
class CHostWidget : public QWidget
{
public:
    std::vector<CWinMsg> messages;

    std::vector<CWinMsg> Of(quint32 number) const
    {
        std::vector<CWinMsg> found;
        for (const CWinMsg& m : messages) {
            if (m.message == number)
                found.push_back(m);
        }
        return found;
    }

protected:
    bool event(QEvent* e) override
    {
        if (CWinMsgEvent* msg = CWinMsgEvent::From(e)) {
            messages.push_back(msg->msg);
            return true;
        }
        return QWidget::event(e);
    }
};

void Deliver()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct HostFixture
{
    QTemporaryDir folder;  // the map window writes a copy of each background here
    QString oldFolder = QDir::currentPath();
    CHostWidget host;

    HostFixture()
    {
        Emap_Fin();
        QDir::setCurrent(folder.path());
        host.resize(800, 600);
    }
    ~HostFixture()
    {
        Emap_Fin();
        SetLibraryFolderForTests(std::string());
        QDir::setCurrent(oldFolder);
    }
    void Init()
    {
        ASSERT_NE(Emap_Init(&host), 0);
        ASSERT_EQ(Emap_MoveWindow(0, 0, 800, 600), 0);
    }
    // A 10 x 8 grid of highways as the current map; its id.
    int LoadGrid(int platform = 0)
    {
        const int id = Emap_AddMap("grid", 0);
        EXPECT_GT(id, 0);
        EXPECT_EQ(Emap_SetMaxValue(10, 8, 0), 0);
        std::vector<int> values(80, 16);
        EXPECT_EQ(Emap_SetMapValue(values.data(), 80, 1000, 1000, platform), 0);
        return id;
    }
    CStaticMapWnd* Dialog() const { return EmapDialog(); }
};

struct Case
{
    const char* name;
    std::function<long long()> call;
    long long expected;
};

void Check(const std::vector<Case>& cases, const char* when)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name << " " << when;
}

// Every function that needs the dialog, as called without one.
std::vector<Case> WithoutDialog()
{
    static int values[4] = {};
    static char buffer[8] = {};
    static float f1, f2, f3;
    static EMapPoint* points = nullptr;
    static int count = 0;
    static std::vector<int> robots;
    static EMapBackObjAttr attr;
    static char selected = 0;
    const long long none = -1;
    const auto null = [](const char* text) { return text == nullptr ? -1LL : 1LL; };
    return {
        {"Emap_Fin", [] { return Emap_Fin(); }, none},
        {"Emap_MoveWindow", [] { return Emap_MoveWindow(0, 0, 10, 10); }, none},
        {"Emap_SetFullScreen", [] { return Emap_SetFullScreen(true); }, none},
        {"Emap_SetToolBarMapMsg", [] { return Emap_SetToolBarMapMsg("a", "b", "c", "d"); }, none},
        {"Emap_AddMap", [] { return Emap_AddMap("m", 0); }, none},
        {"Emap_ChangeMap", [] { return Emap_ChangeMap(1); }, none},
        {"Emap_DeleteMap", [] { return Emap_DeleteMap(1); }, none},
        {"Emap_SetMaxValue", [] { return Emap_SetMaxValue(2, 2, 0); }, none},
        {"Emap_SetMapNegPos", [] { return Emap_SetMapNegPos(0, 0); }, none},
        {"Emap_SetMapValue", [] { return Emap_SetMapValue(values, 4, 1000, 1000, 0); }, none},
        {"Emap_TPSetMapValue", [] { return Emap_TPSetMapValue("<MapCfg/>", 1000, 1000); }, none},
        {"Emap_TPGetMapValue", [null] { return null(Emap_TPGetMapValue()); }, none},
        {"Emap_SetDisplayBizEleTyp", [] { return Emap_SetDisplayBizEleTyp("<MapEleTyps/>"); }, none},
        {"Emap_SetMapBk", [] { return Emap_SetMapBk("<MapRetCfg/>"); }, none},
        {"Emap_GetMapBk", [null] { return null(Emap_GetMapBk()); }, none},
        {"Emap_SetAllQRCodes", [] { return Emap_SetAllQRCodes("<MapQRCodes/>"); }, none},
        {"Emap_SetSpinDisvable", [] { return Emap_SetSpinDisvable("<MapSpinInfo/>"); }, none},
        {"Emap_SetMapCross", [] { return Emap_SetMapCross("<MapCorss/>"); }, none},
        {"Emap_GetMapCross", [null] { return null(Emap_GetMapCross()); }, none},
        {"Emap_SetMapPoint", [] { return Emap_SetMapPoint("<MapPointInfo/>", 0); }, none},
        {"Emap_GetMapPoint", [null] { return null(Emap_GetMapPoint()); }, none},
        {"Emap_SetMapPosValue", [] { return Emap_SetMapPosValue(0, 1); }, none},
        {"Emap_GetMapValue", [] { return Emap_GetMapValue(values, 4); }, none},
        {"Emap_SetMapPosContent", [] { return Emap_SetMapPosContent(0, "x"); }, none},
        {"Emap_GetMapPosContent", [] { return Emap_GetMapPosContent(0, buffer, sizeof(buffer)); }, none},
        {"Emap_SetMapPosType", [] { return Emap_SetMapPosType(0, 1, "", "", true); }, none},
        {"Emap_SetMapDir", [] { return Emap_SetMapDir(values, 4); }, none},
        {"Emap_GetMapDir", [] { return Emap_GetMapDir(values, 4); }, none},
        {"Emap_SetPosDetails", [] { return Emap_SetPosDetails(0, "a", "b", "c", "d"); }, none},
        {"Emap_SetMapBlock", [] { return Emap_SetMapBlock(0, values, values, 1, 0); }, none},
        {"Emap_ClearMapBlckCoor", [] { return Emap_ClearMapBlckCoor(0); }, none},
        {"Emap_GetMapBlckCoor", [] { return Emap_GetMapBlckCoor(&points, &count, nullptr); }, none},
        {"Emap_SetMapAreaBlock", [] { return Emap_SetMapAreaBlock({}); }, none},
        {"Emap_SetTrpAreaBlock", [] { return Emap_SetTrpAreaBlock(EMapTrpAreaBlock()); }, none},
        {"Emap_AddMapEle", [] { return Emap_AddMapEle(1, 1, 1, 0, 0, 1, 1, "zord_online", "", ""); }, none},
        {"Emap_ChangeMapEle", [] { return Emap_ChangeMapEle(1, "zord_offline", "", ""); }, none},
        {"Emap_ChangeMapEleByStatus", [] { return Emap_ChangeMapEleByStatus(1, "post", 0, 0, 0); }, none},
        {"Emap_MoveMapEle", [] { return Emap_MoveMapEle(1, 1, 1, 0, 0, false, false, true, false, 0); }, none},
        {"Emap_DelMapEle", [] { return Emap_DelMapEle(1); }, none},
        {"Emap_SetMapEleTrack", [] { return Emap_SetMapEleTrack(1, values, values, 1, true); }, none},
        {"Emap_SetEleDetails", [] { return Emap_SetEleDetails(1, "a", "b", "c", "d"); }, none},
        {"Emap_SetBoxDetails", [] { return Emap_SetBoxDetails(1, 1, {{1, "a"}}); }, none},
        {"Emap_SelectMapEle", [] { return Emap_SelectMapEle(1, false, false); }, none},
        {"Emap_SelectMapEleEx", [] { return Emap_SelectMapEleEx(nullptr, 0, false, false); }, none},
        {"Emap_UnSelectMapEle", [] { return Emap_UnSelectMapEle(false); }, none},
        {"Emap_GetSelectMapEle", [] { return Emap_GetSelectMapEle(); }, none},
        {"Emap_SetSelPod", [] { return Emap_SetSelPod(1, 1); }, none},
        {"Emap_SetSelPos", [] { return Emap_SetSelPos(1, 1, true); }, none},
        {"Emap_SetCenter", [] { return Emap_SetCenter(1, 0.5f, 0.5f); }, none},
        {"Emap_GetCenter", [] { return Emap_GetCenter(&f1, &f2, &f3); }, none},
        {"Emap_SetMapMode", [] { return Emap_SetMapMode(1); }, none},
        {"Emap_SetMapOperMode", [] { return Emap_SetMapOperMode(1); }, none},
        {"EMap_SetSelectedRobotEmpty", [] { return EMap_SetSelectedRobotEmpty(); }, none},
        {"EMap_GetSelectedRobot", [] { return EMap_GetSelectedRobot(&robots); }, none},
        {"Emap_SetTextInfo", [] { return Emap_SetTextInfo("t"); }, none},
        {"Emap_GetBackObjectAttr", [] { return Emap_GetBackObjectAttr(&attr); }, none},
        {"Emap_GetBackObjectSelected", [] { return Emap_GetBackObjectSelected(&selected); }, none},
        {"Emap_SetMapBackObjAttr", [] { return Emap_SetMapBackObjAttr(EMapBackObjAttr()); }, none},
    };
}

// The legend is laid out as high as the rows it draws (its fixed rows and every gathered type
// included): the last row lies inside it.
void ExpectLegendHoldsItsRows(HostFixture& f)
{
    auto* legend = f.Dialog()->findChild<CEmapToolBarElementWnd*>(QStringLiteral("EmapToolBarElementWnd"));
    ASSERT_NE(legend, nullptr);
    const int rows = static_cast<int>(legend->Rows().size());
    EXPECT_GT(rows, static_cast<int>(f.Dialog()->ElementTypes().size()));
    const QRect area = f.Dialog()->Layout().legend;
    EXPECT_EQ(area.height(), 110 + 25 * ((rows + 2) / 3));
    const QPoint last = CEmapToolBarElementWnd::RowPlace(rows - 1, area.width());
    EXPECT_LE(last.y() + 25, area.height()) << rows << " rows";
}

} // namespace

TEST(EmapExports, EveryFunctionRefusesWithoutADialog)
{
    HostFixture f;
    Check(WithoutDialog(), "before Emap_Init");
    std::map<std::string, std::string> texts{{"Shelf", "Shelf"}};
    EXPECT_EQ(Emap_SetTranslation(&texts), 0);  // works without a dialog
    EXPECT_EQ(Emap_Init(nullptr), 0);
    Emap_ShowMapDir(true);  // the void functions do nothing
    Emap_ShowEleDetails(true);
    Emap_ShowPosDetails(true);
    Emap_ShowPosNameDetails(true);

    f.Init();
    f.LoadGrid();
    EXPECT_EQ(Emap_Fin(), 0);
    EXPECT_EQ(EmapDialog(), nullptr);
    Check(WithoutDialog(), "after Emap_Fin");

    // A host destroyed first takes the dialog with it: no call reaches a dead window.
    auto* host = new QWidget;
    ASSERT_NE(Emap_Init(host), 0);
    delete host;
    EXPECT_EQ(Emap_AddMap("m", 0), -1);
}

TEST(EmapExports, BadArgumentsUnknownMapsAndLimits)
{
    HostFixture f;
    f.Init();
    int values[100] = {};
    char small[4] = {};
    EMapPoint* points = nullptr;
    int count = 0;
    const std::vector<Case> noMap = {
        {"ChangeMap unknown", [] { return Emap_ChangeMap(424242); }, -5},
        {"DeleteMap unknown", [] { return Emap_DeleteMap(424242); }, -5},
        {"AddMapEle without a map", [] { return Emap_AddMapEle(1, 1, 1, 0, 0, 1, 1, "zord_online", "", ""); }, -5},
        {"DelMapEle not in use", [] { return Emap_DelMapEle(77); }, 0},
        {"GetSelectMapEle none", [] { return Emap_GetSelectMapEle(); }, -1},
        {"GetMapBlckCoor empty", [&] { return Emap_GetMapBlckCoor(&points, &count, nullptr); }, 0},
    };
    Check(noMap, "without a map");
    delete[] points;
    EXPECT_EQ(count, 0);

    f.LoadGrid();
    const std::vector<Case> cases = {
        {"SetMaxValue 0 columns", [] { return Emap_SetMaxValue(0, 5, 0); }, -2},
        {"SetMaxValue 0 rows", [] { return Emap_SetMaxValue(5, 0, 0); }, -2},
        {"SetMaxValue 501 columns", [] { return Emap_SetMaxValue(501, 5, 0); }, -7},
        {"SetMapNegPos -501", [] { return Emap_SetMapNegPos(-501, 0); }, -2},
        {"SetMapNegPos 501", [] { return Emap_SetMapNegPos(0, 501); }, -2},
        {"SetMapValue null", [] { return Emap_SetMapValue(nullptr, 80, 1000, 1000, 0); }, -2},
        {"SetMapValue count 0", [&] { return Emap_SetMapValue(values, 0, 1000, 1000, 0); }, -2},
        {"SetMapValue more than cells", [&] { return Emap_SetMapValue(values, 81, 1000, 1000, 0); }, -8},
        {"GetMapValue null", [] { return Emap_GetMapValue(nullptr, 80); }, -2},
        {"GetMapValue too small", [&] { return Emap_GetMapValue(values, 79); }, -9},
        {"GetMapValue", [&] { return Emap_GetMapValue(values, 80); }, 0},
        {"SetMapDir null", [] { return Emap_SetMapDir(nullptr, 4); }, -2},
        {"SetMapDir too many", [&] { return Emap_SetMapDir(values, 81); }, -9},
        {"GetMapDir too small", [&] { return Emap_GetMapDir(values, 79); }, -9},
        {"SetMapPosValue outside", [] { return Emap_SetMapPosValue(250000, 1); }, -8},
        {"SetMapPosValue", [] { return Emap_SetMapPosValue(5, 11); }, 0},
        {"SetMapPosContent outside", [] { return Emap_SetMapPosContent(-1, "x"); }, -8},
        {"SetMapPosContent", [] { return Emap_SetMapPosContent(5, "A-12"); }, 0},
        {"GetMapPosContent null buffer", [] { return Emap_GetMapPosContent(5, nullptr, 10); }, -2},
        {"GetMapPosContent size 0", [&] { return Emap_GetMapPosContent(5, small, 0); }, -2},
        {"GetMapPosContent too small", [&] { return Emap_GetMapPosContent(5, small, 4); }, -9},
        {"GetMapPosContent unknown", [&] { return Emap_GetMapPosContent(-3, small, 4); }, -8},
        {"SetMapPosType outside", [] { return Emap_SetMapPosType(-1, 1, "", "", true); }, -8},
        {"SetPosDetails negative", [] { return Emap_SetPosDetails(-1, "a", "b", "", ""); }, -6},
        {"SetMapBlock negative count", [&] { return Emap_SetMapBlock(0, values, values, -1, 0); }, -2},
        {"SetMapBlock null with count", [&] { return Emap_SetMapBlock(0, nullptr, values, 3, 0); }, -2},
        {"SetMapBlock", [&] { return Emap_SetMapBlock(0, values, values, 3, 0); }, 0},
        {"ChangeMapEle missing", [] { return Emap_ChangeMapEle(999, "zord_offline", "", ""); }, -5},
        {"ChangeMapEleByStatus missing", [] { return Emap_ChangeMapEleByStatus(999, "post", 0, 1, 0); }, 0},
        {"MoveMapEle missing", [] { return Emap_MoveMapEle(999, 1, 1, 0, 0, 0, 0, 1, 0, 0); }, -6},
        {"SetMapEleTrack missing", [&] { return Emap_SetMapEleTrack(999, values, values, 2, true); }, -6},
        {"SetMapEleTrack null with count", [&] { return Emap_SetMapEleTrack(1, nullptr, values, 2, true); }, -2},
        {"SetDisplayBizEleTyp no root", [] { return Emap_SetDisplayBizEleTyp("<Other/>"); }, -6},
        {"SetSelPos outside the grid", [] { return Emap_SetSelPos(10, 2, false); }, -6},
        {"SetSelPos", [] { return Emap_SetSelPos(3, 2, false); }, 0},
        {"GetCenter null", [] { return Emap_GetCenter(nullptr, nullptr, nullptr); }, -2},
        {"GetSelectedRobot null", [] { return EMap_GetSelectedRobot(nullptr); }, -2},
    };
    Check(cases, "with a grid map");

    char buffer[16] = {};
    ASSERT_EQ(Emap_GetMapPosContent(5, buffer, 5), 0);  // four characters and the zero just fit
    EXPECT_STREQ(buffer, "A-12");
    EXPECT_STREQ(small, "");  // a text that did not fit leaves an empty one
    ASSERT_EQ(Emap_GetMapValue(values, 80), 0);
    EXPECT_EQ(values[5], 11);
}

TEST(EmapExports, MapRegistry)
{
    HostFixture f;
    f.Init();
    const int first = Emap_AddMap("one", 0);
    ASSERT_GT(first, 0);
    EXPECT_EQ(f.Dialog()->CurrentMapId(), first);
    const int second = Emap_AddMap("two", 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Emap_ChangeMap(second), 0);  // the current map again: reloaded

    // Deleting a map that is not current makes the lowest remaining id current.
    EXPECT_EQ(Emap_DeleteMap(first), second);
    EXPECT_EQ(Emap_DeleteMap(second), -1);  // the last one: nothing current
    EXPECT_EQ(f.Dialog()->CurrentMapId(), -1);
    EXPECT_TRUE(f.Dialog()->Maps().empty());
    EXPECT_EQ(Emap_AddMap("three", 0), second + 1);  // ids are never reused

    // Without the background picture beside the library nothing is registered.
    QTemporaryDir empty;
    SetLibraryFolderForTests(empty.path().toStdString());
    EXPECT_EQ(Emap_AddMap("four", 0), -4);
    EXPECT_EQ(f.Dialog()->Maps().size(), 1u);
    SetLibraryFolderForTests(std::string());
    EXPECT_EQ(GetLibraryFolder().back(), '/');
}

// A grid map without crossings or point information (the host hands empty texts for them)
// loads without a word on the console or a warning; a text that does not read is still a
// warning, and a missing background picture says what is missing.
TEST(EmapExports, AnOrdinaryGridLoadsQuietly)
{
    HostFixture f;
    f.Init();
    QtMessageCapture console;
    LogCapture log;
    f.LoadGrid();
    Emap_SetMapCross("");
    Emap_SetMapPoint("", 0);
    Emap_SetAllQRCodes("");
    for (const std::string& line : log.Lines()) {
        const std::string level = log.LevelOf(line);
        EXPECT_TRUE(level == "DEBUG" || level == "INFO") << level << " " << line;
    }
    EXPECT_TRUE(console.Messages().isEmpty()) << console.Messages().join('|').toStdString();

    Emap_SetMapCross("<MapCorss><CrossInfo>");
    EXPECT_EQ(log.LevelOf("cross points not set"), "WARN");

    QTemporaryDir empty;
    SetLibraryFolderForTests(empty.path().toStdString());
    EXPECT_EQ(Emap_AddMap("four", 0), -4);
    SetLibraryFolderForTests(std::string());
    EXPECT_EQ(log.LevelOf("MapBK/back.jpg is missing"), "ERROR");
    EXPECT_TRUE(console.Messages().isEmpty()) << console.Messages().join('|').toStdString();
}

TEST(EmapExports, ElementIndicesAndOffsets)
{
    HostFixture f;
    f.Init();
    const int map = f.LoadGrid();
    EXPECT_EQ(Emap_AddMapEle(10, 1, 1, 0, 0, 1, 1, "zord_online", "", ""), 1);
    EXPECT_EQ(Emap_AddMapEle(11, 2, 2, 0, 0, 1, 1, "zord_online", "", ""), 2);
    const int other = Emap_AddMap("other", 0);
    ASSERT_EQ(Emap_SetMaxValue(10, 8, 0), 0);
    std::vector<int> values(80, 16);
    ASSERT_EQ(Emap_SetMapValue(values.data(), 80, 1000, 1000, 0), 0);
    EXPECT_EQ(Emap_AddMapEle(12, 2, 2, 0, 0, 1, 1, "zord_online", "", ""), 3);  // the count goes on
    ASSERT_EQ(Emap_ChangeMap(map), 0);
    EXPECT_EQ(Emap_AddMapEle(13, 2, 2, 0, 0, 1, 1, "zord_online", "", ""), 4);

    // A new dialog starts the elements again at 1; map ids go on.
    EXPECT_EQ(Emap_Fin(), 0);
    f.Init();
    EXPECT_EQ(Emap_AddMap("again", 0), other + 1);
    ASSERT_EQ(Emap_SetMaxValue(10, 8, 0), 0);
    ASSERT_EQ(Emap_SetMapValue(values.data(), 80, 1000, 1000, 0), 0);

    // Offsets of the current map shift element positions: (5, -3) hands (x - 5, y + 3) on.
    ASSERT_EQ(Emap_SetMapNegPos(5, -3), 0);
    const int index = Emap_AddMapEle(20, 7, 1, 0, 0, 1, 1, "zord_online", "", "");
    EXPECT_EQ(index, 1);
    CEMapCtrl30* ctrl = f.Dialog()->MapCtrl();
    ASSERT_NE(ctrl->Element(index), nullptr);
    EXPECT_EQ(ctrl->Element(index)->GetWorldPos(), QPointF(2, 4));
    EXPECT_EQ(ctrl->Element(index)->GetHostId(), 20);
    ASSERT_EQ(Emap_MoveMapEle(index, 9, 2, 0, 0, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(ctrl->Element(index)->GetWorldPos(), QPointF(4, 5));
    EXPECT_EQ(f.Dialog()->Maps().at(f.Dialog()->CurrentMapId()).xOffset, 5);

    EXPECT_EQ(Emap_ChangeMapEle(index, "zord_online", "", ""), -5);  // the picture it has
    EXPECT_EQ(Emap_ChangeMapEle(index, "zord_offline", "", ""), 0);
    EXPECT_EQ(Emap_SelectMapEle(index, false, false), 0);
    EXPECT_EQ(Emap_GetSelectMapEle(), 20);  // the map window names the selected element by its host id
    EXPECT_EQ(Emap_DelMapEle(index), 0);
    EXPECT_EQ(Emap_GetSelectMapEle(), -1);
}

// A grid map with offsets names its cells as the host does: marked cells come back in the
// cells the marking and the blocks are given in (column and row plus the offsets).
TEST(EmapExports, MarkedCellsComeBackInMapCells)
{
    HostFixture f;
    f.Init();
    f.LoadGrid();
    ASSERT_EQ(Emap_SetMapNegPos(1, 2), 0);
    const int cells[][2] = {{1, 2}, {4, 3}, {10, 9}};   // bottom left, inside, top right
    for (const auto& cell : cells)
        ASSERT_EQ(Emap_SetMapPosType((cell[1] - 2) * 10 + (cell[0] - 1), 1, "", "", true), 0);
    EMapPoint* points = nullptr;
    int count = 0;
    ASSERT_EQ(Emap_GetMapBlckCoor(&points, &count, nullptr), 0);
    std::vector<std::pair<int, int>> reported;
    for (int i = 0; i < count; ++i)
        reported.emplace_back(points[i].x, points[i].y);
    delete[] points;
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 2}, {4, 3}, {10, 9}}), reported);
    // A click on a cell names it the same way.
    EXPECT_EQ(Emap_SetSelPos(4, 3, false), 0);
    EXPECT_EQ(f.Dialog()->MapCtrl()->ClickedCell(), 1 * 10 + 3);
}

TEST(EmapExports, OverlayLayout)
{
    const auto l = CStaticMapWnd::ComputeLayout(800, 600, 32, 28, 32, 28, 0);
    EXPECT_EQ(l.eagle, QRect(QPoint(759, 563), QPoint(790, 590)));        // (W-41, H-37)-(W-9, H-9)
    EXPECT_EQ(l.fullScreen, QRect(QPoint(759, 531), QPoint(790, 558)));   // (W-41, H-69)-(W-9, H-41)
    EXPECT_EQ(l.zoomOut.top(), 503);
    EXPECT_EQ(l.zoomRestore.top(), 475);
    EXPECT_EQ(l.zoomIn.top(), 447);                                        // H-153
    EXPECT_EQ(l.toolbar, QRect(QPoint(759, 415), QPoint(790, 442)));      // (W-41, H-185)-(W-9, H-157)
    EXPECT_EQ(l.legend.right() + 1, 759 - 3);
    EXPECT_EQ(l.legend.width(), 300);
    EXPECT_EQ(l.navigation, QRect(0, 0, 84, 228));
    EXPECT_EQ(l.control, QRect(0, 0, 800, 600));
    // The legend grows by 25 pixels a row of three types, above 110.
    EXPECT_EQ(CStaticMapWnd::ComputeLayout(800, 600, 32, 28, 32, 28, 8).legend.height(), 185);
    EXPECT_EQ(CStaticMapWnd::ComputeLayout(800, 600, 32, 28, 32, 28, 12).legend.height(), 210);

    HostFixture f;
    f.Init();
    f.LoadGrid(3);
    EXPECT_EQ(f.Dialog()->ElementTypes().size(), 8u);
    ExpectLegendHoldsItsRows(f);
    f.LoadGrid(1);
    EXPECT_EQ(f.Dialog()->ElementTypes().size(), 12u);
    ExpectLegendHoldsItsRows(f);
    EXPECT_EQ(f.Dialog()->MapCtrl()->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(f.Dialog()->Eagle()->geometry(), QRect(759, 563, 32, 28));
    EXPECT_EQ(f.Dialog()->FullScreenWnd()->geometry(), QRect(759, 531, 32, 28));

    // The expanded overview moves the column up: (W-209, H-139)-(W-9, H-9).
    SendMessage(f.Dialog(), WM_EMAP_OVERVIEW_SIZE, 200, 130);
    EXPECT_EQ(f.Dialog()->Eagle()->geometry(), QRect(591, 461, 200, 130));
    EXPECT_EQ(f.Dialog()->FullScreenWnd()->geometry(), QRect(759, 429, 32, 28));

    // The host resizes the dialog; the overlays follow.
    ASSERT_EQ(Emap_MoveWindow(0, 0, 640, 480), 0);
    EXPECT_EQ(f.Dialog()->MapCtrl()->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(f.Dialog()->Eagle()->geometry(), QRect(431, 341, 200, 130));
}

TEST(EmapExports, ElementTypesFromTheHost)
{
    HostFixture f;
    f.Init();
    f.LoadGrid();
    const char* text = "<MapEleTyps><MapEleTyp><Type>7</Type><Name>A</Name></MapEleTyp>"
                       "<MapEleTyp><Type>9</Type><Name>B</Name></MapEleTyp>"
                       "<MapEleTyp><Type>7</Type><Name>C</Name></MapEleTyp></MapEleTyps>";
    ASSERT_EQ(Emap_SetDisplayBizEleTyp(text), 0);
    const auto& types = f.Dialog()->ElementTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types.at(7).name, "C");  // the later entry of a code wins
    EXPECT_EQ(types.at(9).name, "B");
    ExpectLegendHoldsItsRows(f);
    EXPECT_EQ(Emap_SetDisplayBizEleTyp("<Other/>"), -6);
    EXPECT_EQ(f.Dialog()->ElementTypes().size(), 2u);  // kept as it was
}

// What Qt reports while the map dialog is built and shown.
QStringList g_qtMessages;
void CollectQtMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    g_qtMessages << QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + text;
}

// Every picture the dialog's windows and the element painters ask for is drawn: each
// overlay button shows a picture at rest and another under the mouse, the zoom slider's
// channel and thumb exist, and every element picture of the table is there.
TEST(EmapExports, EveryPictureAskedForHasArtwork)
{
    HostFixture f;
    f.Init();
    f.LoadGrid();
    f.host.show();
    Deliver();
    const QList<CButtonST_Skin*> buttons = f.Dialog()->findChildren<CButtonST_Skin*>();
    // Navigation panel 7, zoom in, out, restore and rotate 4, full screen, legend toggle,
    // overview.
    EXPECT_GE(buttons.size(), 14);
    for (CButtonST_Skin* button : buttons) {
        const std::string name = button->objectName().toStdString() + " in " +
                                 (button->parentWidget() ? button->parentWidget()->objectName().toStdString() : "");
        const QImage* normal = button->CurrentBackground();
        ASSERT_NE(normal, nullptr) << name;
        EXPECT_FALSE(normal->isNull()) << name << " has no picture";
        button->setDown(true);
        const QImage* pressed = button->CurrentBackground();
        button->setDown(false);
        ASSERT_NE(pressed, nullptr) << name;
        EXPECT_FALSE(pressed->isNull()) << name << " has no pressed picture";
        EXPECT_NE(*pressed, *normal) << name << " looks the same when pressed";
    }
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    int urls = 0;
    for (QSlider* slider : f.Dialog()->findChildren<QSlider*>()) {
        auto it = url.globalMatch(slider->styleSheet());
        while (it.hasNext()) {
            const QString path = it.next().captured(1);
            ++urls;
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }
    }
    EXPECT_EQ(urls, 2) << "the zoom slider names its channel and thumb";
    for (const auto& [name, id] : CDrawImage::PictureTable())
        EXPECT_TRUE(QFile::exists(CDrawBitmap::ResourcePath(id))) << name << " (" << id << ")";
    EXPECT_FALSE(CResourceLoader::Instance().LoadIcon(290, QSize(32, 32)).isNull());
    EXPECT_FALSE(CResourceLoader::Instance().LoadIcon(291, QSize(32, 32)).isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/maplib/pictures/246.svg")).isNull());
}

// Artwork that is not there is not asked for: no "qt.svg: Cannot open file" per missing
// picture at every start; the button or element without its picture simply has none.
TEST(EmapExports, MissingArtworkIsNeverOpened)
{
    g_qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectQtMessage);
    {
        HostFixture f;
        f.Init();
        f.LoadGrid();
        f.host.show();
        Deliver();
        // Pictures by id the way the dialog's windows and elements load them, for an id
        // with no artwork.
        EXPECT_TRUE(CResourceLoader::Instance().LoadPng(99999).isNull());
        EXPECT_TRUE(CResourceLoader::Instance().LoadIcon(99999).isNull());
        CDrawBitmap bitmap;
        EXPECT_EQ(bitmap.LoadFromResource(99999), -1);
        EXPECT_EQ(bitmap.LoadFromFile(QDir(f.folder.path()).filePath(QStringLiteral("none.svg")).toStdString()), -1);
        f.host.hide();
    }
    qInstallMessageHandler(previous);
    const QStringList svg = g_qtMessages.filter(QStringLiteral("qt.svg"));
    EXPECT_TRUE(svg.isEmpty()) << svg.join(QLatin1Char('\n')).toStdString();
}

TEST(EmapExports, MessagesReachTheHost)
{
    HostFixture f;
    f.Init();
    CStaticMapWnd* dialog = f.Dialog();

    // Map clicks pass only with a current map.
    EXPECT_EQ(SendMessage(dialog, WM_EMAP_CELL_PICKED, 3, 4), 1);
    f.LoadGrid();
    Deliver();
    f.host.messages.clear();
    SendMessage(dialog, WM_EMAP_ELEMENT_PICKED, 5, 77);
    EXPECT_EQ(SendMessage(dialog, WM_EMAP_CELL_PICKED, 3, 4), 0);
    Deliver();
    ASSERT_EQ(f.host.Of(WM_EMAP_ELEMENT_CLICKED).size(), 1u);
    EXPECT_EQ(f.host.Of(WM_EMAP_ELEMENT_CLICKED)[0].wParam, 5u);
    EXPECT_EQ(f.host.Of(WM_EMAP_ELEMENT_CLICKED)[0].lParam, 77);
    ASSERT_EQ(f.host.Of(WM_EMAP_MAP_CLICKED).size(), 1u);
    EXPECT_EQ(f.host.Of(WM_EMAP_MAP_CLICKED)[0].wParam, 3u);

    // Emap_SetSelPod on a grid: the truncated position, shifted by the offsets.
    ASSERT_EQ(Emap_SetMapNegPos(1, 2), 0);
    f.host.messages.clear();
    EXPECT_EQ(Emap_SetSelPod(4.7f, 5.2f), 0);
    Deliver();
    ASSERT_EQ(f.host.Of(WM_EMAP_MAP_CLICKED).size(), 1u);
    EXPECT_EQ(f.host.Of(WM_EMAP_MAP_CLICKED)[0].wParam, 3u);
    EXPECT_EQ(f.host.Of(WM_EMAP_MAP_CLICKED)[0].lParam, 3);

    // A quarter turn reaches the host as (0, angle); a cross as (record, 0).
    f.host.messages.clear();
    dialog->MapCtrl()->Rotate90();
    dialog->MapCtrl()->Rotate90();
    EMapCrossInfo cross;
    PostMessage(dialog, WM_EMAP_CROSS_OR_ROTATE, 0, reinterpret_cast<qintptr>(&cross));
    Deliver();
    const auto turns = f.host.Of(WM_EMAP_CROSS_OR_ROTATE);
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_EQ(turns[0].wParam, 0u);
    EXPECT_EQ(turns[0].lParam, 90);
    EXPECT_EQ(turns[1].lParam, 180);
    EXPECT_EQ(turns[2].wParam, reinterpret_cast<quintptr>(&cross));
    EXPECT_EQ(turns[2].lParam, 0);

    // The view commands of the overlay windows go through the dialog to the map window.
    const float before = dialog->MapCtrl()->ViewFrame()->GetZoom();
    SendMessage(dialog, WM_EMAPCTRL_NAVIGATE, 1008, 30);
    Deliver();
    EXPECT_FLOAT_EQ(dialog->MapCtrl()->ViewFrame()->GetZoom(), 3.0f);
    EXPECT_NE(before, 3.0f);

    // A view restore tells the host; a zero centre does not.
    f.host.messages.clear();
    EXPECT_EQ(Emap_SetCenter(2.0f, 0.25f, 0.75f), 0);
    Deliver();
    EXPECT_EQ(f.host.Of(WM_EMAP_VIEW_CHANGED).size(), 1u);
    float zoom = 0, cx = 0, cy = 0;
    EXPECT_EQ(Emap_GetCenter(&zoom, &cx, &cy), 0);
    EXPECT_FLOAT_EQ(zoom, 2.0f);
    f.host.messages.clear();
    EXPECT_EQ(Emap_SetCenter(1.0f, 0, 0), 0);
    Deliver();
    EXPECT_TRUE(f.host.Of(WM_EMAP_VIEW_CHANGED).empty());
}

TEST(EmapExports, FullScreenButton)
{
    HostFixture f;
    f.Init();
    CEmapFullScreenWnd* full = f.Dialog()->FullScreenWnd();
    ASSERT_NE(full->Button(), nullptr);
    EXPECT_EQ(full->Button()->objectName(), QStringLiteral("EmapFullScreenButton"));
    full->Button()->click();
    full->Button()->click();
    Deliver();
    ASSERT_EQ(f.host.Of(WM_EMAP_FULLSCREEN).size(), 2u);
    EXPECT_EQ(f.host.Of(WM_EMAP_FULLSCREEN)[0].wParam, 1u);
    EXPECT_EQ(f.host.Of(WM_EMAP_FULLSCREEN)[1].wParam, 0u);
    ASSERT_EQ(Emap_SetFullScreen(true), 0);
    full->Button()->click();
    Deliver();
    ASSERT_EQ(f.host.Of(WM_EMAP_FULLSCREEN).size(), 3u);
    EXPECT_EQ(f.host.Of(WM_EMAP_FULLSCREEN)[2].wParam, 0u);
}

TEST(EmapExports, OverviewExpandsAndCollapses)
{
    HostFixture f;
    f.Init();
    CStaticMapEagle* eagle = f.Dialog()->Eagle();
    eagle->OnButton();  // before any map: nothing
    Deliver();
    EXPECT_FALSE(eagle->IsExpanded());
    EXPECT_EQ(eagle->size(), QSize(32, 28));

    f.LoadGrid();
    Deliver();  // the refit after the load
    eagle->OnButton();
    Deliver();
    EXPECT_TRUE(eagle->IsExpanded());
    EXPECT_EQ(f.Dialog()->EagleSize(), QSize(200, 130));
    EXPECT_EQ(eagle->geometry(), QRect(591, 461, 200, 130));
    // The whole map is visible: the red rectangle is the window less 4 pixels.
    eagle->grab();
    EXPECT_EQ(eagle->ViewRect(), QRect(4, 4, 192, 122));

    // A refit collapses it; so does a map load (telling the dialog at once).
    PostMessage(eagle, WM_EMAP_OVERVIEW_REFRESH, 0, 1);
    Deliver();
    EXPECT_FALSE(eagle->IsExpanded());
    EXPECT_EQ(f.Dialog()->EagleSize(), QSize(32, 28));
    eagle->OnButton();
    Deliver();
    ASSERT_TRUE(eagle->IsExpanded());
    Emap_AddMap("next", 0);
    EXPECT_FALSE(eagle->IsExpanded());
    EXPECT_EQ(f.Dialog()->EagleSize(), QSize(32, 28));
}

TEST(EmapExports, PressInTheMapTellsTheHost)
{
    HostFixture f;
    f.Init();
    f.host.show();
    f.LoadGrid();
    f.host.messages.clear();
    QTest::mousePress(f.Dialog()->MapCtrl(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QTest::mouseRelease(f.Dialog()->MapCtrl(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    const auto notes = f.host.Of(528);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].wParam, 0x201u);
    EXPECT_EQ(notes[0].lParam, 100 | (50 << 16));
}

TEST(EmapExports, SelectionsAndBackgroundObjects)
{
    HostFixture f;
    f.Init();
    f.LoadGrid();
    CEMapCtrl30* ctrl = f.Dialog()->MapCtrl();
    ctrl->SetSelectedHosts({3, 4});
    std::vector<int> robots{99};
    EXPECT_EQ(EMap_GetSelectedRobot(&robots), 0);
    EXPECT_EQ(robots, (std::vector<int>{3, 4}));
    Emap_SetMapMode(4);
    EXPECT_EQ(EMap_SetSelectedRobotEmpty(), 0);
    EXPECT_EQ(ctrl->SelectedHosts().size(), 2u);  // kept in map mode 4
    Emap_SetMapMode(0);
    EXPECT_EQ(EMap_SetSelectedRobotEmpty(), 0);
    EXPECT_TRUE(ctrl->SelectedHosts().empty());

    EMapBackObjAttr attr;
    attr.nRed = 10;
    attr.nKind = 1;
    attr.nIndex = 5;  // no such area: only the current record changes
    attr.strFontName = L"Sans";
    EXPECT_EQ(Emap_SetMapBackObjAttr(attr), 0);
    EMapBackObjAttr out;
    EXPECT_EQ(Emap_GetBackObjectAttr(&out), 0);
    EXPECT_EQ(out.nRed, 10);
    EXPECT_EQ(out.strFontName, L"Sans");
    char selected = 7;
    EXPECT_EQ(Emap_GetBackObjectSelected(&selected), 0);
    EXPECT_EQ(selected, 7);  // unchanged when nothing is selected

    EXPECT_EQ(Emap_SetSelPos(2, 1, false), 0);
    EXPECT_EQ(ctrl->ClickedCell(), 12);
    ctrl->EditCell(12).dwFlags |= kCellSelected;
    EMapPoint* points = nullptr;
    int count = 0;
    ASSERT_EQ(Emap_GetMapBlckCoor(&points, &count, nullptr), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(points[0].x, 2);
    EXPECT_EQ(points[0].y, 1);
    delete[] points;

    EMapPoint corners[2] = {{1000, 1000}, {3000, 2000}};
    std::map<std::string, EMapAreaBlock> areas;
    areas["a"] = EMapAreaBlock{2, "area", corners};
    EXPECT_EQ(Emap_SetMapAreaBlock(areas), 0);
    EXPECT_EQ(ctrl->AreaBlocks().count("a"), 1u);
}

TEST(EmapHost, ShowsAMapThroughTheExportsOnly)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zandor_host");
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    QTemporaryDir folder;
    const QString shot = folder.filePath(QStringLiteral("host.png"));
    QProcess host;
    host.setWorkingDirectory(folder.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(program, {QStringLiteral("--shot"), shot});
    ASSERT_TRUE(host.waitForFinished(300000));
    EXPECT_EQ(host.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(host.readAllStandardOutput());
    for (const char* line : {"Emap_Init 1", "Emap_SetMapValue 0", "Emap_AddMapEle 1", "Emap_AddMapEle 3",
                             "message 2027 4 5", "saved 1", "Emap_Fin 0"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(line))) << line << "\n" << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Emap_AddMap -")));
    QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(640, 480));
    // The map's cells, not a blank window: many colours.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

// A point map whose configuration cannot be read shows an empty map, not the map shown before.
TEST(EmapExports, UnreadablePointMapShowsNoEarlierMap)
{
    HostFixture f;
    f.Init();
    const auto frame = [&f] {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        f.Dialog()->MapCtrl()->RenderTo(image);
        return image;
    };
    ASSERT_GT(Emap_AddMap("nothing", 0), 0);
    const QImage blank = frame();
    f.LoadGrid();
    ASSERT_NE(frame(), blank);
    for (const char* text : {"", "<NotAMap/>"}) {
        ASSERT_GT(Emap_AddMap("points", 0), 0);
        EXPECT_EQ(Emap_TPSetMapValue(text, 1000, 1000), EMAP_ERR_OPERATE) << text;
        EXPECT_EQ(frame(), blank) << "'" << text << "'";
        f.LoadGrid();
    }
}

// A loaded grid map is shown whole, as large as the window holds it, and keeps fitting as the
// window grows, the way a host without a stored view (the player) opens a map; a zoom or a
// view the host restores ends the fitting.
TEST(EmapExports, ALoadedMapFitsItsWindowUntilZoomed)
{
    HostFixture f;
    f.Init();
    f.host.show();
    f.LoadGrid();   // 10 x 8 cells in 800 x 600 (less the dialog's frame)
    Deliver();
    CEMapCtrl30* map = f.Dialog()->MapCtrl();
    auto drawn = [map] { return map->ViewFrame()->DrawRect(); };
    const QSize small = map->size();
    EXPECT_TRUE(map->ViewFrame()->IsWhollyVisible());
    const int cell = drawn().Width() / 10;
    EXPECT_EQ(cell, std::min(small.width() / 10, small.height() / 8)) << "the largest whole cell";

    f.host.resize(1600, 1200);
    ASSERT_EQ(Emap_MoveWindow(0, 0, 1600, 1200), 0);
    Deliver();
    EXPECT_TRUE(map->ViewFrame()->IsWhollyVisible());
    EXPECT_EQ(drawn().Width() / 10, std::min(map->width() / 10, map->height() / 8)) << "refitted to the larger window";
    EXPECT_GT(drawn().Width() / 10, cell);

    // A view of the host's own holds through the next size change.
    ASSERT_EQ(Emap_SetCenter(1.0f, 0.5f, 0.5f), 0);
    Deliver();
    ASSERT_EQ(drawn().Width(), 250);   // 25-pixel cells at zoom 1
    ASSERT_EQ(Emap_MoveWindow(0, 0, 800, 600), 0);
    Deliver();
    EXPECT_EQ(drawn().Width(), 250);
    float zoom = 0, cx = 0, cy = 0;
    ASSERT_EQ(Emap_GetCenter(&zoom, &cx, &cy), 0);
    EXPECT_FLOAT_EQ(zoom, 1.0f);
}
