/*
 * Checks how CRankButton and CSelfDrawnButton split their width into segments, which segment a
 * mouse release selects, and which segments are drawn highlighted. RecordingStyle serves as a
 * button's style and records each push-button panel it draws. Paint renders the widget off screen
 * to collect one pass of those records. Release and hover events land at y = 10 and are decided by
 * x alone. ArialWidth repeats the text measurement that the self-drawn widths are compared
 * against.
 */
#include "toolkit/Button/SegmentedButtons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>

using namespace QarvelGUIToolKit;

namespace {

struct Segment
{
    QRect rect;
    QString text;
    bool highlighted;
};

// Records every push button the style is asked to draw.
class RecordingStyle : public QProxyStyle
{
public:
    RecordingStyle()
        : QProxyStyle(QStringLiteral("Fusion"))
    {
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_PushButton) {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            // A segment counts as lit only when both MouseOver and HasFocus are set; either alone
            // is not highlighted.
            const bool lit = (button->state & State_MouseOver) && (button->state & State_HasFocus);
            drawn.append({button->rect, button->text, lit});
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QList<Segment> drawn;
};

// Rendering paints synchronously, so on return drawn holds exactly this pass's segments in drawing
// order.
QList<Segment> Paint(QWidget& widget, RecordingStyle& style)
{
    style.drawn.clear();
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    return style.drawn;
}

QList<bool> Lit(const QList<Segment>& segments)
{
    QList<bool> lit;
    for (const Segment& segment : segments)
        lit << segment.highlighted;
    return lit;
}

// Buttons is NoButton because the button is already up at release; accepted, when given, reports
// whether the widget took the event.
void Release(QWidget& widget, int x, Qt::MouseButton button = Qt::LeftButton, bool* accepted = nullptr)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 10), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    if (accepted)
        *accepted = release.isAccepted();
}

// Arial at 9.75 pt; each self-drawn segment is expected to be this advance plus 10.
int ArialWidth(const QString& text)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

// Three default segments share 200 px with 6 px gaps: 3 × 62 + 2 × 6 = 198, placing them at 0, 68
// and 136; the default rank 1 lights only the first.
TEST(RankButton, EqualSegmentsUpToTheRank)
{
    RecordingStyle style;
    CRankButton button;
    button.setStyle(&style);
    button.resize(200, 30);
    QList<Segment> drawn = Paint(button, style);
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(drawn.at(0).rect, QRect(0, 0, 62, 30));
    EXPECT_EQ(drawn.at(1).rect, QRect(68, 0, 62, 30));
    EXPECT_EQ(drawn.at(2).rect, QRect(136, 0, 62, 30));
    EXPECT_EQ(drawn.at(0).text, QStringLiteral("Low"));
    EXPECT_EQ(drawn.at(1).text, QStringLiteral("Middle"));
    EXPECT_EQ(drawn.at(2).text, QStringLiteral("High"));
    EXPECT_EQ(Lit(drawn), (QList<bool>{true, false, false}));
    EXPECT_EQ(button.GetCurrentRank(), 1u);

    QSignalSpy clicked(&button, &QPushButton::clicked);
    // x = 150 falls in the third segment, so the rank becomes 3 and every segment up to it is lit.
    Release(button, 150);
    EXPECT_EQ(button.GetCurrentRank(), 3u);
    EXPECT_EQ(Lit(Paint(button, style)), (QList<bool>{true, true, true}));
    // In the gap between two segments nothing changes.
    Release(button, 64);
    EXPECT_EQ(button.GetCurrentRank(), 3u);
    // Neither release emitted clicked, though the first changed the rank.
    EXPECT_EQ(clicked.count(), 0);
}

// With four ranks each segment is 45 px: 4 × 45 + 3 × 6 = 198, so segments start 51 px apart and x
// = 160 lies in the fourth.
TEST(RankButton, FourSegmentsAndRankLimits)
{
    RecordingStyle style;
    CRankButton button;
    button.setStyle(&style);
    button.resize(200, 30);
    button.SetRankCount(4);
    button.SetRankTextList({"1", "2", "3", "4"});
    const QList<Segment> drawn = Paint(button, style);
    ASSERT_EQ(drawn.size(), 4);
    const int xs[] = {0, 51, 102, 153};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(drawn.at(i).rect, QRect(xs[i], 0, 45, 30)) << i;
    Release(button, 160);
    EXPECT_EQ(button.GetCurrentRank(), 4u);

    // Ranks outside 1..4 (0, 5, -1) leave the rank at 4; in-range values, repeated or not, are
    // taken.
    const struct { int rank; unsigned expected; } rows[] = {{0, 4}, {5, 4}, {-1, 4}, {2, 2}, {2, 2}, {4, 4}};
    for (const auto& row : rows) {
        button.SetCurrentRank(row.rank);
        EXPECT_EQ(button.GetCurrentRank(), row.expected) << row.rank;
    }
}

TEST(RankButton, RightReleaseIsPassedOn)
{
    CRankButton button;
    button.resize(200, 30);
    bool accepted = true;
    Release(button, 150, Qt::RightButton, &accepted);
    // A right-button release is left unaccepted, so Qt passes it to the parent, and the rank keeps
    // its default of 1.
    EXPECT_FALSE(accepted);
    EXPECT_EQ(button.GetCurrentRank(), 1u);
}

