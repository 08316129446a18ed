/*
 * Builds file paths in the folder "camera" beside the running program, and maps camera records'
 * picture paths onto that folder.
 */
#include "ControlCenter/Camera/CameraFolder.h"

#include "krt/krt.h"

#include <cstdio>

namespace Qarvel {
namespace CameraFolder {

std::string ProgramFolder()
{
    char buffer[512] = {0};
    KRT_GetCurExePath(buffer, sizeof(buffer));
    std::string path(buffer);
    const size_t cut = path.find_last_of('/');
    // With no "/" in the program path the folder is empty, so pictures resolve to
    // "/camera/<name>".
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string PicturePath(const std::string& fileName)
{
    return ProgramFolder() + "/camera/" + fileName;
}

std::string StylePicturePath(int style)
{
    if (style < 1 || style > 11)
        return std::string();
    char name[16];
    // Style 7 gives "pic_07.png".
    std::snprintf(name, sizeof(name), "pic_%02d.png", style);
    return PicturePath(name);
}

std::string ResolvePicture(const std::string& recordedPath)
{
    const size_t cut = recordedPath.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? recordedPath : recordedPath.substr(cut + 1);
    // "D:\\cams\\pic_03.png" keeps "pic_03.png"; names "." or ".." and names with control
    // characters are refused.
    if (name.empty() || name == "." || name == "..")
        return std::string();
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            return std::string();
    }
    return PicturePath(name);
}

} // namespace CameraFolder
} // namespace Qarvel
