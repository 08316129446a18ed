/*
 * Drives CFancyTitle with mouse events sent straight to the bar of a frameless 300 x 200 window at
 * (100, 100), then checks where the window ends up. The cases are a plain drag, a drag clamped to
 * the available area, a rubber-band drag that moves the window only on release, and double-click
 * maximise and full screen through CWidgetMaximizeManager. Drag sends a press and one move but no
 * release, so each test calls Release itself. Further tests check that the bar's parentless
 * outline dies with it, that CTitleWidget shows its icon only for a real pixmap, and where
 * CTitleLabel draws a short centred title.
 */
#include "toolkit/Title/FancyTitle.h"
#include "toolkit/Title/TitleLabel.h"
#include "toolkit/Title/TitleWidget.h"
#include "toolkit/Window/MoveRubberBand.h"
#include "toolkit/Window/WidgetMaximizeManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace QarvelGUIToolKit;

namespace {

// A top-level window with a 300 x 30 bar at its top.
struct WindowWithBar
{
    // Frameless, so pos() is the widget's own corner and the expected points need no frame offset.
    QWidget window{nullptr, Qt::FramelessWindowHint};
    // Owned by the window and deleted with it.
    CFancyTitle* bar = new CFancyTitle(&window);

    WindowWithBar()
    {
        window.setGeometry(100, 100, 300, 200);
        bar->setGeometry(0, 0, 300, 30);
        window.show();
    }

    void Drag(Qt::MouseButton button, const QPoint& from, const QPoint& to)
    {
        // The press carries the bar-local point and the global point; the bar works from global
        // positions.
        const QPoint local = bar->mapFromGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, local, from, button, button, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        // A move has no causing button, so NoButton goes in `button` and the held button in the
        // buttons mask.
        QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(to), to, Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }

    void Release(const QPoint& at)
    {
        // The release always reports the left button, also after a right-button drag.
        QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(at), at, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    }

    CMoveRubberBand* Band() const
    {
        // The outline is a top-level widget, not a child of the bar, so it is looked for among
        // top-level widgets; only a visible one counts.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* band = qobject_cast<CMoveRubberBand*>(widget); band && band->isVisible())
                return band;
        }
        return nullptr;
    }
};

} // namespace

TEST(FancyTitle, LeftDragMovesTheWindowRightDragDoesNot)
{
    WindowWithBar fixture;
    const QPoint start = fixture.bar->mapToGlobal(QPoint(50, 10));
    fixture.Drag(Qt::RightButton, start, start + QPoint(40, 30));
    fixture.Release(start + QPoint(40, 30));
    // The right-button drag leaves the window where it was.
    EXPECT_EQ(fixture.window.pos(), QPoint(100, 100));

    fixture.Drag(Qt::LeftButton, start, start + QPoint(40, 30));
    // A left drag by (40, 30) moves the window to 100 + 40, 100 + 30 already on the move, before
    // any release.
    EXPECT_EQ(fixture.window.pos(), QPoint(140, 130));
    fixture.Release(start + QPoint(40, 30));
}

TEST(FancyTitle, DragKeepsThePointerPartOnTheAvailableArea)
{
    WindowWithBar fixture;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint start = fixture.bar->mapToGlobal(QPoint(50, 10));
    fixture.Drag(Qt::LeftButton, start, area.bottomRight() + QPoint(500, 500));
    // The pointer is sent 500 px past the area's corner, but the window stops so that the grab
    // point (50, 10) sits on the area's last pixel: pos = bottomRight - (50, 10).
    EXPECT_EQ(fixture.window.pos(), area.bottomRight() - QPoint(50, 10));
    fixture.Release(area.bottomRight());
}

TEST(FancyTitle, RubberMoveDragsTheOutlineAndMovesOnRelease)
{
    WindowWithBar fixture;
    fixture.bar->SetApplyRubberMove(true);
    const QPoint start = fixture.bar->mapToGlobal(QPoint(50, 10));
    fixture.Drag(Qt::LeftButton, start, start + QPoint(60, 20));
    // With rubber move the window stays put while dragging; only the outline moves.
    EXPECT_EQ(fixture.window.pos(), QPoint(100, 100));
    CMoveRubberBand* band = fixture.Band();
    ASSERT_NE(band, nullptr);
    // The outline sits at 100 + 60, 100 + 20, the same size as the window.
    EXPECT_EQ(band->pos(), QPoint(160, 120));
    EXPECT_EQ(band->size(), fixture.window.size());

    fixture.Release(start + QPoint(60, 20));
    // On release the outline is hidden and the window jumps to where the outline was.
    EXPECT_FALSE(band->isVisible());
    EXPECT_EQ(fixture.window.pos(), QPoint(160, 120));
}

