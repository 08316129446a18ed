#pragma once
// The one way the programs read a settings or side file: only a regular file, opened without
// blocking, and only up to a cap. A FIFO, a device or a folder in a file's place is refused
// at once (opening a FIFO to read would wait for a writer; a device such as /dev/zero never
// ends), and so is a file longer than its cap, also one that grows past it while it is read.
// On Qt Core alone, so that the updater builds it in.

#include <QtGlobal>

class QByteArray;
class QString;

namespace Base {

enum class ReadOutcome {
    Read,      // the whole file is in the bytes
    Missing,   // no file of that name (nor a link that leads to one)
    Refused    // something is there that is not read; the reason says what and why
};

// Reads the file at `path` whole when it is a regular file of at most `cap` bytes. Opens it
// O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, looks at what the open descriptor is, and
// reads at most cap + 1 bytes. `bytes` holds the file on Read and is empty otherwise;
// `reason` (optional) names the file and the cause on Refused ("... is a FIFO, not a regular
// file", "... holds 20971520 bytes, more than the 16777216 it may"). `systemError` (optional)
// is the system's errno when a call refused it, 0 when the file itself was the cause.
ReadOutcome ReadBounded(const QString& path, qint64 cap, QByteArray* bytes, QString* reason,
                        int* systemError = nullptr);

// Opens the regular file at `path` to read, as ReadBounded does, for a reader that takes it
// in pieces (a digest): the descriptor (close it), or -1 with the outcome and reason.
int OpenRegularFile(const QString& path, ReadOutcome* outcome, QString* reason, int* systemError = nullptr);

} // namespace Base
