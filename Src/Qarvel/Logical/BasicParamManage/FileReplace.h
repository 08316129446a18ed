#pragma once
// Writing a whole file so that a reader never sees it half written: the bytes go to a
// temporary file beside it, which then replaces it.

#include <string>

namespace FileReplace {

// ownerOnly: the file is readable and writable by its owner alone (files holding secrets).
// False when the file could not be written; the old file is then unchanged.
bool WriteWhole(const std::string& path, const std::string& bytes, bool ownerOnly);

} // namespace FileReplace
