#pragma once
// File names built from map codes that come from the web service.

#include <string>

namespace MapFileName {

// False for a code that could leave the program folder: one holding "/", "\" or "..".
bool IsSafeMapCode(const std::string& mapCode);

// "<folder>camera_info_<code>.xml" and "<folder>MapBK/Background_<code>.xml"; the folder
// ends with "/". Empty text (and a log line) when the code is refused.
std::string CameraFile(const std::string& folder, const std::string& mapCode);
std::string BackgroundFile(const std::string& folder, const std::string& mapCode);

} // namespace MapFileName