TEST(FancyTitle, DoubleClickTogglesOnlyWhenEnabled)
{
    WindowWithBar fixture;
    // Used only to ask for the window's state.
    CWidgetSizeFactory sizes;
    QSignalSpy changed(fixture.bar, &CFancyTitle::SignalWndSizeStatusChanged);

    QTest::mouseDClick(fixture.bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_FALSE(sizes.IsMaximized(&fixture.window));
    // Double-clicking is off by default: nothing changes and no signal is sent.
    EXPECT_EQ(changed.count(), 0);

    fixture.bar->SetOpenDoubleClickEnable(true);
    QTest::mouseDClick(fixture.bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(sizes.IsMaximized(&fixture.window));
    // At least one signal, as the change may be reported more than once.
    EXPECT_GE(changed.count(), 1);

    // Dragging a maximized window first restores it.
    const QPoint start = fixture.bar->mapToGlobal(QPoint(50, 10));
    fixture.Drag(Qt::LeftButton, start, start + QPoint(5, 5));
    EXPECT_FALSE(sizes.IsMaximized(&fixture.window));
    // The geometry is expected exactly as before maximising, with no 5 px shift from this drag.
    EXPECT_EQ(fixture.window.geometry(), QRect(100, 100, 300, 200));
    fixture.Release(start);
}

TEST(FancyTitle, FullScreenModeOfTheToolkitsManagerIsHonoured)
{
    WindowWithBar fixture;
    CWidgetSizeFactory sizes;
    fixture.bar->SetOpenDoubleClickEnable(true);
    // Set through the programs' view of the singleton, read by the toolkit's own code.
    CWidgetMaximizeManager::Instance().SetWidgetMaximizeMode(CWidgetMaximizeManager::WidgetFullScreen);
    fixture.bar->OnImitateDoubleClick();
    CWidgetMaximizeManager::Instance().SetWidgetMaximizeMode(CWidgetMaximizeManager::WidgetMaximize);
    EXPECT_TRUE(sizes.IsFullScreen(&fixture.window));
    fixture.bar->OnImitateDoubleClick();
    EXPECT_FALSE(sizes.IsFullScreen(&fixture.window));
}

TEST(FancyTitle, OutlineGoesWithItsBar)
{
    // Collects every outline, visible or not.
    const auto outlines = [] {
        QList<QPointer<CMoveRubberBand>> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* band = qobject_cast<CMoveRubberBand*>(widget))
                found << band;
        }
        return found;
    };
    // Outlines that already existed are removed from the later list, which leaves only the ones
    // this bar made.
    const QList<QPointer<CMoveRubberBand>> before = outlines();
    auto* bar = new CFancyTitle;
    QList<QPointer<CMoveRubberBand>> made = outlines();
    for (const QPointer<CMoveRubberBand>& band : before)
        made.removeAll(band);
    ASSERT_EQ(made.size(), 1) << "the bar makes one parentless outline";
    delete bar;
    // The QPointer goes null only when its object is destroyed, so this shows the outline was
    // deleted together with the bar, although it has no parent.
    EXPECT_TRUE(made.first().isNull());
}

TEST(TitleWidget, IconShowsOnlyForARealPixmap)
{
    CTitleWidget title;
    auto* icon = title.findChild<QLabel*>(QStringLiteral("pIconLabel"));
    ASSERT_NE(icon, nullptr);
    // No icon has been set yet, so the label is hidden.
    EXPECT_TRUE(icon->isHidden());
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    title.SetTitleIcon(pixmap);
    EXPECT_FALSE(icon->isHidden());
    // A null pixmap hides the label again.
    title.SetTitleIcon(QPixmap());
    EXPECT_TRUE(icon->isHidden());

    title.SetTitle(QStringLiteral("Alarm Center"));
    EXPECT_EQ(title.GetTitle(), QStringLiteral("Alarm Center"));
    auto* label = title.findChild<CTitleLabel*>(QStringLiteral("pTitleLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->toolTip(), QStringLiteral("Alarm Center"));
    // The title reaches the label as its tooltip, while QLabel::text stays empty.
    EXPECT_TRUE(label->text().isEmpty());
}

TEST(TitleLabel, ShortCentredTitleSitsUnderTheBarCentre)
{
    // Render the label twice: once where the bar's centre lies inside it, once where it
    // does not; the ink must move accordingly.
    QWidget bar;
    // The bar is 400 px wide, so its centre is at x = 200.
    bar.resize(400, 30);
    auto* label = new CTitleLabel(&bar);
    label->setAlignment(Qt::AlignCenter);
    label->SetTitleText(QStringLiteral("Hi"));

    // Returns the leftmost column holding any non-transparent pixel, or -1 if nothing is drawn.
    // Columns are scanned in the outer loop, so the first hit is the leftmost.
    auto inkLeft = [&](const QRect& geometry) {
        label->setGeometry(geometry);
        QImage image(label->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Only the label and its children are drawn onto the transparent image, without the
        // parent's background.
        label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 0)
                    return x;
        return -1;
    };

    const int halfText = label->fontMetrics().horizontalAdvance(QStringLiteral("Hi")) / 2;
    const int reaching = inkLeft(QRect(0, 0, 300, 30));
    // A 300 px label at x = 0 contains the bar's centre, so the text is expected to start half its
    // width left of 200, within 3 px.
    EXPECT_NEAR(reaching, 200 - halfText, 3) << "drawn under the bar's centre";
    const int shortLabel = inkLeft(QRect(0, 0, 150, 30));
    // A 150 px label ends before x = 200, so the text is expected near the label's right edge,
    // within its own width plus 6 px.
    EXPECT_GT(shortLabel, 150 - 2 * halfText - 6) << "right-aligned in the label";
}
