// The map editor's colour picker offscreen: the painted plane, ramp slider and swatch, and the
// dialog that keeps RGB, HSV and alpha in step and checks the text size before it answers.
#include "MapPanel/ColorDialog.h"
#include "MapPanel/ColorWidgets.h"

#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using Qarvel::CColorDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace {

// Fixture whose hook answers every warning box raised during a test: it records the box's title in
// prompts and accepts it, so a test can check which warnings came, and in what order, without a
// person clicking.
class ColorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            prompts << box->GetTitle();
            box->accept();
        });
    }
    // Setting an empty AnswerHook clears the hook; the installed one captures this, so leaving it
    // in place would point later warnings at a fixture that no longer exists.
    void TearDown() override { CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook()); }

    // Titles of the warning boxes answered since the last clear, oldest first.
    QStringList prompts;
};

// Returns the box's item texts in index order; an empty box gives an empty list.
QStringList Items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Grey has no hue of its own, so the hue stays 0 while value becomes 128/255, about 0.502; setters
// clamp out-of-range input (1.7 to 1.0, -0.3 to 0.0), and the colour stays opaque at alpha 255.
TEST(ColorSquare, GreyKeepsHueZeroAndBoundsClamp)
{
    CColorSquare square;
    square.OnSetColor(QColor(128, 128, 128));
    EXPECT_EQ(0.0, square.GetHue());
    EXPECT_NEAR(128 / 255.0, square.GetValue(), 1e-3);
    square.OnSetHue(1.7);
    square.OnSetSaturation(-0.3);
    EXPECT_EQ(1.0, square.GetHue());
    EXPECT_EQ(0.0, square.GetSaturation());
    EXPECT_EQ(255, square.GetColor().alpha());
}

// For red in mode 'H' the asserts imply x runs saturation from 0 at the left edge (grey column)
// and y runs value from 0 at the top edge (black row), so the far corner (254,254) is nearly pure
// red.
TEST(ColorSquare, ModeHPlaneTopRowBlackLeftColumnGrey)
{
    CColorSquare square;
    square.OnSetColor(QColor(255, 0, 0));
    square.OnSetCheckedColor('H');
    square.BuildPlane();
    const QImage& img = square.GetPlaneImage();
    ASSERT_EQ(QSize(255, 255), img.size());
    for (int i : {0, 100, 254})
        EXPECT_EQ(qRgb(0, 0, 0), img.pixel(i, 0)) << i;
    for (int j : {0, 60, 254}) {
        const QColor c(img.pixel(0, j));
        EXPECT_EQ(c.red(), c.green()) << j;
        EXPECT_EQ(c.green(), c.blue()) << j;
    }
    // bottom right: full saturation of the held hue at value 254/255
    const QColor corner(img.pixel(254, 254));
    EXPECT_GT(corner.red(), 240);
    EXPECT_LT(corner.green(), 5);
}

