#pragma once
// The interface of the skin plug-ins, whose loading makes the programs' images and style
// sheets available as Qt resources. Shared by the client, the player and the skin itself.

#include <QFactoryInterface>
#include <QString>
#include <QStringList>
#include <QtPlugin>

namespace Qarvel {

class ISkinPlugin : public QFactoryInterface
{
public:
    ~ISkinPlugin() override = default;
    QStringList keys() const override = 0;
    virtual bool MatchKey(const QString& name) const = 0;
};

} // namespace Qarvel

#define ISkinPlugin_iid "com.Qarvel.ISkinPlugin/1.0"
Q_DECLARE_INTERFACE(Qarvel::ISkinPlugin, ISkinPlugin_iid)
