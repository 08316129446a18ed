#pragma once
// A recording is read from regular files only: the file itself and every file SQLite opens
// for it (its journal, write-ahead log and that log's index beside it). A FIFO holds an open
// until some writer comes; a device such as /dev/zero never ends.

#include <string>

namespace Recordings {

// The names SQLite gives the files beside a database.
inline const char* const kBesideSuffixes[] = {"-journal", "-wal", "-shm"};

// Makes every file SQLite's unix files open in this process open without blocking, and only
// when the open descriptor is a regular file; a folder only to read (SQLite opens one to sync
// it), and SQLite's own /dev/null and /dev/urandom by those names. Anything else fails as if
// refused by the system, so SQLite says it cannot open it. The sqlite helper makes it so as
// the program loads, before any connection exists; calling it again changes nothing.
void OpenOnlyRegularFiles();

// Why the recording at `path` is not read: it, or a file beside it that is there, is no
// regular file (a link is followed; a link loop is refused too); the text names the file and
// the cause, in UTF-8. Empty when there is no such cause (a missing recording's open tells).
std::string NotRegularCause(const std::string& path);

} // namespace Recordings
