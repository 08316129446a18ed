#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <map>
#include <string>

namespace QarvelGUIToolKit {

// The map library's captions with their translations (context "CMapWidget") as UTF-8,
// translated at each call with the translators then installed.
QARVELGUITOOLKIT_EXPORT std::map<std::string, std::string> GetMapTr();

} // namespace QarvelGUIToolKit
