// The charging pile list, its row card and the pile details dialog, fed through the real
// element manager and element controller: what each row, card and dialog shows, how rows
// follow refreshes, filters, sorting and map clicks, and where the buttons lead.
#include "Monitor/ChargingPileList/ChargingPileDetailsWidget.h"
#include "Monitor/ChargingPileList/ChargingPileListWidget.h"
#include "Monitor/ChargingPileList/ChargingPileUnfoldWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/DetailsWidget.h"
#include "Monitor/MonitorCommon/HeadWidget.h"
#include "Common/IconWidget.h"
#include "ChargingPileSupport.h"

#include "ElementControl.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "MapView/MapEventMrg.h"
#include "MapView/MapLibCalls.h"
#include "SignalControlMrg.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Qarvel::CChargingPileDetailsWidget;
using Qarvel::CChargingPileListWidget;
using Qarvel::CChargingPileUnfoldWidget;
using Qarvel::CDetailsDialogMgr;

namespace {

// The single map code used for piles, battery data and the current map. SetUp makes it current so
// the piles lie on the map being shown.
const char* const kMap = "PILES";

using Pile = PileAt;

// Puts exactly these piles into the element manager, on the map shown.
void SetPiles(const std::vector<Pile>& piles)
{
    PutPiles(piles, kMap);
}

void SetBattery(int robotId, int battery)
{
    _ROBOT_DATA data;
    // Only the id, battery and map code are merged into the robot's entry, so that the status
    // column of a charging row can show the battery.
    data.iRobotId = robotId;
    data.iBattery = battery;
    data.strMapCode = kMap;
    CRobotHash::Instance().do_something_to_one(robotId, MergeRobotData(data));
}

// Records where the list asks the map to select a cell.
class SelectionRecorder : public Qarvel::CMapLibCalls
{
public:
    // While it exists, the list's SetSelPos calls reach this recorder instead of a real map. The
    // destructor sets the map lib to nullptr rather than restoring an earlier one.
    SelectionRecorder() { Qarvel::SetMapLib(this); }
    ~SelectionRecorder() override { Qarvel::SetMapLib(nullptr); }
    int SetSelPos(float x, float y, bool centre) override
    {
        // Each call is recorded as "x,y,centre", with the bool printed as 1 or 0. A pile at (1, 2)
        // selected with centring reads "1,2,1".
        selected.push_back(QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(centre));
        return 0;
    }
    QStringList selected;
};

// Names of the pile rows from top to bottom; a card row reads "card".
QStringList Rows(const CChargingPileListWidget& list)
{
    QStringList out;
    auto* table = list.Table();
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem* item = table->item(r, CChargingPileListWidget::ColumnName);
        // A row with no name item but a widget in column 0 is the unfolded card; anything else
        // reads "?", so an unexpected row shows up in the comparison.
        out << (item ? item->text() : (table->cellWidget(r, 0) ? QStringLiteral("card") : QStringLiteral("?")));
    }
    return out;
}

QStringList Column(const CChargingPileListWidget& list, int column)
{
    QStringList out;
    auto* table = list.Table();
    for (int r = 0; r < table->rowCount(); ++r)
        if (const QTableWidgetItem* item = table->item(r, column))
            out << item->text();
    return out;
}

QPushButton* OperationButton(const CChargingPileListWidget& list, const QString& pile)
{
    const int row = list.RowOf(pile);
    // Returns nullptr when the pile is not listed or its operation cell holds no widget.
    QWidget* holder = row >= 0 ? list.Table()->cellWidget(row, CChargingPileListWidget::ColumnOperation) : nullptr;
    return holder ? holder->findChild<QPushButton*>(QStringLiteral("bEnable")) : nullptr;
}

