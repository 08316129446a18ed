/*
 * Tests a two-part coordinate input made of an X line edit and a Y line edit joined by a comma
 * label. Each test builds a fresh fixture that finds the parts by object name. The tests cover how
 * texts are split into the parts and joined back, when the input counts as null, which signals
 * typing and setText send, what the per-part validation refuses, how Enter moves from X to Y
 * before reporting, how skins and style sheets reach the parts, and where SetEditSize places them.
 */
#include "toolkit/Input/CoordinateEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace QarvelGUIToolKit;

namespace {

struct EditFixture
{
    // Declared first, because the pointers below are initialised in declaration order and look
    // inside this widget.
    CoordinateEdit edit{nullptr};
    QLineEdit* x = edit.findChild<QLineEdit*>(QStringLiteral("m_pCoordinateX"));
    QLineEdit* y = edit.findChild<QLineEdit*>(QStringLiteral("m_pCoordinateY"));
    QLabel* comma = edit.findChild<QLabel*>(QStringLiteral("m_pLbComma"));

    // Key clicks need a shown, active window; without it focus and typing tests fail.
    void ShowActive()
    {
        edit.show();
        QApplication::setActiveWindow(&edit);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&edit));
    }
};

} // namespace

TEST(CoordinateEdit, PartsCarryTheirObjectNames)
{
    EditFixture f;
    ASSERT_NE(f.x, nullptr);
    ASSERT_NE(f.y, nullptr);
    ASSERT_NE(f.comma, nullptr);
    EXPECT_EQ(f.comma->text(), QStringLiteral(","));
    EXPECT_EQ(f.comma->width(), 10);
    EXPECT_EQ(f.x->maxLength(), 10);
    EXPECT_EQ(f.x->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(f.edit.testAttribute(Qt::WA_StyledBackground));
    EXPECT_EQ(f.edit.contentsMargins(), QMargins(1, 1, 1, 1));
}

TEST(CoordinateEdit, TextsSplitAndJoin)
{
    const struct
    {
        QString given;
        bool placeholder;
        // Expected part texts, placeholder hints, joined text, null state and parsed coordinates
        // for each given text.
        QString x, y, xHint, yHint, joined;
        bool isNull;
        int cx, cy;
    } rows[] = {
        {"12,34", false, "12", "34", "", "", "12,34", false, 12, 34},
        {"12,34", true, "", "", "12", "34", ",", true, 0, 0},
        {"5", false, "5", "", "", "", "5,", true, 5, 0},
        {",7", false, "", "7", "", "", ",7", true, 0, 7},
        {"-8,9,10", false, "-8", "9", "", "", "-8,9", false, -8, 9},
        {"", false, "", "", "", "", ",", true, 0, 0},
    };
    for (const auto& row : rows) {
        EditFixture f;
        f.edit.setText(row.given, row.placeholder);
        const QString name = row.given + (row.placeholder ? " as placeholder" : "");
        EXPECT_EQ(f.x->text(), row.x) << name.toStdString();
        EXPECT_EQ(f.y->text(), row.y) << name.toStdString();
        EXPECT_EQ(f.x->placeholderText(), row.xHint) << name.toStdString();
        EXPECT_EQ(f.y->placeholderText(), row.yHint) << name.toStdString();
        EXPECT_EQ(f.edit.text(), row.joined) << name.toStdString();
        EXPECT_EQ(f.edit.IsNull(), row.isNull) << name.toStdString();
        // Preset to -1 to show GetCoordinate writes both values, writing 0 for an empty part.
        int cx = -1;
        int cy = -1;
        f.edit.GetCoordinate(cx, cy);
        EXPECT_EQ(cx, row.cx) << name.toStdString();
        EXPECT_EQ(cy, row.cy) << name.toStdString();
    }
}

TEST(CoordinateEdit, BlankPartIsNull)
{
    EditFixture f;
    // A part holding only a space counts as blank, which makes the input null.
    f.edit.setText(QStringLiteral(" ,3"));
    EXPECT_TRUE(f.edit.IsNull());
}

TEST(CoordinateEdit, TypingReportsTheWholeText)
{
    EditFixture f;
    f.ShowActive();
    QSignalSpy changed(&f.edit, &CoordinateEdit::textchanged);
    QSignalSpy edited(&f.edit, &CoordinateEdit::textedited);
    // Typing one character sends textedited once, carrying the joined text "3," rather than only
    // the part.
    QTest::keyClicks(f.x, QStringLiteral("3"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("3,"));
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("3,"));
    QTest::keyClicks(f.y, QStringLiteral("-4"));
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("3,-4"));
    // A program's setText changes without editing.
    const int editedBefore = edited.count();
    // setText sends textchanged only.
    f.edit.setText(QStringLiteral("1,2"));
    EXPECT_EQ(edited.count(), editedBefore);
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("1,2"));
}

