#pragma once
// The client's settings over the XML files beside the program: "param_setup.xml" (the
// ParamSetup record and the map display switches) and the per-map side files (cameras,
// knock-off and knock-on points, map backgrounds).
//
// The readers search elements forward, so each file's element order is part of its format.
// In-memory state is guarded by one lock: the recorder's threads read the recording folder
// while the GUI thread replaces the record.
//
// The savers return false when their file was not written: the former file is then as it
// was, `reason` says why (the file and the system's words), and the log says so
// (FileReplace::SaveWhole). What a setter keeps in memory is kept either way, unless it says
// otherwise.
//
// Every file is read through FileReplace::ReadDocument: only a regular file, opened without
// blocking, of at most Base::CMarkupSTL::kMaxFileBytes. One that is refused reads as a
// missing one, is left as it is (a save that had to read it first writes nothing and says
// why) and is said in the log once per run of refusals.

#include "BasicParamManage/CameraItem.h"
#include "BasicParamManage/ClientPoint.h"
#include "BasicParamManage/ParamSetupInfo.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QString;
namespace Base { class CMarkupSTL; }

class CXmlParamOperate
{
public:
    using CameraTable = std::map<std::string, std::vector<CameraItem>>;
    using PointTable = std::map<std::string, std::vector<_CLIENT_POINT>>;

    // The settings of the program folder; reads no file when created.
    static CXmlParamOperate& Instance();

    // Settings kept in `folder` (ending with "/").
    explicit CXmlParamOperate(const std::string& folder);
    CXmlParamOperate(const CXmlParamOperate&) = delete;
    CXmlParamOperate& operator=(const CXmlParamOperate&) = delete;

    // Settings file.
    void ReadParamSetup();
    void GetParamSetup(ParamSetupInfo& out) const;
    void SetParamSetup(ParamSetupInfo info);
    bool SaveParamSetup(QString* reason = nullptr);
    void ReadMapOption();
    bool GetMapOption(int option) const;
    bool SetMapOption(std::pair<enumMapOption, bool> option, QString* reason = nullptr);
    std::string GetVedioSavePath() const;
    // Key text of the enciphered login history as the settings file names it (element
    // HistoryPassphrase in ParamSetup, read, never written); empty when it names none, and
    // the login history then keeps its built-in text.
    std::string GetHistoryPassphrase() const;
    // Password of the default broker account (element BrokerPassword in ParamSetup, read,
    // never written); empty when it names none. A secret: never logged.
    std::string GetBrokerPassword() const;

    // Drives: on Linux the system drive is "/" and Qt lists "/" as the only drive.
    std::string GetSystemDrive() const;
    bool IsDriveExist(int letter) const;

    // Per-map side files; the current map is the map information's at each call.
    void ReadCameraInfo();
    void GetCameraInfo(CameraTable& out) const;
    bool SetCameraInfo(CameraTable cameras, QString* reason = nullptr);
    void ReadKnockOffInfo();
    void GetKnockOffInfo(PointTable& out) const;
    // The table is replaced once the file holds it: a save that fails leaves both as they were.
    bool SetKnockOffInfo(PointTable points, QString* reason = nullptr);
    void ReadKnockOnInfo(std::vector<_CLIENT_POINT>& out, std::string mapCode);
    bool IsKnockOnFileExist() const;
    std::string GetBackGroundFromXml();
    // Writes a well-formed document as the current map's background file.
    bool SetBackGroundToXml(std::string document, QString* reason = nullptr);

    std::string SettingsFilePath() const { return m_strFolder + "param_setup.xml"; }

private:
    void AddParamSetupElem(Base::CMarkupSTL& xml, const ParamSetupInfo& info, const std::string& curMapCode) const;
    void AddMapOptionElem(Base::CMarkupSTL& xml) const;
    // Loads the settings file; a missing (or empty) file gives a whole new document.
    // False when the file exists but is not read or holds no document: it must not be
    // overwritten.
    bool LoadForWrite(Base::CMarkupSTL& xml, QString* reason) const;
    bool SaveSettingsFile(const Base::CMarkupSTL& xml, QString* reason) const;
    std::string LocalPicturePath(const std::string& path) const;

    const std::string m_strFolder;
    mutable std::mutex m_lock;   // guards what follows
    std::map<int, bool> m_mapOption;
    ParamSetupInfo m_paramSetup;
    CameraTable m_cameraTable;
    PointTable m_knockOffTable;
    std::string m_strHistoryPassphrase;
    std::string m_strBrokerPassword;
    std::string m_strSystemDrive;
    std::map<int, std::string> m_drives;   // code of the first character -> root path
};
