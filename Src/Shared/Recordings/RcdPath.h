#pragma once
// The one rule for the paths of recordings in both programs. A recording is named on disk
// in UTF-8, whatever the local code page (the recorder builds its names from the map name
// and the recording folder, which are local text). Every path either program hands to the
// file system goes through here.

#include <QString>

#include <string>

namespace Recordings {

// Text in the local code page (settings, map names) -> the bytes of the path on disk.
std::string PathFromLocal(const std::string& local);
// A path as Qt shows it (the file dialogs, the played-file list) -> the bytes on disk.
std::string PathFromText(const QString& text);
// The bytes on disk -> the path as Qt shows it.
QString TextFromPath(const std::string& path);

} // namespace Recordings