TEST(CoordinateEdit, PartsRefuseWhatIsNoCoordinate)
{
    const struct
    {
        const char* typed;
        const char* shown;
        bool acceptable;
    } rows[] = {
        {"123", "123", true},
        {"-100000000", "-100000000", true},
        {"100000000", "100000000", true},
        {"12ab3", "123", true},                  // letters refused
        {"1000000000", "100000000", true},       // a tenth digit beyond the range refused
        {"100000001", "100000001", false},       // in length, but no acceptable value
        {"-1000000000", "-100000000", true},     // an eleventh character refused
        {"1.5", "15", true},
    };
    for (const auto& row : rows) {
        EditFixture f;
        f.ShowActive();
        QTest::keyClicks(f.x, QString::fromLatin1(row.typed));
        EXPECT_EQ(f.x->text(), QString::fromLatin1(row.shown)) << row.typed;
        EXPECT_EQ(f.x->hasAcceptableInput(), row.acceptable) << row.typed;
    }
}

TEST(CoordinateEdit, EnterMovesOnThenReports)
{
    EditFixture f;
    f.ShowActive();
    f.edit.setText(QStringLiteral("10,20"));
    QSignalSpy enter(&f.edit, &CoordinateEdit::SignalEnterPress);
    f.x->setFocus();
    // Return in X moves focus to Y and selects its text without sending SignalEnterPress; only
    // Enter in Y sends it.
    QTest::keyClick(f.x, Qt::Key_Return);
    EXPECT_TRUE(f.y->hasFocus());
    EXPECT_EQ(f.y->selectedText(), QStringLiteral("20"));
    EXPECT_EQ(enter.count(), 0);
    QTest::keyClick(f.y, Qt::Key_Enter);
    EXPECT_EQ(enter.count(), 1);
    // Typing over the selection replaces the old value.
    QTest::keyClicks(f.y, QStringLiteral("7"));
    EXPECT_EQ(f.edit.text(), QStringLiteral("10,7"));
}

TEST(CoordinateEdit, SkinAndStyleSheetsReachTheParts)
{
    EditFixture f;
    // Skin 1 leaves all three parts without a style sheet; skin 0 gives all three the same dark
    // sheet.
    f.edit.SetSkinShow(1);
    EXPECT_TRUE(f.x->styleSheet().isEmpty());
    EXPECT_TRUE(f.comma->styleSheet().isEmpty());
    f.edit.SetSkinShow(0);
    const QString dark = QStringLiteral("color: rgb(211,217,229);background-color: rgb(27,32,43);border:none;");
    EXPECT_EQ(f.x->styleSheet(), dark);
    EXPECT_EQ(f.y->styleSheet(), dark);
    EXPECT_EQ(f.comma->styleSheet(), dark);
    // setStyleSheet on the edit reaches only the two line edits; the comma keeps the dark sheet.
    f.edit.setStyleSheet(QStringLiteral("color: red;"));
    EXPECT_EQ(f.x->styleSheet(), QStringLiteral("color: red;"));
    EXPECT_EQ(f.y->styleSheet(), QStringLiteral("color: red;"));
    EXPECT_EQ(f.comma->styleSheet(), dark);
    // Read through QWidget, the edit's own style sheet stays empty, so the call above did not set
    // it on the widget itself.
    EXPECT_TRUE(static_cast<QWidget&>(f.edit).styleSheet().isEmpty());
}

TEST(CoordinateEdit, EditSizePlacesThePartsSideBySide)
{
    EditFixture f;
    // The parts sit side by side at the given height: X from 0 to 60, the 10-wide comma from 60,
    // and Y from 70.
    f.edit.SetEditSize(60, 24);
    EXPECT_EQ(f.x->geometry(), QRect(0, 0, 60, 24));
    EXPECT_EQ(f.comma->geometry(), QRect(60, 0, 10, 24));
    EXPECT_EQ(f.y->geometry(), QRect(70, 0, 60, 24));
}
