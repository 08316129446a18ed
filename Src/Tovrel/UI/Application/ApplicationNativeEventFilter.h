#pragma once
// The player takes F1 and Escape as the client does: every press of the GUI thread becomes
// a signal and reaches no widget, the release passes.

#include "Shell/ApplicationNativeEventFilter.h"

namespace Tovrel {

using CApplicationNativeEventFilter = Qarvel::CApplicationNativeEventFilter;

} // namespace Tovrel