void ClickRow(const CChargingPileListWidget& list, const QString& pile)
{
    auto* table = list.Table();
    const int row = list.RowOf(pile);
    ASSERT_GE(row, 0) << pile.toStdString();
    // The click goes to the centre of the number cell. Column 0, which the sort test shows holds
    // the name, is hidden and cannot be clicked.
    const QRect rect = table->visualItemRect(table->item(row, CChargingPileListWidget::ColumnNumber));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

void ClickHeader(const CChargingPileListWidget& list, int column)
{
    QHeaderView* header = list.Table()->horizontalHeader();
    // The section's viewport position plus half its width gives the middle of the column's header
    // in viewport coordinates.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
}

void ClickFilter(CChargingPileListWidget& list, int index)
{
    auto* head = qobject_cast<Qarvel::CHeadWidget*>(list.GetHeadWidget());
    ASSERT_NE(nullptr, head);
    // Head item indexes, as the filter test shows: 0 all, 1 charging, 2 leisure, 3 abnormal.
    QTest::mouseClick(head->Item(index), Qt::LeftButton);
}

QString HeadCount(CChargingPileListWidget& list, int index)
{
    auto* head = qobject_cast<Qarvel::CHeadWidget*>(list.GetHeadWidget());
    return head->Item(index)->GetText();
}

class PileFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CSignalControlMrg::Instance())
            CSignalControlMrg::CreateInstance(nullptr);
        if (!Qarvel::CMapEventMrg::Instance())
            Qarvel::CMapEventMrg::CreateInstance(nullptr);
        // The current map is saved and replaced by kMap, and TearDown puts it back, so tests that
        // rely on the shared map code are not disturbed.
        m_oldMap = CMapInfoMgr::Instance().GetCurMapCode();
        CMapInfoMgr::Instance().SetCurMapCode(kMap);
        CRobotHash::Instance().Init();
        CElementControl::Instance();
    }
    void TearDown() override
    {
        // OnChangeMap drops the piles this test put in, and the robot hash is emptied of batteries
        // and tasks.
        Qarvel::CElementManage::Instance().OnChangeMap();
        CRobotHash::Instance().Init();
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMap);
    }

    std::string m_oldMap;
};

class ChargingPileListWidget : public PileFixture
{
protected:
    void SetUp() override
    {
        PileFixture::SetUp();
        list = std::make_unique<CChargingPileListWidget>();
        list->resize(420, 700);
        // The list is shown and exposed before each test, because the map-change test shows that a
        // hidden list ignores refresh signals.
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    void TearDown() override
    {
        list.reset();
        PileFixture::TearDown();
    }
    // The operator chooses "All"; the first refresh follows.
    void ShowAll()
    {
        ClickFilter(*list, 0);
        ASSERT_EQ(0, list->CurrentStatus());
        list->OnChargingPileInfo();
    }

    // Declared before the list, so the recorder is built first and destroyed last; every SetSelPos
    // the list makes during a test is recorded.
    SelectionRecorder map;
    std::unique_ptr<CChargingPileListWidget> list;
};

TEST_F(ChargingPileListWidget, StatusDeviceAndOperationCellsFollowThePile)
{
    struct Case
    {
        Pile pile;
        int battery;
        QString device;
        QString status;
        QColor color;
        bool charging;
        QString button;
    };
    // The expected colours: in these cases 85 and 100 are green, 79 and 31 dark, and 30 and 0 red.
    // Values outside 0..100 (120 and -5) read "--" in grey, and so does every row that is not
    // charging.
    const QColor green(75, 142, 100), red(234, 31, 31), dark(45, 45, 45), grey(64, 64, 64);
    const std::vector<Case> cases = {
        {{"P01", 1, 1, 1, 1, 11}, 85, "11", "85", green, true, "Disable"},
        {{"P02", 2, 1, 1, 1, 12}, 120, "12", "--", grey, true, "Disable"},
        {{"P03", 3, 1, 1, 1, 13}, 30, "13", "30", red, true, "Disable"},
        {{"P04", 4, 1, 1, 1, 14}, 31, "14", "31", dark, true, "Disable"},
        {{"P05", 5, 1, 1, 0, 15}, 0, "15", "0", red, true, "Enable"},
        {{"P06", 6, 1, 1, 1, 16}, 100, "16", "100", green, true, "Disable"},
        {{"P07", 7, 1, 1, 1, 17}, 79, "17", "79", dark, true, "Disable"},
        {{"P08", 8, 1, 1, 1, 18}, -5, "18", "--", grey, true, "Disable"},
        {{"P09", 9, 1, 2, 1, 0}, 0, "--", "Leisure", grey, false, "Disable"},
        {{"P10", 10, 1, 3, 0, 0}, 0, "--", "Abnormal", grey, false, "Enable"},
        {{"P11", 11, 1, 7, 1, 0}, 0, "--", "", grey, false, "Disable"},
    };
    std::vector<Pile> piles;
    for (const Case& c : cases) {
        piles.push_back(c.pile);
        // Robot 0 means no robot, so only real robots get a battery.
        if (c.pile.robot > 0)
            SetBattery(c.pile.robot, c.battery);
    }
    SetPiles(piles);
    ShowAll();
    // If the battery image is not built into the resources, the icon of a charging row cannot be
    // checked; rows that are not charging are still checked for having no icon.
    const bool batteryPicture = !QPixmap(QStringLiteral(":/Qarvel/Monitor/Images/Qarvel/Monitor/battery.svg")).isNull();

    // Numbers follow name order, and the cases are listed in that order (P01..P11), so the
    // expected number is the case's position.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pile.name);
        ++number;
        const int row = list->RowOf(c.pile.name);
        ASSERT_GE(row, 0);
        auto* table = list->Table();
        EXPECT_EQ(QString::number(number), table->item(row, CChargingPileListWidget::ColumnNumber)->text());
        EXPECT_EQ(c.device, table->item(row, CChargingPileListWidget::ColumnRobot)->text());
        const QTableWidgetItem* status = table->item(row, CChargingPileListWidget::ColumnStatus);
        EXPECT_EQ(c.status, status->text());
        EXPECT_EQ(c.color, status->foreground().color());
        if (!c.charging || batteryPicture) {
            EXPECT_EQ(c.charging, !status->icon().isNull());
        }
        // Every pile row is expected to be 36 pixels high, whatever its state.
        EXPECT_EQ(36, table->rowHeight(row));
        QPushButton* button = OperationButton(*list, c.pile.name);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(c.button, button->text());
        EXPECT_EQ(QStringLiteral("%1,%2").arg(c.pile.x).arg(c.pile.y), button->property("strCoordinate").toString());
        EXPECT_EQ(QString::number(c.pile.robot), button->property("iRobotId").toString());
    }
}

