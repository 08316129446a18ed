// The client's settings file and its side files beside the program: the input's first
// byte picks the file, the rest is its content. The file is read, its records used, and
// written back as the windows do after an edit.

#include "FuzzSupport.h"

#include "BasicParamManage/MapFileName.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"

#include <QCoreApplication>

#include <filesystem>

namespace {
// This map code is both the map registered as current and the code in the camera and background
// file names.
const char kMapCode[] = "ZM1";
}

// The static QCoreApplication lives for the whole process. Map ZM1 is registered and made current
// once here, not for each input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    Fuzz::QuietLog();
    WsMapInfo map;
    map.strMapCode = kMapCode;
    map.strMapName = "Map ZM1";
    CMapInfoMgr::Instance().AddMaps({map});
    CMapInfoMgr::Instance().SetCurMapCode(kMapCode);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    // For example, a first byte of 7 gives case 2, the knock-off file.
    const int which = reader.Byte() % 5;
    const std::string content = reader.Rest();
    // Every file goes in this folder, and the folder is cleared after each input so no input sees
    // another's files.
    const std::string folder = Fuzz::PrivateFolder();
    CXmlParamOperate settings(folder);

    switch (which) {
    case 0: {
        // The content is written as the settings file before any read; a failed write fails the
        // run.
        FUZZ_CHECK(Fuzz::WriteFile(settings.SettingsFilePath(), content.data(), content.size()));
        settings.ReadParamSetup();
        settings.ReadMapOption();
        (void)settings.GetHistoryPassphrase();
        (void)settings.GetVedioSavePath();
        ParamSetupInfo info;
        settings.GetParamSetup(info);
        settings.SetParamSetup(info);
        settings.SaveParamSetup();
        // Option 0 is set to the opposite of the value that was read.
        settings.SetMapOption({static_cast<enumMapOption>(0), !settings.GetMapOption(0)});
        break;
    }
    case 1: {
        const std::string path = MapFileName::CameraFile(folder, kMapCode);
        FUZZ_CHECK(Fuzz::WriteFile(path, content.data(), content.size()));
        settings.ReadCameraInfo();
        CXmlParamOperate::CameraTable cameras;
        settings.GetCameraInfo(cameras);
        settings.SetCameraInfo(cameras);
        break;
    }
    case 2: {
        FUZZ_CHECK(Fuzz::WriteFile(folder + "knock_off_info.xml", content.data(), content.size()));
        settings.ReadKnockOffInfo();
        CXmlParamOperate::PointTable points;
        settings.GetKnockOffInfo(points);
        settings.SetKnockOffInfo(points);
        break;
    }
    case 3: {
        FUZZ_CHECK(Fuzz::WriteFile(folder + "knock_on_info.xml", content.data(), content.size()));
        std::vector<_CLIENT_POINT> points;
        // This file is only read for map ZM1, and then checked for existence; nothing is written
        // back.
        settings.ReadKnockOnInfo(points, kMapCode);
        (void)settings.IsKnockOnFileExist();
        break;
    }
    case 4: {
        const std::string path = MapFileName::BackgroundFile(folder, kMapCode);
        std::error_code ignored;
        // The background file's folder is created first. Errors go to the error_code instead of
        // throwing, and a failed file write is caught by the check below.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        FUZZ_CHECK(Fuzz::WriteFile(path, content.data(), content.size()));
        const std::string document = settings.GetBackGroundFromXml();
        // When the read gives an empty document, the raw content is written back instead.
        settings.SetBackGroundToXml(document.empty() ? content : document);
        break;
    }
    }
    Fuzz::ClearPrivateFolder();
    return 0;
}
