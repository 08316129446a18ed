/*
 * Declares the shared base for the toolkit's Qt Designer widget plug-ins and the three plug-ins
 * built on it. GuiPlugin holds the class name, the DOM XML and an initialized flag. Each plug-in
 * class puts QObject first among its bases, as moc requires, and declares the Designer interface
 * with Q_INTERFACES so Qt's plug-in casts find it.
 */
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QObject>

// Common part of the toolkit's widget plug-ins for Qt Designer: name, group and the DOM
// XML that places a new widget; include file and creation are each plug-in's own.
class GuiPlugin : public QDesignerCustomWidgetInterface
{
public:
    GuiPlugin(const QString& className, const QString& extraXml);
    ~GuiPlugin() override;

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;
    QString codeTemplate() const override;

private:
    // Class name reported to Designer; the DOM XML's widget class is the same name.
    QString m_strClassName;
    QString m_strDomXml;
    // Set by the first initialize call and never cleared.
    bool m_bInitialized = false;
};

class CPushButtonPlugin : public QObject, public GuiPlugin
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    explicit CPushButtonPlugin(QObject* parent = nullptr);
    QString includeFile() const override;
    QWidget* createWidget(QWidget* parent) override;
};

class CLabelPlugin : public QObject, public GuiPlugin
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    explicit CLabelPlugin(QObject* parent = nullptr);
    QString includeFile() const override;
    QWidget* createWidget(QWidget* parent) override;
};

class CComboBoxPlugin : public QObject, public GuiPlugin
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    explicit CComboBoxPlugin(QObject* parent = nullptr);
    QString includeFile() const override;
    QWidget* createWidget(QWidget* parent) override;
};
