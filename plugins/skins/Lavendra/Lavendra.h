#pragma once
// The skin "Lavendra": its library carries every image and style sheet of the programs and
// the toolkit as Qt resources, registered while the library is loaded.

#include "Shell/ISkinPlugin.h"

#include <QObject>

namespace Lavendra {

class CLavendra : public QObject, public Qarvel::ISkinPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Lavendra" FILE "Lavendra.json")
    Q_INTERFACES(Qarvel::ISkinPlugin QFactoryInterface)
public:
    CLavendra() = default;

    QStringList keys() const override;
    bool MatchKey(const QString& name) const override;
};

} // namespace Lavendra
