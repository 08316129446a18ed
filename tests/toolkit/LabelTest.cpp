/*
 * Exercises CLabel, which shows its text followed by a punctuation string and mirrors the combined
 * text in its tooltip, and CPaintableLabel, a drawing surface. An enabled CLabel must emit its
 * pointer signals and swallow tooltip events. A disabled one must emit nothing but show the
 * combined text as its tooltip. The Canvas helper renders the paintable label into fresh images to
 * count pure red pixels, and it drives the label with synthetic press, move and release sequences.
 */
#include "Label/Label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace QarvelGUIToolKit;

TEST(Label, TextAndPunctuationShowTogether)
{
    CLabel label(QStringLiteral("Speed"));
    EXPECT_EQ(label.text(), QStringLiteral("Speed"));
    // The tooltip stays empty until punctuation is set; from then on it equals the shown text.
    EXPECT_TRUE(label.toolTip().isEmpty());
    label.SetPunctuation(QStringLiteral(":"));
    EXPECT_EQ(label.text(), QStringLiteral("Speed:"));
    EXPECT_EQ(label.toolTip(), QStringLiteral("Speed:"));
    // SetText replaces only the bare text and keeps the punctuation, so "Battery" is shown as
    // "Battery:" while GetText still returns "Battery".
    label.SetText(QStringLiteral("Battery"));
    EXPECT_EQ(label.text(), QStringLiteral("Battery:"));
    EXPECT_EQ(label.toolTip(), QStringLiteral("Battery:"));
    EXPECT_EQ(label.GetText(), QStringLiteral("Battery"));
    EXPECT_EQ(label.GetPunctuation(), QStringLiteral(":"));
    // The same through the properties the forms set.
    label.setProperty("strText", QStringLiteral("Load"));
    label.setProperty("strPunctuation", QStringLiteral(" -"));
    EXPECT_EQ(label.text(), QStringLiteral("Load -"));
    EXPECT_EQ(label.property("strText").toString(), QStringLiteral("Load"));
}

TEST(Label, EnabledLabelReportsThePointer)
{
    CLabel label(QStringLiteral("Robot 7"));
    label.resize(80, 20);
    label.show();
    QSignalSpy clicked(&label, &CLabel::SignalMouseClicked);
    QSignalSpy doubled(&label, &CLabel::SignalDoubleClicked);
    QSignalSpy entered(&label, &CLabel::SignalMouseEnter);
    QSignalSpy left(&label, &CLabel::SignalMouseLeave);

    // A right-button press and release counts as a click.
    QTest::mousePress(&label, Qt::RightButton);
    QTest::mouseRelease(&label, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
    // A double click as the window system delivers it: press, release, double click, release.
    const QEvent::Type sequence[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                     QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    for (QEvent::Type type : sequence) {
        // Buttons are held on press and double click but not on the releases, as a real mouse
        // reports them.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(5, 5), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&label, &event);
    }
    // The four events add exactly one click (1 becomes 2) and one double click, so the release
    // after the double click does not count as a second click.
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(doubled.count(), 1);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&label, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);

    label.SetPunctuation(QStringLiteral(":"));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
    // sendEvent returns true because the label takes the ToolTip event, yet no tooltip appears: an
    // enabled label keeps its tooltip hidden.
    EXPECT_TRUE(QApplication::sendEvent(&label, &help));
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(Label, DisabledLabelIsSilentAndTips)
{
    CLabel label(QStringLiteral("Robot 7"));
    label.SetPunctuation(QStringLiteral(":"));
    label.resize(80, 20);
    label.show();
    // The label is disabled after it is shown, and the spies are attached afterwards.
    label.setEnabled(false);
    QSignalSpy clicked(&label, &CLabel::SignalMouseClicked);
    QSignalSpy entered(&label, &CLabel::SignalMouseEnter);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&label, &press);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&label, &enter);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(entered.count(), 0);
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&label, &help);
    // The tooltip shows text plus punctuation. It is hidden again so that later tests start with
    // no tooltip visible.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Robot 7:"));
    QToolTip::hideText();
}

namespace {

// Wraps a 100x60 paintable label that is shown so that it accepts events. Each query renders anew
// over white and matches only exact rgb(255, 0, 0).
struct Canvas
{
    CPaintableLabel label;
    Canvas()
    {
        label.resize(100, 60);
        label.show();
    }
    int RedPixels()
    {
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        label.render(&image);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        return count;
    }
    bool RedAt(int x, int y)
    {
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        label.render(&image);
        return image.pixelColor(x, y) == QColor(255, 0, 0);
    }
    // Presses at the first point, sends one move per later point, then releases at the last, so a
    // stroke passes through every listed point.
    void Drag(Qt::MouseButton button, const QList<QPoint>& points)
    {
        QTest::mousePress(&label, button, Qt::NoModifier, points.first());
        for (int i = 1; i < points.size(); ++i) {
            // A move reports the button as both the cause and the held button; otherwise it would
            // not look like a drag.
            QMouseEvent move(QEvent::MouseMove, points.at(i), button, button, Qt::NoModifier);
            QApplication::sendEvent(&label, &move);
        }
        QTest::mouseRelease(&label, button, Qt::NoModifier, points.last());
    }
};

} // namespace

TEST(PaintableLabel, LeftDragsLeaveRedStrokes)
{
    Canvas canvas;
    EXPECT_EQ(canvas.RedPixels(), 0);
    // The stroke runs from x 10 to 50 at y 10. Red at 35, between two sent points, shows the
    // points are joined by lines. No red at 51 shows the stroke stops at its end.
    canvas.Drag(Qt::LeftButton, {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}});
    EXPECT_TRUE(canvas.RedAt(10, 10));
    EXPECT_TRUE(canvas.RedAt(35, 10));
    EXPECT_TRUE(canvas.RedAt(50, 10));
    EXPECT_FALSE(canvas.RedAt(51, 10));
    // A second stroke, not joined to the first.
    canvas.Drag(Qt::LeftButton, {{10, 40}, {60, 40}});
    EXPECT_TRUE(canvas.RedAt(10, 10));
    EXPECT_TRUE(canvas.RedAt(60, 40));
    // (30, 25) lies between the two strokes, so red there would mean the second press was joined
    // to the first stroke's end.
    EXPECT_FALSE(canvas.RedAt(30, 25));

    // OnPreviewChanged is invoked by name as a slot, and afterwards no red pixel is left.
    QMetaObject::invokeMethod(&canvas.label, "OnPreviewChanged");
    EXPECT_EQ(canvas.RedPixels(), 0);
}

TEST(PaintableLabel, RightDragDrawsNothing)
{
    Canvas canvas;
    canvas.Drag(Qt::RightButton, {{10, 10}, {50, 50}, {90, 10}});
    EXPECT_EQ(canvas.RedPixels(), 0);
}

TEST(PaintableLabel, PenCursorOnlyWhileOver)
{
    Canvas canvas;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&canvas.label, &enter);
    // While the pointer is over the label it shows a bitmap cursor with its hotspot at the
    // top-left corner; Leave restores the arrow.
    EXPECT_EQ(canvas.label.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(canvas.label.cursor().hotSpot(), QPoint(0, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&canvas.label, &leave);
    EXPECT_EQ(canvas.label.cursor().shape(), Qt::ArrowCursor);
}
