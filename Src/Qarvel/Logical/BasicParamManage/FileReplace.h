#pragma once
// Reading and writing the client's settings and side files: read through the one bounded
// reader (ReadDocument), written whole so that a reader never sees a file half written,
// through the one way a file is replaced (Base::CFileReplacement): a failed write leaves the
// old file as it was.
//
// A file that exists but holds no document is never overwritten: KeepAside moves it to a
// name that says so, and the caller then writes a new one. One that is not read at all (no
// regular file, longer than its cap) is left as it is, and nothing is written.

#include "base/FileRead.h"
#include "base/MarkupSTL.h"

#include <string>

class QString;

namespace FileReplace {

// Every settings and side file of the client is read through this: Base::CMarkupSTL::Load
// (a regular file, opened without blocking, of at most maxBytes), a refused read said in
// the log under `what` (Base::NoteRead: at WARN when a run of refusals of the file starts).
// False when nothing was loaded; `read` and `reason` as Load gives them.
bool ReadDocument(Base::CMarkupSTL& xml, const char* what, const std::string& path, Base::ReadOutcome* read = nullptr,
                  QString* reason = nullptr, qint64 maxBytes = Base::CMarkupSTL::kMaxFileBytes);
// What a save says when the file it had to read first was refused (the read's `why`): the
// file is left as it is, and nothing is saved. The log has the refusal already.
bool RefuseForRead(const std::string& path, const QString& why, QString* reason);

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