// A press alone emits nothing and leaves saturation 0; a drag to (400,-30), outside the 255x255
// widget, pins the cursor to x=1, y=0, that is saturation 1 and value 0; after the release at
// (127,127) the cursor sits near 127/255, about 0.5, and two selections have been emitted across
// the drag and release.
TEST(ColorSquare, DragPinsAtEdgesAndPressAloneChangesNothing)
{
    CColorSquare square;
    square.resize(255, 255);
    square.OnSetCheckedColor('H');
    QSignalSpy selected(&square, SIGNAL(SignalColorSelected(QColor)));
    QTest::mousePress(&square, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    EXPECT_EQ(0, selected.count());
    EXPECT_EQ(0.0, square.GetSaturation());
    QMouseEvent move(QEvent::MouseMove, QPointF(400, -30), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&square, &move);
    EXPECT_EQ(1.0, square.GetCursorX());
    EXPECT_EQ(0.0, square.GetCursorY());
    EXPECT_EQ(1.0, square.GetSaturation());
    EXPECT_EQ(0.0, square.GetValue());
    QTest::mouseRelease(&square, Qt::LeftButton, Qt::NoModifier, QPoint(127, 127));
    EXPECT_EQ(2, selected.count());
    EXPECT_NEAR(0.5, square.GetCursorX(), 0.01);
}

// As asserted, setLastColor appends, so two calls on an empty slider give two colours;
// setFirstColor replaces the whole list with one; setGradient keeps the colours but respaces the
// stops evenly, so stops at 0, 0.1 and 1 come back at 0, 0.5 and 1.
TEST(GradientSlider, ColourListRules)
{
    CGradientSlider slider;
    EXPECT_FALSE(slider.firstColor().isValid());
    slider.setLastColor(Qt::red);
    slider.setLastColor(Qt::green);
    EXPECT_EQ(2, slider.colors().size());
    slider.setFirstColor(Qt::blue);
    ASSERT_EQ(1, slider.colors().size());
    slider.setLastColor(Qt::white);
    EXPECT_EQ(QColor(Qt::blue), slider.firstColor());
    EXPECT_EQ(QColor(Qt::white), slider.lastColor());

    QLinearGradient uneven;
    uneven.setColorAt(0.0, Qt::red);
    uneven.setColorAt(0.1, Qt::green);
    uneven.setColorAt(1.0, Qt::blue);
    slider.setGradient(uneven);
    const QGradientStops stops = slider.gradient().stops();
    ASSERT_EQ(3, stops.size());
    EXPECT_DOUBLE_EQ(0.5, stops[1].first);
    EXPECT_EQ(QColor(Qt::green), stops[1].second);
}

// Though fixed at 30 wide, the vertical slider is 25 wide once grab() has made it paint.
TEST(GradientSlider, VerticalIsTwentyFiveWideAfterPaint)
{
    CGradientSlider slider(Qt::Vertical);
    slider.setFixedWidth(30);
    slider.resize(30, 200);
    slider.grab();
    EXPECT_EQ(25, slider.width());
}

// The figure keeps its size whatever the widget size: the new colour is found at (20,10) and the
// current colour at (20,45), while (80,45) lies outside it. OR-ing 0xff000000 forces the pixel
// opaque, so only RGB is compared.
TEST(ColorPreview, DrawsFixedFigureInAnySize)
{
    CColorPreview preview;
    EXPECT_EQ(QSize(24, 24), preview.sizeHint());
    preview.resize(120, 120);
    preview.OnSetColor(QColor(255, 0, 0));
    preview.SetCurrentColor(QColor(0, 0, 255));
    const QImage img = preview.grab().toImage();
    EXPECT_EQ(QColor(255, 0, 0).rgb(), img.pixel(20, 10) | 0xff000000);
    EXPECT_EQ(QColor(0, 0, 255).rgb(), img.pixel(20, 45) | 0xff000000);
    EXPECT_NE(QColor(0, 0, 255).rgb(), img.pixel(80, 45) | 0xff000000);
}

TEST_F(ColorDialogTest, StartsBlackWithEmptyLists)
{
    CColorDialog dialog;
    EXPECT_EQ(qRgba(0, 0, 0, 255), dialog.GetColor().rgba());
    EXPECT_EQ(0, dialog.GetSpinRed()->value());
    EXPECT_EQ(0, dialog.GetTextFont()->count());
    EXPECT_EQ(0, dialog.GetTextSize()->count());
    EXPECT_EQ('H', dialog.GetColorSquare()->GetCheckedColor());
    EXPECT_EQ(QString("Font"), dialog.GetTitle());
}

// The expected list is built as 10 half steps from 5.5 to 10, then 11 to 20 (10), 22 to 40 by 2
// (10) and 44 to 72 by 4 (8): 10+10+10+8 = 38.
TEST_F(ColorDialogTest, SizeListIsTheThirtyEightTextsAndDoesNotPileUp)
{
    QStringList expected{"5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9", "9.5", "10"};
    for (int s = 11; s <= 20; ++s)
        expected << QString::number(s);
    for (int s = 22; s <= 40; s += 2)
        expected << QString::number(s);
    for (int s = 44; s <= 72; s += 4)
        expected << QString::number(s);
    ASSERT_EQ(38, expected.size());

    CColorDialog dialog;
    dialog.InitFontAndSizeList();
    EXPECT_EQ(expected, Items(dialog.GetTextSize()));
    const int families = dialog.GetTextFont()->count();
    // a cancelled run and a later one: the lists are filled anew, not appended
    dialog.InitFontAndSizeList();
    EXPECT_EQ(expected, Items(dialog.GetTextSize()));
    EXPECT_EQ(families, dialog.GetTextFont()->count());

    // an area edit locks the size box; the next text edit can type a size again
    dialog.ClearFontAndSize();
    // ClearFontAndSize followed by SelectTextSize(0) is the state for an area object: a single "0"
    // item that cannot be edited, and no font families.
    dialog.SelectTextSize(0);
    EXPECT_FALSE(dialog.GetTextSize()->isEditable());
    EXPECT_EQ(QStringList{"0"}, Items(dialog.GetTextSize()));
    EXPECT_EQ(0, dialog.GetTextFont()->count());
    dialog.InitFontAndSizeList();
    EXPECT_TRUE(dialog.GetTextSize()->isEditable());

    // 13.5 is not one of the 38 listed sizes, so selecting it adds a 39th item and makes it the
    // current text.
    dialog.SelectTextSize(13.5f);
    EXPECT_EQ(QString("13.5"), dialog.GetTextSize()->currentText());
    EXPECT_EQ(39, dialog.GetTextSize()->count());
    // A family that is not listed leaves no current font, index -1.
    dialog.SelectTextFont("no such family at all");
    EXPECT_EQ(-1, dialog.GetTextFont()->currentIndex());
}

// Texts from "0" to "79.5" pass; "80" and "100" are out of range; "7.", "", ".5" and "ab" are
// malformed. A pass emits the size, closes the dialog and empties both lists; a failure shows one
// "The size range 0-79" box and leaves the dialog open with its 38 sizes.
TEST_F(ColorDialogTest, SizeTextsOnOk)
{
    struct Case { QString text; bool accepted; float size; };
    const Case cases[] = {
        {"72", true, 72.0f}, {"79.5", true, 79.5f}, {"0", true, 0.0f}, {"5.5", true, 5.5f},
        {"80", false, 0}, {"100", false, 0}, {"7.", false, 0}, {"", false, 0}, {".5", false, 0}, {"ab", false, 0},
    };
    for (const Case& c : cases) {
        prompts.clear();
        // A new dialog for each case, with prompts cleared just before, keeps one case's lists and
        // warnings out of the next.
        CColorDialog dialog;
        dialog.InitFontAndSizeList();
        dialog.show();
        QSignalSpy chosen(&dialog, SIGNAL(SignalColorSelected(QColor, QString, float)));
        dialog.GetTextSize()->lineEdit()->setText(c.text);   // as typed; the validator is bypassed here
        dialog.GetConfirmBtn()->click();
        if (c.accepted) {
            ASSERT_EQ(1, chosen.count()) << c.text.toStdString();
            EXPECT_FLOAT_EQ(c.size, chosen[0][2].toFloat());
            EXPECT_TRUE(prompts.isEmpty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(0, dialog.GetTextSize()->count());
            EXPECT_EQ(0, dialog.GetTextFont()->count());
        } else {
            EXPECT_EQ(0, chosen.count()) << c.text.toStdString();
            EXPECT_EQ(QStringList{"The size range 0-79"}, prompts) << c.text.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(38, dialog.GetTextSize()->count());
        }
    }
}

// In the area-object state OK raises no warning and emits an empty family and size 0.
TEST_F(ColorDialogTest, AreaObjectOkSendsEmptyFamilyAndZero)
{
    CColorDialog dialog;
    dialog.InitFontAndSizeList();
    dialog.ClearFontAndSize();
    dialog.SelectTextSize(0);
    dialog.show();
    QSignalSpy chosen(&dialog, SIGNAL(SignalColorSelected(QColor, QString, float)));
    dialog.GetConfirmBtn()->click();
    ASSERT_EQ(1, chosen.count());
    EXPECT_EQ(QString(), chosen[0][1].toString());
    EXPECT_EQ(0.0f, chosen[0][2].toFloat());
}

// Alpha goes through a 0-100 slider and back, so precision is lost: 128 gives slider 50 (50.2),
// and 50*255/100 = 127.5 comes back as 127; 1 gives slider 0 and so alpha 0; 0 and 255 come back
// unchanged.
TEST_F(ColorDialogTest, AlphaRoundTrip)
{
    struct Case { int alphaIn; int slider; int alphaOut; };
    const Case cases[] = {{128, 50, 127}, {255, 100, 255}, {0, 0, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        CColorDialog dialog;
        dialog.OnSetColor(QColor(10, 20, 30, c.alphaIn));
        EXPECT_EQ(c.slider, dialog.GetSliderAlpha()->value()) << c.alphaIn;
        EXPECT_EQ(c.alphaOut, dialog.GetColor().alpha()) << c.alphaIn;
    }
}

// One colour fills the RGB spins and both preview colours; the red ramp runs from red 0 to 255
// with green 100 and blue 50 held, and the hue slider and the vertical strip show the same value.
TEST_F(ColorDialogTest, SetColourFillsRowsPreviewAndRamp)
{
    CColorDialog dialog;
    dialog.OnSetColor(QColor(200, 100, 50));
    EXPECT_EQ(200, dialog.GetSpinRed()->value());
    EXPECT_EQ(100, dialog.GetSpinGreen()->value());
    EXPECT_EQ(50, dialog.GetSpinBlue()->value());
    EXPECT_EQ(qRgb(200, 100, 50), dialog.GetColorPreview()->GetColor().rgba());
    EXPECT_EQ(qRgb(200, 100, 50), dialog.GetColorPreview()->GetCurrentColor().rgba());
    EXPECT_EQ(QColor(0, 100, 50), dialog.GetSliderRed()->firstColor());
    EXPECT_EQ(QColor(255, 100, 50), dialog.GetSliderRed()->lastColor());
    EXPECT_EQ(dialog.GetSliderHue()->value(), dialog.GetVerticalSlider()->value());
}

// (100,100,200) has hue 240, hence the check for more than 200; setting blue to 100 makes a grey,
// which has no hue, so both hue controls keep the old value while the colour itself becomes
// (100,100,100).
TEST_F(ColorDialogTest, GreyKeepsHue)
{
    CColorDialog dialog;
    dialog.OnSetColor(QColor(100, 100, 200));   // a blue
    const int hue = dialog.GetSliderHue()->value();
    ASSERT_GT(hue, 200);
    dialog.GetSpinBlue()->setValue(100);   // now grey
    EXPECT_EQ(hue, dialog.GetSliderHue()->value());
    EXPECT_EQ(hue, dialog.GetVerticalSlider()->value());
    EXPECT_EQ(QColor(100, 100, 100), QColor(dialog.GetColor().rgb()));
}

// From pure red, moving the strip to 120 changes only the hue, so full saturation and value give
// pure green and the green spin reads 255.
TEST_F(ColorDialogTest, HueStripDrivesTheColour)
{
    CColorDialog dialog;
    dialog.OnSetColor(QColor(255, 0, 0));
    dialog.GetVerticalSlider()->setValue(120);
    EXPECT_EQ(120, dialog.GetSliderHue()->value());
    EXPECT_EQ(QColor(0, 255, 0), QColor(dialog.GetColor().rgb()));
    EXPECT_EQ(255, dialog.GetSpinGreen()->value());
}

// The image is written under QARVEL_SCREENSHOT_DIR in map-panel, created by mkpath if it does not
// exist; the strip is 25 wide, as in the slider test.
TEST_F(ColorDialogTest, ScreenshotOfAColourBeingEdited)
{
    CColorDialog dialog;
    dialog.InitFontAndSizeList();
    dialog.SelectTextSize(12);
    dialog.OnSetColor(QColor(200, 100, 50));
    dialog.show();
    QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/map-panel");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/colour-dialog.png")));
    EXPECT_EQ(25, dialog.GetVerticalSlider()->width());
}

} // namespace
