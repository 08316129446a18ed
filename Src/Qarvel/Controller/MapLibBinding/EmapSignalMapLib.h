#pragma once
// The signal relay's map-library calls bound to the map library's exports. Built only
// with the widgets (it links the map library); the GUI program installs it once:
//
//     CSignalControlMrg::CreateInstance(parent)->SetMapLib(Qarvel::EmapSignalMapLib());

#include "SignalControlMrg.h"

namespace Qarvel {

CSignalMapLib EmapSignalMapLib();

} // namespace Qarvel
