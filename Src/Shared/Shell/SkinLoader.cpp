#include "Shell/SkinLoader.h"

#include "Shell/ISkinPlugin.h"

#include <QDir>
#include <QPluginLoader>

namespace Qarvel {

ISkinPlugin* LoadSkinPlugin(const QString& key, const QString& folder)
{
    if (key.isNull())
        return nullptr;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Unsorted)) {
        // A loader's destruction leaves its library loaded: the skin found stays for the life
        // of the process; the others are unloaded here.
        QPluginLoader loader(QDir::cleanPath(folder + QLatin1Char('/') + name));
        const bool wasLoaded = loader.isLoaded();
        if (wasLoaded || loader.load()) {
            QObject* instance = loader.instance();
            ISkinPlugin* skin = instance ? static_cast<ISkinPlugin*>(instance->qt_metacast(ISkinPlugin_iid)) : nullptr;
            if (skin && skin->keys().contains(key))
                return skin;
            if (!wasLoaded)
                loader.unload();
        }
    }
    return nullptr;
}

} // namespace Qarvel
