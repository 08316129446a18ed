/*
 * Tests the toolkit core's free helpers. They cover clamping and placement on the primary screen,
 * looking up windows along the parent chain, rounded region masks, program-folder paths and
 * dropped files, pixmap loading, copying and check counting in item models, and the translation
 * table. Screen expectations are computed from the primary screen's own geometry, so they hold on
 * any display size.
 */
#include "toolkit/Core/MapTranslation.h"
#include "toolkit/Core/ModelUtil.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/PixmapUtil.h"
#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Core/WindowUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUrl>

using namespace QarvelGUIToolKit;

TEST(ScreenUtil, AvailablePointIsKeptOrClamped)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A point inside the area is returned unchanged. Points outside are clamped to the nearest
    // edge: right() is the last column, not one past it, and (-30, -40) goes to topLeft.
    EXPECT_EQ(GetAvailablePoint(area.center()), area.center());
    EXPECT_EQ(GetAvailablePoint(QPoint(area.right() + 50, area.center().y())),
              QPoint(area.right(), area.center().y()));
    EXPECT_EQ(GetAvailablePoint(QPoint(-30, -40)), area.topLeft());
}

TEST(ScreenUtil, CentreAndPopUpPlacement)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget widget;
    widget.resize(200, 100);
    MoveToScreenCenter(&widget);
    // Centring uses the whole screen, not the available area: on a 1920 x 1080 screen a 200 x 100
    // widget goes to (860, 490).
    EXPECT_EQ(widget.pos(), QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));

    // No room below the anchor: the pop-up opens above it.
    const QRect anchor(10, screen.bottom() - 20, 50, 20);
    // With only 20 px left under the anchor, the 100 px widget goes above it: top = anchor.top() -
    // 100, left kept at 10, size unchanged.
    const QRect placed = GetBorderAvailableGeometry(anchor, &widget);
    EXPECT_EQ(placed.top(), anchor.top() - 100);
    EXPECT_EQ(placed.left(), 10);
    EXPECT_EQ(placed.size(), QSize(200, 100));
}

TEST(WindowUtil, IndependentWindowSkipsTheNamedClass)
{
    QWidget top;
    auto* dialog = new QDialog(&top);
    auto* child = new QWidget(dialog);
    // Without a class name the nearest window, the dialog, is returned. With "QDialog" the dialog
    // is passed over and the top widget returned. Nothing remains above the lonely dialog, so that
    // lookup gives nullptr.
    EXPECT_EQ(GetIndependentWindow(child), dialog);
    EXPECT_EQ(GetIndependentWindow(child, "QDialog"), &top);
    QDialog lonely;
    auto* inner = new QWidget(&lonely);
    EXPECT_EQ(GetIndependentWindow(inner, "QDialog"), nullptr);
    EXPECT_EQ(GetIndependentWindow(nullptr), nullptr);
}

TEST(WindowUtil, ParentWindowPassesOverPopUps)
{
    QWidget top;
    auto* popup = new QWidget(&top, Qt::Popup);
    QObject inner(popup);
    // A plain QObject inside a pop-up still resolves, past the pop-up, to the top widget.
    EXPECT_EQ(GetParentWindow(&inner), &top);
}

TEST(WindowUtil, RoundedRegionsLoseTheirCorners)
{
    const QRect rect(0, 0, 100, 60);
    const QRegion all = RoundedRect(rect, 10);
    // With radius 10 the corner pixels (0, 0) and (99, 59) are cut away, while points on the
    // edges' middles are kept.
    EXPECT_FALSE(all.contains(QPoint(0, 0)));
    EXPECT_FALSE(all.contains(QPoint(99, 59)));
    EXPECT_TRUE(all.contains(QPoint(50, 0)));
    EXPECT_TRUE(all.contains(QPoint(0, 30)));
    const QRegion top = RoundedTopRect(rect, 10);
    EXPECT_FALSE(top.contains(QPoint(0, 0)));
    // The top-rounded region keeps the bottom-left corner. The left-rounded one keeps the
    // top-right corner, which the right-rounded one cuts.
    EXPECT_TRUE(top.contains(QPoint(0, 59)));
    EXPECT_TRUE(RoundedLeftRect(rect, 10).contains(QPoint(99, 0)));
    EXPECT_FALSE(RoundedRightRect(rect, 10).contains(QPoint(99, 0)));
}

