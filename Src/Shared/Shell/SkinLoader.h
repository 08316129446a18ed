#pragma once
// Finds and loads the skin plug-in of both programs.

#include <QString>

namespace Qarvel {

class ISkinPlugin;

// The skin plug-in in folder whose keys hold key (exactly), or null; a null key finds none.
// A found plug-in stays loaded for the life of the process; the others are unloaded again.
ISkinPlugin* LoadSkinPlugin(const QString& key, const QString& folder);

} // namespace Qarvel
