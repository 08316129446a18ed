/*
 * Checks that CDropShadow draws what QGraphicsDropShadowEffect draws, and how it behaves on its
 * own widget. The first test renders the same Scene twice, once with the Qt effect and once with a
 * CDropShadow, and compares the two grabs pixel by pixel for each look. The other tests count
 * blurs through the static CDropShadow::Blurs() counter, and check how the shadow follows its
 * target: geometry, stacking, visibility, reparenting and deletion. The last test covers a target
 * that gets its parent only after the shadow is cast.
 */
#include "toolkit/Dialog/DropShadow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

using namespace QarvelGUIToolKit;

namespace {

// A rounded panel with a line of text on a plain window, as the windows that cast shadows
// are built.
struct Scene
{
    // Every Scene has the same sizes: a 320 by 220 window, with the panel at (50, 40) sized 200 by
    // 120. Because of this, two grabs can be compared pixel for pixel and fixed coordinates can be
    // sampled.
    Scene()
    {
        window.resize(320, 220);
        panel = new QWidget(&window);
        panel->setObjectName(QStringLiteral("panel"));
        panel->setStyleSheet(QStringLiteral("#panel { background: rgb(246, 247, 250); border-radius: 6px; }"));
        panel->setGeometry(50, 40, 200, 120);
        auto* layout = new QVBoxLayout(panel);
        text = new QLabel(QStringLiteral("Password"), panel);
        layout->addWidget(text);
    }

    // The window is a value member and owns the panel and the label through the parent chain. The
    // two pointers are set in the constructor body and are never deleted by hand.
    QWidget window;
    QWidget* panel = nullptr;
    QLabel* text = nullptr;
};

// Returns the largest absolute difference found in any red, green or blue channel over all pixels,
// and alpha is ignored. For example, (10, 20, 30) against (12, 20, 25) gives 5. It walks a's size
// only, so the caller checks that the sizes are equal first.
int LargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

// The looks the windows use: the shadow is the one QGraphicsDropShadowEffect drew.
TEST(DropShadow, LooksAsTheGraphicsEffectDrewIt)
{
    // Each entry is an offset, a blur radius and a colour, given in that order.
    const CShadowLook looks[] = {
        {QPoint(2, 2), 10, QColor(32, 38, 51, 128)},   // the toolkit's dialogs
        {QPoint(2, 8), 20, QColor(32, 38, 51, 128)},   // the screen lock
        {QPoint(0, 0), 10, QColor(25, 44, 88, 255)},   // the login button
        {QPoint(6, 6), 20, QColor(29, 41, 67, 97)},    // a details dialog's title
        {QPoint(0, 0), 30, QColor(5, 5, 5, 47)},       // a details dialog's panel
    };
    for (const CShadowLook& look : looks) {
        // Every failure message carries the blur radius of the look under test.
        SCOPED_TRACE(look.blurRadius);
        Scene effect;
        // The effect is parented to the panel, and setGraphicsEffect then makes the panel its
        // owner.
        auto* drop = new QGraphicsDropShadowEffect(effect.panel);
        drop->setOffset(look.offset);
        drop->setBlurRadius(look.blurRadius);
        drop->setColor(look.color);
        effect.panel->setGraphicsEffect(drop);
        // Converting to RGB32 drops alpha, so both grabs compare as opaque colours.
        const QImage expected = effect.window.grab().toImage().convertToFormat(QImage::Format_RGB32);

        Scene shadow;
        // The shadow is not kept in a variable; only the grab of the window checks it.
        new CDropShadow(shadow.panel, look);
        const QImage drawn = shadow.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), expected.size());
        // Only rounding apart, where the panel's edge is blended over the shadow.
        EXPECT_LE(LargestDifference(drawn, expected), 2);
        // And there is a shadow: the window's ground is darker right below the panel than far off.
        EXPECT_LT(qGray(drawn.pixel(150, 161 + look.offset.y())), qGray(drawn.pixel(5, 215)));
    }
}

