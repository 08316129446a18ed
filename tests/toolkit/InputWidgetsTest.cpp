/*
 * Checks that the toolkit's input, header, menu and scroll widgets keep what they are given and
 * can be styled by the skin. The combo box test pins where each form of AddItem stores its text,
 * data and tip. The header test shows that CHeaderView still behaves as a QHeaderView in both
 * orientations. The skin test builds each widget under a host whose style sheet colours one class,
 * then looks for that colour in the widget's rendered pixels.
 */
#include "ComboBox/ComboBox.h"
#include "Label/Label.h"
#include "toolkit/Input/CheckBox.h"
#include "toolkit/Input/CoordinateEdit.h"
#include "toolkit/Input/HeaderView.h"
#include "toolkit/Input/Menu.h"
#include "toolkit/Input/TextEdit.h"
#include "toolkit/Scroll/ScrollArea.h"
#include "toolkit/Scroll/TableWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>

#include <functional>

using namespace QarvelGUIToolKit;

TEST(ComboBox, AddItemKeepsTextDataAndTip)
{
    CComboBox box;
    // With three arguments, the second goes to Qt::ToolTipRole and the third to the default data
    // role; the data may be an int or a string.
    box.AddItem(QStringLiteral("Robot 1"), QStringLiteral("first robot"), 101);
    box.AddItem(QStringLiteral("Robot 2"), QStringLiteral("second robot"), QStringLiteral("r2"));
    // With no data argument nothing is stored in the data role, so itemData(2) is an invalid
    // QVariant.
    box.AddItem(QStringLiteral("Robot 3"), QString());
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Robot 1"));
    EXPECT_EQ(box.itemData(0).toInt(), 101);
    EXPECT_EQ(box.itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("first robot"));
    EXPECT_EQ(box.itemData(1).toString(), QStringLiteral("r2"));
    EXPECT_EQ(box.itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("second robot"));
    EXPECT_FALSE(box.itemData(2).isValid());
    EXPECT_EQ(box.itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("first robot"));
}

TEST(HeaderView, BehavesAsAQtHeader)
{
    QStandardItemModel model(3, 4);
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        CHeaderView header(orientation);
        header.setModel(&model);
        EXPECT_EQ(header.orientation(), orientation);
        // The section count follows the model, so the 3x4 model gives 4 sections across and 3
        // down.
        EXPECT_EQ(header.count(), orientation == Qt::Horizontal ? 4 : 3);
        header.resizeSection(1, 77);
        EXPECT_EQ(header.sectionSize(1), 77);
    }
}

TEST(SmallWidgets, ConstructorsKeepTheirTexts)
{
    CCheckBox check(QStringLiteral("Auto"));
    EXPECT_EQ(check.text(), QStringLiteral("Auto"));
    CMenu menu(QStringLiteral("Lists"));
    EXPECT_EQ(menu.title(), QStringLiteral("Lists"));
    // A menu built without a title has an empty one.
    CMenu bare;
    EXPECT_TRUE(bare.title().isEmpty());
}

// The skin selects the toolkit's widgets by "QarvelGUIToolKit--Class" selectors.
TEST(SmallWidgets, SkinSelectorsReachEachKind)
{
    const struct
    {
        const char* className;
        // Each maker takes the parent so that the widget becomes a child of the host and the
        // host's style sheet cascades to it.
        std::function<QWidget*(QWidget*)> make;
    } rows[] = {
        {"CLabel", [](QWidget* p) { return new CLabel(QStringLiteral("name"), p); }},
        {"CCheckBox", [](QWidget* p) { return new CCheckBox(QStringLiteral("box"), p); }},
        {"CComboBox", [](QWidget* p) { return new CComboBox(p); }},
        {"CTextEdit", [](QWidget* p) { return new CTextEdit(p); }},
        {"CTableWidget", [](QWidget* p) { return new CTableWidget(p); }},
        {"CoordinateEdit", [](QWidget* p) { return new CoordinateEdit(p); }},
        {"CScrollArea", [](QWidget* p) { return new CScrollArea(p); }},
        {"CMenu", [](QWidget* p) { return new CMenu(p); }},
    };
    for (const auto& row : rows) {
        QWidget host;
        // Qt style sheets write a namespace's "::" as "--", so "QarvelGUIToolKit--CLabel" selects
        // QarvelGUIToolKit::CLabel. The class name check below confirms that each widget reports
        // the name the selector relies on.
        host.setStyleSheet(QStringLiteral("QarvelGUIToolKit--%1 { background-color: rgb(200, 10, 30); }")
                               .arg(QString::fromLatin1(row.className)));
        QWidget* widget = row.make(&host);
        EXPECT_EQ(QString::fromLatin1(widget->metaObject()->className()),
                  QStringLiteral("QarvelGUIToolKit::") + QString::fromLatin1(row.className));
        // An explicit size gives render a non-empty area to paint.
        widget->setGeometry(0, 0, 120, 60);
        host.resize(120, 60);
        // Polishing applies the sheet before rendering. Without it the background rule may not
        // have been applied yet and no red would show.
        host.ensurePolished();
        widget->ensurePolished();
        QImage image(widget->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // The image starts white, so a pixel of exactly rgb(200, 10, 30) can only come from the
        // sheet's background, which DrawWindowBackground paints.
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // Somewhere the selector's background shows.
        bool found = false;
        // Both loops stop at the first matching pixel.
        for (int y = 0; y < image.height() && !found; ++y)
            for (int x = 0; x < image.width() && !found; ++x)
                found = image.pixelColor(x, y) == QColor(200, 10, 30);
        EXPECT_TRUE(found) << row.className;
    }
}