TEST(RankButton, HoverNamesTheSegment)
{
    CRankButton button;
    button.resize(200, 30);
    // Tracking lets moves with no button held arrive; x = 65 lies in the gap between the first two
    // segments and clears the tip.
    EXPECT_TRUE(button.hasMouseTracking());
    const struct { int x; const char* tip; } rows[] = {{10, "Low"}, {100, "Middle"}, {190, "High"}, {65, ""}};
    for (const auto& row : rows) {
        QMouseEvent move(QEvent::MouseMove, QPointF(row.x, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &move);
        EXPECT_EQ(button.toolTip(), QString::fromLatin1(row.tip)) << row.x;
    }
}

TEST(SelfDrawnButton, SegmentsFollowTheirTexts)
{
    RecordingStyle style;
    // DrawCurrent lights only the selected segment; DrawUpToCurrent, used later, lights every
    // segment up to it.
    CSelfDrawnButton button(3, nullptr, CSelfDrawnButton::DrawCurrent);
    button.setStyle(&style);
    const QStringList texts{QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month view")};
    button.SetTextList(texts);
    // Widths measured in the button's measuring font, whatever the machine substitutes.
    QList<int> widths;
    for (const QString& text : texts)
        widths << ArialWidth(text) + 10;
    // Each segment is its text width plus 10, and the total adds 6 px per segment, one more than
    // the gaps; equal minimum and maximum fix the width.
    EXPECT_EQ(button.width(), 3 * 6 + widths[0] + widths[1] + widths[2]);
    EXPECT_EQ(button.minimumWidth(), button.maximumWidth());
    button.resize(button.width(), 30);

    const QList<Segment> drawn = Paint(button, style);
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(drawn.at(0).rect, QRect(0, 0, widths[0], 30));
    EXPECT_EQ(drawn.at(1).rect, QRect(6 + widths[0], 0, widths[1], 30));
    EXPECT_EQ(drawn.at(2).rect, QRect(12 + widths[0] + widths[1], 0, widths[2], 30));
    EXPECT_EQ(drawn.at(2).text, QStringLiteral("Month view"));
    EXPECT_EQ(Lit(drawn), (QList<bool>{true, false, false}));

    QSignalSpy changed(&button, &CSelfDrawnButton::SignalCurChanged);
    // The left edge of the third segment: each earlier segment is followed by a 6 px gap.
    const int third = 12 + widths[0] + widths[1];
    Release(button, third - 2); // in the gap before the third segment
    EXPECT_EQ(button.GetCurIndex(), 0);
    Release(button, third + 1);
    EXPECT_EQ(button.GetCurIndex(), 2);
    EXPECT_EQ(button.GetCurSelText(), QStringLiteral("Month view"));
    // The change to index 2 fires once; releasing again on the same segment does not fire.
    EXPECT_EQ(changed.count(), 1);
    Release(button, third + 1);
    EXPECT_EQ(changed.count(), 1);
    bool accepted = true;
    Release(button, 2, Qt::RightButton, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(button.GetCurIndex(), 2);
    EXPECT_EQ(Lit(Paint(button, style)), (QList<bool>{false, false, true}));

    button.SetCurIndex(1);
    button.SetDrawType(CSelfDrawnButton::DrawUpToCurrent);
    EXPECT_EQ(Lit(Paint(button, style)), (QList<bool>{true, true, false}));
    button.SetDrawType(CSelfDrawnButton::DrawCurrent);
    EXPECT_EQ(Lit(Paint(button, style)), (QList<bool>{false, true, false}));

    // Fewer segments shown: the width shrinks, the index resets without a signal.
    const int before = changed.count();
    // Showing two of three segments recomputes the width from the first two texts and resets the
    // index without SignalCurChanged.
    button.SetCurShowCount(2);
    EXPECT_EQ(button.width(), 2 * 6 + widths[0] + widths[1]);
    EXPECT_EQ(button.GetCurIndex(), 0);
    EXPECT_EQ(changed.count(), before);
    EXPECT_EQ(Paint(button, style).size(), 2);
}

TEST(SelfDrawnButton, TextLookups)
{
    CSelfDrawnButton button;
    button.SetTextList({QStringLiteral("Only")});
    // One segment gives 6 + text width + 10; lookups at 1 or -1 return empty, as does the selected
    // text after SetCurIndex(5).
    EXPECT_EQ(button.width(), 6 + ArialWidth(QStringLiteral("Only")) + 10);
    const struct { int index; const char* text; } rows[] = {{0, "Only"}, {1, ""}, {-1, ""}};
    for (const auto& row : rows)
        EXPECT_EQ(button.GetButtonText(row.index), QString::fromLatin1(row.text)) << row.index;
    button.SetCurIndex(5);
    EXPECT_TRUE(button.GetCurSelText().isEmpty());
}

TEST(SelfDrawnButton, MoreSegmentsThanTextsStaysSound)
{
    RecordingStyle style;
    CSelfDrawnButton button(3);
    button.setStyle(&style);
    button.SetTextList({QStringLiteral("A")});
    button.resize(button.width(), 30);
    const QList<Segment> drawn = Paint(button, style);
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(drawn.at(1).text, QString());
    // Segments without text still get the 10 px padding as their width and an empty label.
    EXPECT_EQ(drawn.at(1).rect.width(), 10);
    // Growing the shown count beyond the known widths only resets the index.
    button.SetCurIndex(2);
    const int width = button.width();
    // The width stays that of three segments, yet five panels are drawn afterwards.
    button.SetCurShowCount(5);
    EXPECT_EQ(button.GetCurIndex(), 0);
    EXPECT_EQ(button.width(), width);
    EXPECT_EQ(Paint(button, style).size(), 5);
}
