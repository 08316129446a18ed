#pragma once
// The interface of the skin plug-ins, whose loading makes the programs' images and style
// sheets available as Qt resources.

#include <QString>
#include <QStringList>
#include <QtPlugin>

namespace Qarvel {

class ISkinPlugin
{
public:
    virtual ~ISkinPlugin() = default;
    virtual QStringList keys() const = 0;
    virtual bool HasKey(const QString& key) const { return keys().contains(key); }
};

} // namespace Qarvel

#define ISkinPlugin_iid "com.Qarvel.ISkinPlugin/1.0"
Q_DECLARE_INTERFACE(Qarvel::ISkinPlugin, ISkinPlugin_iid)
