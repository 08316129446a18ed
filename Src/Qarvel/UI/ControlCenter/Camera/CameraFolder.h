#pragma once
// The folder "camera" beside the program, which holds the camera style pictures
// ("pic.png", "pic_01.png" to "pic_11.png").

#include <string>

namespace Qarvel {
namespace CameraFolder {

// The program's folder, without a trailing "/".
std::string ProgramFolder();
// "<program folder>/camera/<file name>".
std::string PicturePath(const std::string& fileName);
// The picture of style 1 to 11 ("pic_01.png" ...); empty for any other number.
std::string StylePicturePath(int style);
// A picture named by a camera record (which may come from a file another client wrote, with
// its own folder and separators) as a file of this program's camera folder: only its file
// name counts. Empty when it names no usable file.
std::string ResolvePicture(const std::string& recordedPath);

} // namespace CameraFolder
} // namespace Qarvel
