#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

class QWidget;

namespace QarvelGUIToolKit {

// Makes a top-level window translucent (room for a shadow, round corners), or opaque again.
// Qt paints no background on a translucent window, not even the one its style sheet gives
// (Qt::WA_TranslucentBackground implies Qt::WA_NoSystemBackground): while translucent, the
// window paints that backdrop itself, before its own painting, as Qt does on an opaque one.
// Every translucent window of the toolkit is made so here.
QARVELGUITOOLKIT_EXPORT void SetTranslucentWindow(QWidget* window, bool translucent = true);

} // namespace QarvelGUIToolKit
