/*
 * Checks how CFlowLayout places items left to right and wraps them into rows. The layout is built
 * with a margin, a horizontal gap and a vertical gap, optionally after a parent widget, and gaps
 * of -1 are taken from the style. Each test puts fixed-size cards into a host, calls
 * heightForWidth or setGeometry, and reads the positions back. Further tests cover the empty
 * layout, out-of-range indexes, takeAt's handing over of items, and what the destructor deletes.
 */
#include "toolkit/Layout/FlowLayout.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSpacerItem>
#include <QStyle>
#include <QWidget>

using namespace QarvelGUIToolKit;

namespace {

// A fixed size makes the card's minimum, hint and maximum all equal, so the layout can only place
// it and never stretch it. The host owns the card.
QWidget* Card(QWidget* host, int width, int height)
{
    auto* card = new QWidget(host);
    card->setFixedSize(width, height);
    return card;
}

} // namespace

// In every row below, the margin is 0 and both gaps are 10.
TEST(FlowLayout, WrapsWhenAnItemWouldReachTheLastColumn)
{
    const struct
    {
        const char* name;
        int width;
        QList<QSize> items;
        QList<QPoint> places;
        int height;
    } rows[] = {
        {"one row", 321, {{100, 30}, {100, 30}, {100, 30}}, {{0, 0}, {110, 0}, {220, 0}}, 30},
        // The third would end on column 319, the last one: it wraps.
        {"ends on the last column", 320, {{100, 30}, {100, 30}, {100, 30}}, {{0, 0}, {110, 0}, {0, 40}}, 70},
        {"too wide stands alone", 150, {{50, 20}, {400, 20}, {50, 20}}, {{0, 0}, {0, 30}, {0, 60}}, 80},
        {"first item never wraps", 100, {{400, 20}, {10, 20}}, {{0, 0}, {0, 30}}, 50},
        {"tallest sets the row", 250, {{100, 30}, {100, 50}, {100, 20}}, {{0, 0}, {110, 0}, {0, 60}}, 80},
    };
    // Example of wrapping at width 250 with "tallest sets the row": the third card would span 220
    // to 319, which passes the width, so it wraps. The first row is 50 tall, so the next row
    // starts at y = 50 + 10 = 60, and the total height is 60 + 20 = 80.
    for (const auto& row : rows) {
        QWidget host;
        auto* layout = new CFlowLayout(&host, 0, 10, 10);
        QList<QWidget*> cards;
        for (const QSize& size : row.items) {
            cards << Card(&host, size.width(), size.height());
            layout->addWidget(cards.last());
        }
        // heightForWidth is checked before setGeometry, and both must follow the same wrapping
        // rule. The 500-pixel height leaves room for every row.
        EXPECT_EQ(layout->heightForWidth(row.width), row.height) << row.name;
        layout->setGeometry(QRect(0, 0, row.width, 500));
        for (int i = 0; i < cards.size(); ++i)
            EXPECT_EQ(cards.at(i)->pos(), row.places.at(i)) << row.name << " item " << i;
    }
}

// With a margin of 5, card a lands at (5, 5). Card b wraps to y = 5 + 30 + 10 = 45.
TEST(FlowLayout, MarginsShiftTheRows)
{
    QWidget host;
    auto* layout = new CFlowLayout(&host, 5, 10, 10);
    QWidget* a = Card(&host, 100, 30);
    QWidget* b = Card(&host, 100, 30);
    layout->addWidget(a);
    layout->addWidget(b);
    // Effective width 210 - 10 = 200: b would end on its last column and wraps.
    EXPECT_EQ(layout->heightForWidth(210), 5 + 30 + 10 + 30 + 5);
    layout->setGeometry(QRect(0, 0, 210, 200));
    EXPECT_EQ(a->pos(), QPoint(5, 5));
    EXPECT_EQ(b->pos(), QPoint(5, 45));
    // The minimum is the largest card plus the margins on both sides: 100 + 2 × 5 by 30 + 2 × 5.
    // The layout asks for no extra room in either direction.
    EXPECT_EQ(layout->minimumSize(), QSize(110, 40));
    EXPECT_EQ(layout->sizeHint(), layout->minimumSize());
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
}

// An empty layout needs no height, and any index, negative ones included, yields null.
TEST(FlowLayout, EmptyLayoutAndIndexes)
{
    CFlowLayout layout(0, 1, 10);
    EXPECT_EQ(layout.heightForWidth(300), 0);
    EXPECT_EQ(layout.itemAt(0), nullptr);
    EXPECT_EQ(layout.takeAt(0), nullptr);
    EXPECT_EQ(layout.itemAt(-1), nullptr);
    EXPECT_EQ(layout.horizontalSpacing(), 1);
    EXPECT_EQ(layout.verticalSpacing(), 10);
    // No parent: automatic spacing has nobody to ask.
    CFlowLayout automatic;
    EXPECT_EQ(automatic.horizontalSpacing(), -1);
}

// takeAt removes the item and gives it to the caller, who deletes it. Card a survives because the
// host owns it. The remaining item moves down to index 0, so index 1 is now out of range.
TEST(FlowLayout, TakeAtHandsTheItemOver)
{
    QWidget host;
    auto* layout = new CFlowLayout(&host, 0, 10, 10);
    QWidget* a = Card(&host, 10, 10);
    QWidget* b = Card(&host, 20, 10);
    layout->addWidget(a);
    layout->addWidget(b);
    ASSERT_EQ(layout->count(), 2);
    QLayoutItem* taken = layout->takeAt(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->widget(), a);
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(layout->itemAt(0)->widget(), b);
    delete taken;
    EXPECT_EQ(layout->takeAt(1), nullptr);
}

// A gap of -1 means the style decides. horizontalSpacing() reports the raw metric, which may be
// -1, while placement falls back to the push-button spacing.
TEST(FlowLayout, AutomaticGapsComeFromTheStyle)
{
    QWidget host;
    auto* layout = new CFlowLayout(&host, 0, -1, -1);
    QWidget* a = Card(&host, 50, 20);
    QWidget* b = Card(&host, 50, 20);
    layout->addWidget(a);
    layout->addWidget(b);
    // The layout metric when the style has one, else the spacing between two push buttons.
    const int metric = host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host);
    const int gap = metric >= 0 ? metric
                                : host.style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    layout->setGeometry(QRect(0, 0, 500, 100));
    EXPECT_EQ(b->pos(), QPoint(50 + gap, 0));
    EXPECT_EQ(layout->horizontalSpacing(), metric);
    // A spacer has no style to ask: it gets no gap.
    auto* spacerLayout = new CFlowLayout(0, -1, -1);
    spacerLayout->addItem(new QSpacerItem(30, 10));
    QWidget other;
    auto* c = Card(&other, 40, 10);
    spacerLayout->addWidget(c);
    spacerLayout->setGeometry(QRect(0, 0, 500, 100));
    EXPECT_EQ(c->x(), 30);
    delete spacerLayout;
}

// Deleting the layout deletes its layout items and clears the host's layout pointer. The card
// stays alive because its parent is the host.
TEST(FlowLayout, DestructorDeletesItsItems)
{
    QWidget host;
    auto* layout = new CFlowLayout(&host, 0, 1, 1);
    QPointer<QWidget> card = Card(&host, 10, 10);
    layout->addWidget(card);
    auto* spacer = new QSpacerItem(5, 5);
    layout->addItem(spacer);
    delete layout;
    // The items go (a spacer is the item itself); the widgets stay with their parent.
    EXPECT_FALSE(card.isNull());
    EXPECT_EQ(host.layout(), nullptr);
}
