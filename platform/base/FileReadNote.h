#pragma once
// Says in the log how the reads of a settings or side file end. Some files are read again and
// again (the cameras at each map switch, the start folder at each open): a refused read is
// logged at WARN with its reason when a run of refusals of that file starts, not on every
// repeat, and the first read that succeeds after them at INFO. A refused file is left as it
// is, also by a save that needed to read it first; this line is all that is said of it in
// the log.

#include "base/FileRead.h"

#include <QString>

namespace Base {

// `what` names the file for a reader ("Settings"); `reason` is ReadBounded's.
void NoteRead(const char* logger, const char* what, const QString& path, ReadOutcome outcome, const QString& reason);

} // namespace Base
