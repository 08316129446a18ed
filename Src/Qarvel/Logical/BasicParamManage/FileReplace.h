#pragma once
// Writing a whole file so that a reader never sees it half written, through the one way a
// file is replaced (Base::CFileReplacement): a failed write leaves the old file as it was.
//
// A file that exists but cannot be read is never overwritten: KeepAside moves it to a
// name that says so, and the caller then writes a new one.

#include <string>

class QString;

namespace FileReplace {

// ownerOnly: the file is readable and writable by its owner alone (files holding secrets),
// else 0644. False when the file could not be written, the old file then unchanged and the
// reason (the step, the file and the system's words) in `reason`; true once the new content
// is in place. Logs nothing.
bool WriteWhole(const std::string& path, const std::string& bytes, bool ownerOnly, QString* reason = nullptr);

// The client's settings files are saved through these two, which say in the log how a save
// ended, `what` naming the file for a reader ("Settings"). Some are saved again and again by
// the program itself (a map option, the cameras at each map switch): a failure is logged at
// WARN with its reason when a run of failed saves of that file starts, not on every repeat,
// and the first save that succeeds after them at INFO. A save whose folder could not be synced
// after the rename is saved (true) and said likewise, at WARN: it may not survive a power cut.
// WriteWhole, said in the log.
bool SaveWhole(const char* what, const std::string& path, const std::string& bytes, bool ownerOnly,
               QString* reason);
// A save refused before anything was written, `why` naming the file and the cause; false.
bool RefuseSave(const char* what, const std::string& path, const QString& why, QString* reason);

// True when path names a regular file that is not empty, also through a link: a save
// replaces what the link leads to, so that file is what a caller must keep aside first.
bool HoldsBytes(const std::string& path);

// Renames path to "<path>.unreadable-<UTC date and time>" (a "-<n>" added when that name
// is taken) and logs why. The new name, or "" when the file could not be moved (the
// caller must then leave it as it is).
std::string KeepAside(const std::string& path, const char* why);

} // namespace FileReplace