TEST_F(ChargingPileListWidget, StartsOnChargingAndCountsEveryPileWhateverTheFilter)
{
    auto* head = qobject_cast<Qarvel::CHeadWidget*>(list->GetHeadWidget());
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(1, head->GetCurrentSelected());
    EXPECT_EQ(2, list->GetListType());
    EXPECT_EQ(QStringLiteral("ChargingPile List"), list->GetListTitle());
    EXPECT_TRUE(list->Table()->isColumnHidden(0));
    EXPECT_EQ(QStringList({"Number", "Device No", "Status", "Operation"}),
              QStringList({list->Table()->horizontalHeaderItem(1)->text(), list->Table()->horizontalHeaderItem(2)->text(),
                           list->Table()->horizontalHeaderItem(3)->text(), list->Table()->horizontalHeaderItem(4)->text()}));

    // Six piles: A and E charging, B and C leisure, D abnormal, F in state 7. So the charging
    // filter shows A and E, and All counts 5.
    SetPiles({{"A", 1, 1, 1, 1, 3}, {"B", 2, 1, 2, 1, 0}, {"C", 3, 1, 2, 1, 0}, {"D", 4, 1, 3, 1, 0},
              {"E", 5, 1, 1, 1, 4}, {"F", 6, 1, 7, 1, 0}});
    // The first rows come with the first refresh.
    EXPECT_EQ(0, list->Table()->rowCount());
    list->OnChargingPileInfo();
    EXPECT_EQ(QStringList({"A", "E"}), Rows(*list));
    // The state outside 1..3 is counted nowhere.
    EXPECT_EQ(QStringList({"5", "2", "2", "1"}),
              QStringList({HeadCount(*list, 0), HeadCount(*list, 1), HeadCount(*list, 2), HeadCount(*list, 3)}));
}

