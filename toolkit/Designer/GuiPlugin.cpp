/*
 * Implements the Qt Designer plug-ins for the toolkit's push button, label and combo box.
 * GuiPlugin answers Designer's common queries from the class name each subclass passes in and from
 * a DOM XML string built once in the constructor. Each subclass adds its include path and creates
 * a new widget; the button and label get a placeholder text.
 */
#include "GuiPlugin.h"

#include "Button/PushButton.h"
#include "ComboBox/ComboBox.h"
#include "Label/Label.h"

#include <QIcon>

GuiPlugin::GuiPlugin(const QString& className, const QString& extraXml)
    : m_strClassName(className)
{
    // The object name is the class name with a lower-case first letter: QarvelGUIToolKit::CLabel
    // gives qarvelGUIToolKit::CLabel; an empty name stays empty.
    QString objectName = className;
    if (!objectName.isEmpty())
        objectName[0] = objectName.at(0).toLower();
    // extraXml is appended unchanged after the widget element inside ui; every plug-in here passes
    // an empty one.
    m_strDomXml = QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"/>%3</ui>")
                      .arg(className, objectName, extraXml);
}

GuiPlugin::~GuiPlugin() = default;

QString GuiPlugin::name() const
{
    return m_strClassName;
}

QString GuiPlugin::group() const
{
    return QStringLiteral("Qarvel Gui Controls");
}

QString GuiPlugin::toolTip() const
{
    return QString();
}

QString GuiPlugin::whatsThis() const
{
    return QString();
}

QIcon GuiPlugin::icon() const
{
    return QIcon();
}

bool GuiPlugin::isContainer() const
{
    // Designer accepts no child widgets dropped onto these widgets.
    return false;
}

bool GuiPlugin::isInitialized() const
{
    return m_bInitialized;
}

void GuiPlugin::initialize(QDesignerFormEditorInterface* core)
{
    // Designer's core is not used; initialization only records that it happened, and later calls
    // change nothing.
    Q_UNUSED(core)
    if (m_bInitialized)
        return;
    m_bInitialized = true;
}

QString GuiPlugin::domXml() const
{
    return m_strDomXml;
}

QString GuiPlugin::codeTemplate() const
{
    return QString();
}

CPushButtonPlugin::CPushButtonPlugin(QObject* parent)
    : QObject(parent)
    , GuiPlugin(QStringLiteral("QarvelGUIToolKit::CPushButton"), QString())
{
}

QString CPushButtonPlugin::includeFile() const
{
    // The header that forms using this widget name in their generated include line.
    return QStringLiteral("Button/PushButton.h");
}

QWidget* CPushButtonPlugin::createWidget(QWidget* parent)
{
    return new QarvelGUIToolKit::CPushButton(QStringLiteral("PushButton"), parent);
}

CLabelPlugin::CLabelPlugin(QObject* parent)
    : QObject(parent)
    , GuiPlugin(QStringLiteral("QarvelGUIToolKit::CLabel"), QString())
{
}

QString CLabelPlugin::includeFile() const
{
    return QStringLiteral("Label/Label.h");
}

QWidget* CLabelPlugin::createWidget(QWidget* parent)
{
    return new QarvelGUIToolKit::CLabel(QStringLiteral("TextLabel"), parent);
}

CComboBoxPlugin::CComboBoxPlugin(QObject* parent)
    : QObject(parent)
    , GuiPlugin(QStringLiteral("QarvelGUIToolKit::CComboBox"), QString())
{
}

QString CComboBoxPlugin::includeFile() const
{
    return QStringLiteral("ComboBox/ComboBox.h");
}

QWidget* CComboBoxPlugin::createWidget(QWidget* parent)
{
    return new QarvelGUIToolKit::CComboBox(parent);
}