// repaint() paints at once, so the counter can be read right after each call. Text changes and
// partial repaints inside the panel must reuse the blurred image. A new size and a change to
// disabled must each cost exactly one blur.
TEST(DropShadow, BlursOncePerSizeNotAtEachRepaintInside)
{
    Scene scene;
    CDropShadow* shadow = CastDialogShadow(scene.panel);
    scene.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    // If the shadow were hidden it would never paint, and the count would stay the same for the
    // wrong reason.
    ASSERT_TRUE(shadow->isVisible());
    const quint64 blurs = CDropShadow::Blurs();
    for (int i = 0; i < 5; ++i) {
        scene.text->setText(QStringLiteral("Password %1").arg(i));
        scene.text->repaint();
        scene.panel->repaint(10, 10, 4, 16);
    }
    EXPECT_EQ(CDropShadow::Blurs(), blurs);

    scene.panel->resize(220, 130);
    scene.window.repaint();
    EXPECT_EQ(CDropShadow::Blurs(), blurs + 1);
    scene.panel->setEnabled(false);
    scene.window.repaint();
    EXPECT_EQ(CDropShadow::Blurs(), blurs + 2);
}

// Of() finds the shadow of a target and returns null for a widget that has none.
TEST(DropShadow, FollowsItsTargetAndGoesWithIt)
{
    Scene scene;
    CDropShadow* shadow = CastDialogShadow(scene.panel);
    auto* above = new QWidget(&scene.window);
    scene.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    EXPECT_EQ(CDropShadow::Of(scene.panel), shadow);
    EXPECT_EQ(CDropShadow::Of(scene.text), nullptr);
    // The shadow lets mouse events pass through, so presses beside the panel reach the widgets
    // under it.
    EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The target and its offset copy grown by the blur.
    EXPECT_EQ(shadow->geometry(), QRect(QPoint(50 - 8, 40 - 8), QSize(200 + 20, 120 + 20)));
    // Qt keeps sibling widgets in the children list in paint order. If the shadow sits just before
    // the panel, it is painted right under it and above every other sibling.
    const auto stackedRightUnder = [&] {
        const QObjectList children = scene.window.children();
        return children.indexOf(shadow) + 1 == children.indexOf(scene.panel);
    };
    EXPECT_TRUE(stackedRightUnder());

    scene.panel->move(60, 30);
    EXPECT_EQ(shadow->geometry().topLeft(), QPoint(60 - 8, 30 - 8));
    // Raising, lowering and stackUnder each reorder the panel, and the shadow must move with it
    // every time.
    scene.panel->raise();
    EXPECT_TRUE(stackedRightUnder());
    scene.panel->lower();
    EXPECT_TRUE(stackedRightUnder());
    scene.panel->stackUnder(above);
    EXPECT_TRUE(stackedRightUnder());

    scene.panel->hide();
    EXPECT_FALSE(shadow->isVisible());
    scene.panel->show();
    EXPECT_TRUE(shadow->isVisible());
    // SetCast(false) keeps the shadow hidden even when its window is hidden and shown again.
    // SetCast(true) shows it again.
    shadow->SetCast(false);
    EXPECT_FALSE(shadow->isVisible());
    scene.window.hide();
    scene.window.show();
    EXPECT_FALSE(shadow->isVisible());
    shadow->SetCast(true);
    EXPECT_TRUE(shadow->isVisible());

    // Reparenting the panel carries its shadow to the new parent, and Of() still finds it there.
    QWidget other;
    scene.panel->setParent(&other);
    EXPECT_EQ(shadow->parentWidget(), &other);
    EXPECT_EQ(CDropShadow::Of(scene.panel), shadow);

    // The QPointer turns null when the shadow is deleted, which proves that deleting the panel
    // takes its shadow with it.
    QPointer<CDropShadow> gone = shadow;
    delete scene.panel;
    EXPECT_TRUE(gone.isNull());
}

// A target without a parent casts nothing until it has one.
TEST(DropShadow, WaitsForTheTargetsParent)
{
    auto* panel = new QWidget;
    CDropShadow* shadow = CastDialogShadow(panel);
    // With no parent yet, the shadow is neither parented nor visible. Once the panel is placed in
    // a shown window, the shadow adopts that window as a child widget and not as a top-level
    // window.
    EXPECT_EQ(shadow->parentWidget(), nullptr);
    EXPECT_FALSE(shadow->isVisible());
    QWidget window;
    panel->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(shadow->parentWidget(), &window);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_FALSE(shadow->isWindow());
}