TEST_F(ChargingPileListWidget, FilterHeadChoosesTheRows)
{
    SetPiles({{"A", 1, 1, 1, 1, 3}, {"B", 2, 1, 2, 1, 0}, {"C", 3, 1, 2, 0, 0}, {"D", 4, 1, 3, 1, 0},
              {"E", 5, 1, 7, 1, 0}});
    // Each pair is a filter index and the rows it must show. E, in state 7, only appears under
    // All.
    const std::vector<std::pair<int, QStringList>> cases = {
        {2, {"B", "C"}}, {3, {"D"}}, {0, {"A", "B", "C", "D", "E"}}, {1, {"A"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ClickFilter(*list, c.first);
        EXPECT_EQ(c.first, list->CurrentStatus());
        EXPECT_EQ(c.second, Rows(*list));
        // The numbers stay the places among all piles.
        list->OnChargingPileInfo();
        EXPECT_EQ(c.second, Rows(*list));
    }
    ClickFilter(*list, 2);
    // Under the leisure filter, B and C keep numbers 2 and 3, their places among all five piles by
    // name.
    EXPECT_EQ(QStringList({"2", "3"}), Column(*list, CChargingPileListWidget::ColumnNumber));
}

TEST_F(ChargingPileListWidget, RefreshUpdatesRowsInPlaceAppendsAndSweeps)
{
    SetPiles({{"A", 1, 1, 1, 1, 3}, {"B", 2, 1, 2, 1, 0}, {"C", 3, 1, 2, 1, 0}});
    SetBattery(3, 50);
    ShowAll();
    ASSERT_EQ(QStringList({"A", "B", "C"}), Rows(*list));
    // The pointer is kept to prove that the refresh updates A's existing item rather than
    // replacing the row.
    QTableWidgetItem* itemA = list->Table()->item(list->RowOf("A"), CChargingPileListWidget::ColumnStatus);

    // A's robot leaves, B starts charging with robot 9, C vanishes, D is new.
    SetPiles({{"A", 1, 1, 2, 0, 0}, {"B", 2, 1, 1, 1, 9}, {"D", 0, 4, 3, 1, 0}});
    SetBattery(9, 64);
    list->OnChargingPileInfo();
    list->OnChargingPileInfo();
    EXPECT_EQ(QStringList({"A", "B", "D"}), Rows(*list));
    EXPECT_EQ(itemA, list->Table()->item(list->RowOf("A"), CChargingPileListWidget::ColumnStatus));
    EXPECT_EQ(QStringLiteral("Leisure"), itemA->text());
    EXPECT_TRUE(itemA->icon().isNull());
    EXPECT_EQ(QStringLiteral("Enable"), OperationButton(*list, "A")->text());
    EXPECT_EQ(QStringLiteral("0"), OperationButton(*list, "A")->property("iRobotId").toString());
    const int rowB = list->RowOf("B");
    // B now charges with robot 9 at battery 64, so its device cell reads 9 and its status reads
    // 64.
    EXPECT_EQ(QStringLiteral("9"), list->Table()->item(rowB, CChargingPileListWidget::ColumnRobot)->text());
    EXPECT_EQ(QStringLiteral("64"), list->Table()->item(rowB, CChargingPileListWidget::ColumnStatus)->text());
    EXPECT_EQ(QStringLiteral("9"), OperationButton(*list, "B")->property("iRobotId").toString());
    EXPECT_EQ(QStringLiteral("0,4"), OperationButton(*list, "D")->property("strCoordinate").toString());
    // Numbers follow the new name order.
    EXPECT_EQ(QStringList({"1", "2", "3"}), Column(*list, CChargingPileListWidget::ColumnNumber));

    // A refresh without piles empties the table and forgets every row.
    ClickRow(*list, "B");
    ASSERT_EQ(QStringLiteral("B"), list->UnfoldPile());
    SetPiles({});
    list->OnChargingPileInfo();
    EXPECT_EQ(0, list->Table()->rowCount());
    EXPECT_EQ(-1, list->RowOf("A"));
    // The empty refresh also forgets the open card on B, so a later pile named B would not reopen
    // it.
    EXPECT_TRUE(list->UnfoldPile().isEmpty());
    EXPECT_EQ(nullptr, list->UnfoldWidget());
    SetPiles({{"A", 1, 1, 2, 1, 0}});
    list->OnChargingPileInfo();
    EXPECT_EQ(QStringList({"A"}), Rows(*list));
}

TEST_F(ChargingPileListWidget, RowClicksOpenMoveAndCloseTheCard)
{
    SetPiles({{"A", 1, 2, 2, 1, 0}, {"B", 3, 4, 1, 1, 12}, {"C", 5, 6, 2, 1, 0}});
    ShowAll();

    ClickRow(*list, "A");
    // The card row is inserted right under the clicked pile. It is 128 pixels high and spans every
    // column.
    EXPECT_EQ(QStringList({"A", "card", "B", "C"}), Rows(*list));
    EXPECT_EQ(128, list->Table()->rowHeight(1));
    EXPECT_EQ(list->Table()->columnCount(), list->Table()->columnSpan(1, 0));
    ASSERT_NE(nullptr, list->UnfoldWidget());
    // A has robot 0, yet the card reports -1 until a refresh updates it; after B's robot leaves
    // below, the card reads 0.
    EXPECT_EQ(-1, list->UnfoldWidget()->GetRobotId());
    EXPECT_EQ(QStringLiteral("1,2"),
              list->UnfoldWidget()->findChild<QLabel*>("m_pLabelCurrentPositionValue")->text());
    EXPECT_EQ(QStringList({"1,2,1"}), map.selected);

    ClickRow(*list, "B");
    EXPECT_EQ(QStringList({"A", "B", "card", "C"}), Rows(*list));
    EXPECT_EQ(12, list->UnfoldWidget()->GetRobotId());
    // The screenshot is written under the build-defined folder QARVEL_SCREENSHOT_DIR, and the
    // folder is created first.
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/charging-piles");
    QDir().mkpath(folder);
    EXPECT_TRUE(list->grab().save(folder + QStringLiteral("/list-with-card.png")));
    EXPECT_EQ(QStringLiteral("3,4"),
              list->UnfoldWidget()->findChild<QLabel*>("m_pLabelCurrentPositionValue")->text());

    // While open, the card follows the pile: the robot leaves.
    SetPiles({{"A", 1, 2, 2, 1, 0}, {"B", 3, 4, 2, 1, 0}, {"C", 5, 6, 2, 1, 0}});
    list->OnChargingPileInfo();
    EXPECT_EQ(0, list->UnfoldWidget()->GetRobotId());
    EXPECT_EQ(QStringLiteral("More Details"), list->UnfoldWidget()->findChild<QPushButton*>("m_pBtnMoreDetails")->text());

    // Clicking the pile whose card is open closes it without opening another.
    ClickRow(*list, "B");
    EXPECT_EQ(QStringList({"A", "B", "C"}), Rows(*list));
    EXPECT_TRUE(list->UnfoldPile().isEmpty());

    // The pile with the open card vanishes: its row and the card go.
    ClickRow(*list, "C");
    ASSERT_EQ(QStringList({"A", "B", "C", "card"}), Rows(*list));
    SetPiles({{"A", 1, 2, 2, 1, 0}, {"B", 3, 4, 2, 1, 0}});
    list->OnChargingPileInfo();
    list->OnChargingPileInfo();
    EXPECT_EQ(QStringList({"A", "B"}), Rows(*list));
    EXPECT_EQ(nullptr, list->UnfoldWidget());
}

TEST_F(ChargingPileListWidget, HeaderClickClosesTheCardThenSortsNumbersByValue)
{
    std::vector<Pile> piles;
    static const char* names[] = {"N01", "N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10", "N11", "N12"};
    const int robots[] = {0, 100, 9, 0, 12, 0, 0, 0, 0, 0, 0, 0};
    // Piles with a robot are charging (state 1) and the rest are leisure (state 2), so the device
    // column holds 100, 9 and 12 among "--" values.
    for (int i = 0; i < 12; ++i)
        piles.push_back({names[i], i, 0, robots[i] ? 1 : 2, 1, robots[i]});
    SetPiles(piles);
    ShowAll();
    ClickRow(*list, "N03");
    ASSERT_EQ(QStringLiteral("N03"), list->UnfoldPile());

    struct Case
    {
        int column;
        QStringList expected;   // the first four values of the column after the click
    };
    // Each click on the same header flips the order. The second robot click gives 100, 12, 9, a
    // numeric order; a text sort would put "9" before "12".
    const std::vector<Case> clicks = {
        {CChargingPileListWidget::ColumnNumber, {"1", "2", "3", "4"}},
        {CChargingPileListWidget::ColumnNumber, {"12", "11", "10", "9"}},
        {CChargingPileListWidget::ColumnRobot, {"--", "--", "--", "--"}},
        {CChargingPileListWidget::ColumnRobot, {"100", "12", "9", "--"}},
    };
    for (const Case& c : clicks) {
        ClickHeader(*list, c.column);
        EXPECT_TRUE(list->UnfoldPile().isEmpty());
        EXPECT_EQ(12, list->Table()->rowCount());
        EXPECT_EQ(c.expected, Column(*list, c.column).mid(0, 4));
    }
    // Rows keep being found and refreshed after sorting.
    list->OnChargingPileInfo();
    EXPECT_EQ(12, list->Table()->rowCount());
    // Column 0 still holds the pile's own name after sorting, which shows that RowOf follows rows
    // as they move.
    EXPECT_EQ(QStringLiteral("N02"), list->Table()->item(list->RowOf("N02"), 0)->text());
}

TEST_F(ChargingPileListWidget, MapClicksSelectPilesAndADoubleClickOpensTheirDetails)
{
    // A point map reports positions times 1000, below the origin as negative values.
    SetPiles({{"A", 2, 3, 2, 1, 0}, {"B", -2000, 3000, 1, 1, 5}, {"C", 7, 7, 2, 1, 0}});
    ShowAll();
    std::vector<QString> shown;
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
    if (QWidget* old = mgr->GetChargingPileDetails())
        delete old;
    // The real details dialog is replaced by a plain QDialog, and the show step only records the
    // name, so a double click can be checked without the real widget.
    mgr->SetChargingPileDetailsDialog(
        [](QWidget* parent) {
            auto* dialog = new QDialog(parent);
            dialog->resize(100, 80);
            return dialog;
        },
        [&shown](QWidget*, QString name) { shown.push_back(name); });
    auto* events = Qarvel::CMapEventMrg::Instance();
    // Casts through unsigned int so that -2000 travels in the event's pointer-sized argument as
    // its 32-bit pattern. The list must read it back as signed to find B at (-2000, 3000).
    auto word = [](int v) { return static_cast<quintptr>(static_cast<unsigned int>(v)); };

    emit events->SignalMapEvent(2027, word(-2000), 3000);
    EXPECT_EQ(QStringLiteral("B"), list->SelectedPile());
    EXPECT_EQ(QStringList({"A", "B", "card", "C"}), Rows(*list));
    EXPECT_EQ(list->RowOf("B"), list->Table()->currentRow());
    // A second click on the same pile keeps its card open.
    emit events->SignalMapEvent(2027, word(-2000), 3000);
    EXPECT_EQ(QStringLiteral("B"), list->UnfoldPile());

    // The double click passes the dialog position (300, 200) to the manager and clears the
    // selection. A second double click with nothing selected therefore shows nothing.
    emit events->SignalMapEvent(2036, 300, 200);
    EXPECT_EQ(std::vector<QString>{"B"}, shown);
    EXPECT_EQ(QPoint(300, 200), mgr->GetPosition());
    EXPECT_TRUE(list->SelectedPile().isEmpty());
    emit events->SignalMapEvent(2036, 300, 200);
    EXPECT_EQ(1u, shown.size());

    // An empty cell closes the card and clears the current row.
    emit events->SignalMapEvent(2027, 9, 9);
    EXPECT_EQ(QStringList({"A", "B", "C"}), Rows(*list));
    EXPECT_EQ(nullptr, list->Table()->currentItem());

    // A pile filtered out of the table is remembered for the double click only.
    ClickFilter(*list, 1);
    emit events->SignalMapEvent(2027, 7, 7);
    EXPECT_EQ(QStringLiteral("C"), list->SelectedPile());
    // Under the charging filter only B is listed; C is selected but gets no row and no card.
    EXPECT_EQ(QStringList({"B"}), Rows(*list));
    emit events->SignalMapEvent(2036, 10, 10);
    EXPECT_EQ((std::vector<QString>{"B", "C"}), shown);

    mgr->SetPosition(QPoint());
    if (QWidget* dialog = mgr->GetChargingPileDetails())
        delete dialog;
    CChargingPileDetailsWidget::Register(mgr);
}

TEST_F(ChargingPileListWidget, MapChangeRebuildsAndRefreshFollowsOnlyWhileShown)
{
    SetPiles({{"A", 1, 1, 2, 1, 0}, {"B", 2, 1, 2, 1, 0}});
    ShowAll();
    ClickRow(*list, "A");
    ASSERT_EQ(3, list->Table()->rowCount());
    SetPiles({{"X", 1, 1, 2, 1, 0}});
    // Selecting the current map again rebuilds the table from the new piles and drops the open
    // card, even though the map code is the same.
    emit CSignalControlMrg::Instance()->SignalCurrentSelected(kMap);
    std::vector<ChargingPileInfo> now;
    CElementControl::Instance().GetChargingPileList(now, 0);
    EXPECT_EQ(static_cast<int>(now.size()), list->Table()->rowCount());
    EXPECT_TRUE(list->UnfoldPile().isEmpty());

    SetPiles({{"A", 1, 1, 2, 1, 0}, {"B", 2, 1, 2, 1, 0}});
    list->OnChargingPileStatus(0);
    list->hide();
    SetPiles({{"A", 1, 1, 2, 1, 0}, {"B", 2, 1, 2, 1, 0}, {"C", 3, 1, 2, 1, 0}});
    emit CElementControl::Instance().SignalChargingPileInfo();
    // The list was hidden when C arrived, so the refresh is ignored and the table keeps its two
    // rows until the list is shown again.
    EXPECT_EQ(2, list->Table()->rowCount());
    list->show();
    emit CElementControl::Instance().SignalChargingPileInfo();
    EXPECT_EQ(QStringList({"A", "B", "C"}), Rows(*list));
}

// ---- the pile details dialog -------------------------------------------------------------

class ChargingPileDetailsWidget : public PileFixture
{
protected:
    QString ObjectText(CChargingPileDetailsWidget& dialog, const char* label)
    {
        QWidget* block = dialog.Frame()->findChild<QWidget*>(QStringLiteral("m_pWidgetObject"));
        QLabel* text = block ? block->findChild<QLabel*>(QString::fromLatin1(label)) : nullptr;
        // "?" is returned when the object block or the label is missing, so a renamed child
        // appears as a mismatch instead of a crash.
        return text ? text->text() : QStringLiteral("?");
    }
    QString Title(CChargingPileDetailsWidget& dialog)
    {
        return dialog.Frame()->findChild<QLabel*>(QStringLiteral("m_pLabel"))->text();
    }
};

TEST_F(ChargingPileDetailsWidget, TitleRingButtonAndPictureFollowStateAndService)
{
    struct Case
    {
        Pile pile;
        QString title;
        int ring;
        QString button;
        QString picture;
    };
    // As these cases show, the ring is 1 for a pile in service, 3 for one that is in service but
    // abnormal, and 2 for one out of service. F's state 9 gives an empty title.
    const std::vector<Case> cases = {
        {{"A", 12, 30, 2, 1, 0}, "Leisure", 1, "Disable", "pic_charging_pile.png"},
        {{"B", 4, 5, 1, 1, 3}, "Charging", 1, "Disable", "pic_charging_pile.png"},
        {{"C", 6, 7, 3, 1, 0}, "Abnormal", 3, "Disable", "pic_charging_pile_abnormal.png"},
        {{"D", 8, 9, 3, 0, 0}, "Abnormal", 2, "Enable", "pic_charging_pile_enable.png"},
        {{"E", 1, 1, 2, 0, 0}, "Leisure", 2, "Enable", "pic_charging_pile_enable.png"},
        {{"F", 2, 2, 9, 1, 0}, "", 1, "Disable", "pic_charging_pile.png"},
    };
    std::vector<Pile> piles;
    for (const Case& c : cases)
        piles.push_back(c.pile);
    SetPiles(piles);
    CChargingPileDetailsWidget dialog(QString(), nullptr);
    EXPECT_EQ(QStringLiteral("ChargingPile Details"), dialog.windowTitle());
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pile.name);
        ++number;
        dialog.SetChargingPile(c.pile.name);
        EXPECT_EQ(c.title, Title(dialog));
        EXPECT_EQ(c.ring, dialog.Frame()->GetTitleState());
        EXPECT_EQ(c.button, dialog.Frame()->GetStopBtnText());
        EXPECT_EQ(c.picture, dialog.ObjectPicture().section(QLatin1Char('/'), -1));
        EXPECT_EQ(QStringLiteral("Coordinate:%1,%2").arg(c.pile.x).arg(c.pile.y), ObjectText(dialog, "m_pLabelName"));
        // The number is the pile's place in name order, and the cases are listed in that order.
        EXPECT_EQ(QString::number(number), ObjectText(dialog, "m_pLabelNum"));
        EXPECT_EQ(c.pile.robot, dialog.GetRobotId());
        EXPECT_TRUE(dialog.IsPileKnown());
    }
}

