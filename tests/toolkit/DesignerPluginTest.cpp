// Qt Designer's view of the toolkit: the plug-in module loaded from the build.
#ifdef QARVEL_DESIGNER_PLUGIN_PATH

#include "Button/PushButton.h"
#include "ComboBox/ComboBox.h"
#include "Label/Label.h"

#include <gtest/gtest.h>

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QPluginLoader>
#include <QScopedPointer>
#include <QWidget>

#include <memory>

using namespace QarvelGUIToolKit;

namespace {

QDesignerCustomWidgetCollectionInterface* Collection(QPluginLoader& loader)
{
    return qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
}

} // namespace

TEST(DesignerPlugin, ListsTheWidgetsInOrder)
{
    QPluginLoader loader(QStringLiteral(QARVEL_DESIGNER_PLUGIN_PATH));
    QDesignerCustomWidgetCollectionInterface* collection = Collection(loader);
    ASSERT_NE(collection, nullptr) << loader.errorString().toStdString();
    // Designer picks the modules that declare its collection interface.
    EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(),
              QStringLiteral("org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface"));
    EXPECT_EQ(loader.metaData().value(QStringLiteral("className")).toString(), QStringLiteral("QarvelGuiPlugin"));
    // The same collection on every call.
    EXPECT_EQ(Collection(loader), collection);

    const QList<QDesignerCustomWidgetInterface*> widgets = collection->customWidgets();
    const struct
    {
        const char* name;
        const char* include;
        const char* dom;
    } rows[] = {
        {"QarvelGUIToolKit::CPushButton", "Button/PushButton.h",
         R"(<ui language="c++"><widget class="QarvelGUIToolKit::CPushButton" name="qarvelGUIToolKit::CPushButton"/></ui>)"},
        {"QarvelGUIToolKit::CLabel", "Label/Label.h",
         R"(<ui language="c++"><widget class="QarvelGUIToolKit::CLabel" name="qarvelGUIToolKit::CLabel"/></ui>)"},
        {"QarvelGUIToolKit::CComboBox", "ComboBox/ComboBox.h",
         R"(<ui language="c++"><widget class="QarvelGUIToolKit::CComboBox" name="qarvelGUIToolKit::CComboBox"/></ui>)"},
    };
    ASSERT_EQ(widgets.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QDesignerCustomWidgetInterface* widget = widgets.at(i);
        EXPECT_EQ(widget->name(), QString::fromLatin1(rows[i].name));
        EXPECT_EQ(widget->group(), QStringLiteral("Qarvel Gui Controls"));
        EXPECT_EQ(widget->includeFile(), QString::fromLatin1(rows[i].include));
        EXPECT_EQ(widget->domXml(), QString::fromLatin1(rows[i].dom));
        EXPECT_TRUE(widget->toolTip().isEmpty());
        EXPECT_TRUE(widget->whatsThis().isEmpty());
        EXPECT_TRUE(widget->codeTemplate().isEmpty());
        EXPECT_TRUE(widget->icon().isNull());
        EXPECT_FALSE(widget->isContainer());
        // Created and named the way Designer's forms use them.
        QWidget parent;
        QWidget* made = widget->createWidget(&parent);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->parentWidget(), &parent);
        EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), QString::fromLatin1(rows[i].name));
    }
}

TEST(DesignerPlugin, CreatedWidgetsShowTheirDefaults)
{
    QPluginLoader loader(QStringLiteral(QARVEL_DESIGNER_PLUGIN_PATH));
    QDesignerCustomWidgetCollectionInterface* collection = Collection(loader);
    ASSERT_NE(collection, nullptr) << loader.errorString().toStdString();
    const QList<QDesignerCustomWidgetInterface*> widgets = collection->customWidgets();
    ASSERT_EQ(widgets.size(), 3);
    QWidget parent;
    auto* button = qobject_cast<CPushButton*>(widgets.at(0)->createWidget(&parent));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("PushButton"));
    auto* label = qobject_cast<CLabel*>(widgets.at(1)->createWidget(&parent));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("TextLabel"));
    auto* combo = qobject_cast<CComboBox*>(widgets.at(2)->createWidget(&parent));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 0);
}

TEST(DesignerPlugin, InitializeOnce)
{
    QPluginLoader loader(QStringLiteral(QARVEL_DESIGNER_PLUGIN_PATH));
    QDesignerCustomWidgetCollectionInterface* collection = Collection(loader);
    ASSERT_NE(collection, nullptr) << loader.errorString().toStdString();
    QDesignerCustomWidgetInterface* label = collection->customWidgets().at(1);
    // Nothing else in this program initialises the plug-ins.
    EXPECT_FALSE(label->isInitialized());
    label->initialize(nullptr);
    EXPECT_TRUE(label->isInitialized());
    label->initialize(nullptr);
    EXPECT_TRUE(label->isInitialized());
}

#endif
