/*
 * Builds the collection Designer loads: three plug-ins made in the constructor, owned as its
 * QObject children and listed in that order.
 */
#include "QarvelGuiPlugin.h"

#include "GuiPlugin.h"

QarvelGuiPlugin::QarvelGuiPlugin(QObject* parent)
    : QObject(parent)
{
    // Children of the collection: they go with it.
    m_widgets.append(new CPushButtonPlugin(this));
    m_widgets.append(new CLabelPlugin(this));
    m_widgets.append(new CComboBoxPlugin(this));
}

QarvelGuiPlugin::~QarvelGuiPlugin() = default;

QList<QDesignerCustomWidgetInterface*> QarvelGuiPlugin::customWidgets() const
{
    return m_widgets;
}