TEST_F(ChargingPileDetailsWidget, APileTheMapDoesNotHaveOffersNoCommand)
{
    SetPiles({{"A", 12, 30, 2, 1, 0}});
    CChargingPileDetailsWidget dialog(QString(), nullptr);
    dialog.show();
    dialog.SetChargingPile("A");
    QWidget* stop = dialog.Frame()->findChild<QWidget*>(QStringLiteral("m_pWidgetStop"));
    ASSERT_NE(nullptr, stop);
    EXPECT_TRUE(stop->isVisible());

    // An unknown name hides the stop area and resets the coordinate to -1, but keeps the title
    // from the previous pile.
    dialog.SetChargingPile("gone");
    EXPECT_FALSE(dialog.IsPileKnown());
    EXPECT_FALSE(stop->isVisible());
    EXPECT_EQ(-1, dialog.GetX());
    // What was shown stays.
    EXPECT_EQ(QStringLiteral("Leisure"), Title(dialog));

    // The pile comes back with the next refresh.
    SetPiles({{"A", 12, 30, 2, 1, 0}, {"gone", 3, 3, 3, 1, 0}});
    emit CElementControl::Instance().SignalChargingPileInfo();
    EXPECT_TRUE(dialog.IsPileKnown());
    EXPECT_TRUE(stop->isVisible());
    EXPECT_EQ(QStringLiteral("Abnormal"), Title(dialog));

    // Hidden, it no longer follows the refresh.
    dialog.hide();
    SetPiles({{"A", 12, 30, 2, 1, 0}, {"gone", 3, 3, 1, 1, 0}});
    emit CElementControl::Instance().SignalChargingPileInfo();
    // While hidden, the dialog ignores the refresh that would turn "gone" into Charging.
    EXPECT_EQ(QStringLiteral("Abnormal"), Title(dialog));
}