TEST(PathUtil, ProgramFolderPaths)
{
    // The application's folder with a trailing slash; GetResources gives the same folder.
    const QString folder = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(GetTargetPath(), folder);
    EXPECT_EQ(GetResources(), folder);
    EXPECT_EQ(GetTargetPathFile("style/a.qss"), folder + "style/a.qss");
    // An absolute path comes back as it is.
    EXPECT_EQ(GetTargetPathFile("/etc/hosts"), QStringLiteral("/etc/hosts"));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.rcd"), QUrl("http://host/x"), QUrl::fromLocalFile("/tmp/b.rcd")});
    // Only local-file URLs are kept, in their order; the http URL is left out.
    EXPECT_EQ(GetDragFiles(&mime), QStringList({"/tmp/a.rcd", "/tmp/b.rcd"}));
}

TEST(PixmapUtil, MissingFileIsNotCachedAndLoadsLater)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("late.png");
    // The file does not exist yet, so the pixmap is null. Once it is written, the same path loads,
    // so the failure was not kept.
    EXPECT_TRUE(QStringCovertPixmap(path).isNull());
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    EXPECT_FALSE(QStringCovertPixmap(path).isNull());
}

TEST(ModelUtil, CopyAtRowZeroKeepsOrderAndSubtrees)
{
    QStandardItemModel source;
    for (const char* name : {"a", "b"}) {
        auto* item = new QStandardItem(name);
        item->appendRow(new QStandardItem(QString(name) + "1"));
        source.appendRow({item, new QStandardItem(QString(name) + "-col")});
    }
    QStandardItemModel target;
    target.appendRow(new QStandardItem("old"));
    // Inserting at row 0 puts the copies before the existing "old" row, keeping their order, both
    // columns and the child rows.
    CopyModelData(&source, QModelIndex(), &target, QModelIndex(), 0);
    ASSERT_EQ(target.rowCount(), 3);
    EXPECT_EQ(target.item(0)->text(), QStringLiteral("a"));
    EXPECT_EQ(target.item(0, 1)->text(), QStringLiteral("a-col"));
    EXPECT_EQ(target.item(0)->child(0)->text(), QStringLiteral("a1"));
    EXPECT_EQ(target.item(1)->text(), QStringLiteral("b"));
    EXPECT_EQ(target.item(2)->text(), QStringLiteral("old"));
}

TEST(ModelUtil, CheckCountDescendsOnlyIntoCheckedRows)
{
    QStandardItemModel model;
    auto add = [](QStandardItem* parent, const char* text, Qt::CheckState state, int tag) {
        auto* item = new QStandardItem(text);
        item->setCheckable(true);
        item->setCheckState(state);
        item->setData(tag, Qt::UserRole);
        parent->appendRow(item);
        return item;
    };
    QStandardItem* root = model.invisibleRootItem();
    QStandardItem* a = add(root, "a", Qt::Checked, 1);
    add(a, "a1", Qt::Checked, 2);
    add(a, "a2", Qt::Unchecked, 2);
    QStandardItem* b = add(root, "b", Qt::Unchecked, 1);
    add(b, "b1", Qt::Checked, 2);
    add(root, "c", Qt::PartiallyChecked, 2);

    // Checked rows are counted and descended into: a and a1. b is unchecked, so b1 is never
    // reached. c is partially checked and still counts: 3. Filtering on UserRole = 2 leaves a1 and
    // c: 2, with a still descended although its tag is 1. Role -1 matches nothing: 0.
    EXPECT_EQ(GetCheckCount(&model, QModelIndex()), 3);
    EXPECT_EQ(GetCheckCount(&model, QModelIndex(), Qt::UserRole, 2), 2);
    EXPECT_EQ(GetCheckCount(&model, QModelIndex(), -1, 2), 0);
    EXPECT_TRUE(SortIndexByRow(model.index(0, 0), model.index(1, 0)));
}

TEST(MapTranslation, ThirtyNineKeysMapToThemselvesWithoutTranslators)
{
    const auto table = GetMapTr();
    // 39 entries; with no translator installed each key maps to itself.
    EXPECT_EQ(table.size(), 39u);
    for (const auto& entry : table)
        EXPECT_EQ(entry.first, entry.second);
    EXPECT_EQ(table.count("ConveyorQueue"), 1u);
    EXPECT_EQ(table.count(":"), 1u);
}
