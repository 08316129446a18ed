#pragma once
// Writing a whole file so that a reader never sees it half written, through the one way a
// file is replaced (Base::CFileReplacement): a failed write leaves the old file as it was.
//
// A file that exists but cannot be read is never overwritten: KeepAside moves it to a
// name that says so, and the caller then writes a new one.

#include <string>

namespace FileReplace {

// ownerOnly: the file is readable and writable by its owner alone (files holding secrets),
// else 0644. False when the file could not be written (the reason is logged); the old file
// is then unchanged.
bool WriteWhole(const std::string& path, const std::string& bytes, bool ownerOnly);

// True when path names a regular file that is not empty (not following a link).
bool HoldsBytes(const std::string& path);

// Renames path to "<path>.unreadable-<UTC date and time>" (a "-<n>" added when that name
// is taken) and logs why. The new name, or "" when the file could not be moved (the
// caller must then leave it as it is).
std::string KeepAside(const std::string& path, const char* why);

} // namespace FileReplace