TEST_F(ChargingPileDetailsWidget, TheManagerMakesOneDialogAndRefillsIt)
{
    SetPiles({{"A", 1, 1, 2, 1, 0}, {"B", 2, 2, 3, 1, 0}});
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
    if (QWidget* old = mgr->GetChargingPileDetails())
        delete old;
    CChargingPileDetailsWidget::Register(mgr);
    mgr->SetPosition(QPoint());
    // With a null position the manager places the dialog itself; the same dialog is then refilled
    // for B instead of a second one being made.
    mgr->ShowChargingPileDetails("A");
    auto* dialog = qobject_cast<CChargingPileDetailsWidget*>(mgr->GetChargingPileDetails());
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("A"), dialog->GetPileName());
    mgr->ShowChargingPileDetails("B");
    EXPECT_EQ(dialog, mgr->GetChargingPileDetails());
    EXPECT_EQ(QStringLiteral("B"), dialog->GetPileName());
    EXPECT_EQ(3, dialog->Frame()->GetTitleState());
    // The frame's close button only hides it.
    QTest::mouseClick(dialog->Frame()->findChild<QPushButton*>(QStringLiteral("m_pBtnClose")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog, mgr->GetChargingPileDetails());
}

// ---- the row card --------------------------------------------------------------------------

class ChargingPileUnfoldWidget : public PileFixture
{
};

