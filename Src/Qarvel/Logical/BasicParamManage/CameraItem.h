#pragma once
// One network camera placed on a map (file "camera_info_<map code>.xml").

#include <string>

struct CameraItem
{
    std::string strName;       // local code page
    int iX = 0;                // position on the map
    int iY = 0;
    std::string strUser;
    std::string strPassword;   // plain in memory only: Base64 in the file, never logged
    std::string strIP;
    int iPlayHandle = -1;      // live view of the camera SDK; -1 when none; not stored
    std::string strImgPath;
    int iPort = 0;
    int iChannel = 0;
};
