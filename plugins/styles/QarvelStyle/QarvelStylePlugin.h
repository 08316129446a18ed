#pragma once
// The style plug-in: offers the one style "QarvelStyle" to Qt's style factory.

#include <QStylePlugin>

namespace QarvelStyle {

class CQarvelStylePlugin : public QStylePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QStyleFactoryInterface" FILE "QarvelStyle.json")
public:
    QStyle* create(const QString& key) override;
};

} // namespace QarvelStyle