TEST_F(ChargingPileUnfoldWidget, ButtonsLeadToTheRightDetails)
{
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
    std::vector<int> robots;
    mgr->SetDeviceDetailsDialog([](QWidget* parent) { return new QDialog(parent); },
                                [&robots](QWidget*, int id) { robots.push_back(id); });
    if (QWidget* old = mgr->GetChargingPileDetails())
        delete old;
    CChargingPileDetailsWidget::Register(mgr);
    SetPiles({{"A", 1, 1, 2, 1, 0}});
    mgr->SetPosition(QPoint(40, 40));

    // A card for pile A with no robot: the button leads to the pile's details and the cancel
    // button stays hidden.
    CChargingPileUnfoldWidget card(QStringLiteral("A"));
    card.show();
    auto* more = card.findChild<QPushButton*>(QStringLiteral("m_pBtnMoreDetails"));
    auto* cancel = card.findChild<QPushButton*>(QStringLiteral("m_pBtnCancelCharger"));
    EXPECT_EQ(QStringLiteral("More Details"), more->text());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_EQ(329, card.maximumWidth());
    QTest::mouseClick(more, Qt::LeftButton);
    auto* details = qobject_cast<CChargingPileDetailsWidget*>(mgr->GetChargingPileDetails());
    ASSERT_NE(nullptr, details);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(QStringLiteral("A"), details->GetPileName());
    // The dialog keeps its last place.
    EXPECT_TRUE(mgr->GetPosition().isNull());
    EXPECT_TRUE(robots.empty());

    // With a robot, the same button becomes "Device Details" and calls the device callback with
    // the robot's id. It also hides the open pile dialog.
    card.SetRobotId(12);
    EXPECT_EQ(QStringLiteral("Device Details"), more->text());
    EXPECT_FALSE(cancel->isHidden());
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(std::vector<int>{12}, robots);
    EXPECT_FALSE(details->isVisible());

    card.SetCurrentPosition(-4, 17);
    EXPECT_EQ(QStringLiteral("-4,17"), card.findChild<QLabel*>("m_pLabelCurrentPositionValue")->text());
    // The device callbacks are cleared and the device dialog is deleted, so later tests do not
    // call into this test's captured vector.
    mgr->SetDeviceDetailsDialog(nullptr, nullptr);
    if (QWidget* robotDialog = mgr->GetDeviceDetails())
        delete robotDialog;
}

} // namespace
