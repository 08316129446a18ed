#pragma once
// The signal relay's map-library calls bound to the map library through the map panel's
// door (MapLib()). The GUI program installs it once:
//
//     CSignalControlMrg::CreateInstance(parent)->SetMapLib(Qarvel::EmapSignalMapLib());

#include "SignalControlMrg.h"

namespace Qarvel {

CSignalMapLib EmapSignalMapLib();

} // namespace Qarvel
