// Construction, the ParamSetup record and the map display switches of "param_setup.xml".
#include "BasicParamManage/XmlParamOperate.h"

#include "BasicParamManage/FileReplace.h"
#include "ElementManage/MapInfoMgr.h"

#include "base/FileUtil.h"
#include "base/FloatUtil.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "krt/krt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using Base::CMarkupSTL;

namespace {

// Every settings document built from nothing starts with this declaration; LoadForWrite hands it
// to SetDoc before it adds the root.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
// This label goes to FileReplace on every read and save of the settings file, so its log lines and
// reasons name what the file holds.
const char kWhat[] = "Settings";

// The switches in the order the file lists them.
const std::pair<enumMapOption, const char*> kMapOptionElems[] = {
    {MapOption_ShowCamera, "ShowCamera"},
    {MapOption_ShowMapGrid, "ShowMapGrid"},
    {MapOption_ShowMapPath, "ShowMapPath"},
    {MapOption_ShowDeviceInfo, "ShowDeviceInfo"},
    {MapOption_EnableSimpleness, "EnableSimpleness"},
    {MapOption_ShowTaskInfo, "ShowTaskInfo"},
    {MapOption_ShowKeyPointInfo, "ShowKeyPointInfo"},
};

// Searches kMapOptionElems in order and returns nullptr for a value the table lacks, for example
// 7. SetMapOption turns that nullptr into a refusal.
const char* MapOptionElemName(int option)
{
    for (const auto& entry : kMapOptionElems)
        if (entry.first == option)
            return entry.second;
    return nullptr;
}

std::string FloatText(float value)
{
    char text[64];
    // The "%f" format always gives six decimals, so 1.5 becomes "1.500000" and 0.125 becomes
    // "0.125000". The buffer size is passed, so snprintf truncates rather than overruns.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// Sets attributes rather than adding them, so it serves both a CurMap just added and one found in
// a loaded file. Tab is left to the caller, which sets it right after.
void SetCurMapAttribs(CMarkupSTL& xml, const CurMapInfo& map)
{
    xml.SetAttrib("IP", map.strIP);
    xml.SetAttrib("Port", map.iPort);
    xml.SetAttrib("MapCode", map.strMapCode);
    xml.SetAttrib("MapScale", FloatText(map.fMapScale));
    xml.SetAttrib("MapPosX", FloatText(map.fMapPosX));
    xml.SetAttrib("MapPosY", FloatText(map.fMapPosY));
}

// Makes the last element of the current level current, so that AddElem appends.
void GoToLastElem(CMarkupSTL& xml)
{
    // FindElem with no name matches any sibling, so the loop walks to the end of the level and
    // stops on the last element.
    while (xml.FindElem()) {
    }
}

std::string WithoutTrailingSlash(const std::string& folder)
{
    // Drops one trailing slash but keeps a lone "/". For example, "/opt/app/" gives "/opt/app", so
    // ReadParamSetup's default recording folder becomes "/opt/app/Video".
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

} // namespace

CXmlParamOperate& CXmlParamOperate::Instance()
{
    // A function-local static is built once, even across threads, and is never deleted; every call
    // returns the same object.
    static CXmlParamOperate* settings = new CXmlParamOperate(Base::FileUtil::GetCurExeDir());
    return *settings;
}

CXmlParamOperate::CXmlParamOperate(const std::string& folder)
    : m_strFolder(folder)
    , m_strSystemDrive("/")
{
    // Each drive is keyed by the code of the first character of its absolute root path, so the
    // root "/" is stored under '/' (47).
    for (const QFileInfo& drive : QDir::drives()) {
        const QString root = drive.absoluteDir().absolutePath();
        if (!root.isEmpty())
            m_drives[root.at(0).unicode()] = root.toStdString();
    }
}

void CXmlParamOperate::ReadParamSetup()
{
    CMarkupSTL xml;
    // A file that is missing or refused, or that lacks BasicParam or ParamSetup, leaves the record
    // untouched. The defaults of ParamSetupInfo or the last values read then stay.
    if (!FileReplace::ReadDocument(xml, kWhat, SettingsFilePath()) || !xml.FindElem("BasicParam"))
        return;
    xml.IntoElem();
    if (!xml.FindElem("ParamSetup"))
        return;
    xml.IntoElem();

    // The lock is held to the end of the method, write-back included, so other threads never see a
    // half-read record.
    std::lock_guard<std::mutex> lock(m_lock);
    ParamSetupInfo& info = m_paramSetup;
    // The searches run forward in this order, so an element stored before one already found is
    // missed and its field keeps its former value. atoi turns a missing or non-numeric value into
    // 0.
    if (xml.FindElem("ScreenAutoLock")) {
        info.iAutoLockSwitch = std::atoi(xml.GetAttrib("Switch").c_str());
        info.iAutoLockWaitTime = std::atoi(xml.GetAttrib("WaitTime").c_str());
    }
    if (xml.FindElem("AlarmTip"))
        info.iAlarmTip = std::atoi(xml.GetData().c_str());
    if (xml.FindElem("AlarmSound"))
        info.iAlarmSound = std::atoi(xml.GetData().c_str());
    if (xml.FindElem("VedioSavePath")) {
        info.strVedioSavePath = xml.GetData();
        // An empty recording folder becomes "Video" under the program folder and is written
        // straight back. The reason pointer is nullptr, so a failed save only shows in the log,
        // and the in-memory path is set either way.
        if (info.strVedioSavePath.empty()) {
            info.strVedioSavePath = WithoutTrailingSlash(m_strFolder) + "/Video";
            xml.SetData(info.strVedioSavePath);
            SaveSettingsFile(xml, nullptr);
        }
    }
    if (xml.FindElem("Language"))
        info.iLanguage = std::atoi(xml.GetData().c_str());
    if (xml.FindElem("Platforms")) {
        xml.IntoElem();
        // Codes are appended to those already held, one per Plat, duplicates included.
        while (xml.FindElem("Plat"))
            info.vecPlatMapCodes.push_back(xml.GetAttrib("MapCode"));
        xml.OutOfElem();
    }
    if (xml.FindElem("CurMap")) {
        info.curMap.strIP = xml.GetAttrib("IP");
        info.curMap.iPort = std::atoi(xml.GetAttrib("Port").c_str());
        info.curMap.strMapCode = xml.GetAttrib("MapCode");
        // A missing or non-numeric attribute parses as 0.0 in atof before Base::ClampToFloat turns
        // the double into the float field.
        info.curMap.fMapScale = Base::ClampToFloat(std::atof(xml.GetAttrib("MapScale").c_str()));
        info.curMap.fMapPosX = Base::ClampToFloat(std::atof(xml.GetAttrib("MapPosX").c_str()));
        info.curMap.fMapPosY = Base::ClampToFloat(std::atof(xml.GetAttrib("MapPosY").c_str()));
        info.curMap.iTab = std::atoi(xml.GetAttrib("Tab").c_str());
    }
    // With true, these two are looked up from the first child of ParamSetup, so their place among
    // the other elements does not matter.
    if (xml.FindElem("HistoryPassphrase", true))
        m_strHistoryPassphrase = xml.GetData();
    if (xml.FindElem("BrokerPassword", true))
        m_strBrokerPassword = xml.GetData();
}

// Copies under the lock, so a caller gets a whole record even while the GUI thread replaces it.
void CXmlParamOperate::GetParamSetup(ParamSetupInfo& out) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    out = m_paramSetup;
}

// Replaces only the in-memory record; SaveParamSetup is what writes it to the file.
void CXmlParamOperate::SetParamSetup(ParamSetupInfo info)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_paramSetup = std::move(info);
}

std::string CXmlParamOperate::GetVedioSavePath() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_paramSetup.strVedioSavePath;
}

std::string CXmlParamOperate::GetHistoryPassphrase() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strHistoryPassphrase;
}

std::string CXmlParamOperate::GetBrokerPassword() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strBrokerPassword;
}

// Builds a complete ParamSetup as a new child at the current position. Its child order is the
// order ReadParamSetup searches in, so the two must change together.
void CXmlParamOperate::AddParamSetupElem(CMarkupSTL& xml, const ParamSetupInfo& info,
                                         const std::string& curMapCode) const
{
    xml.AddElem("ParamSetup");
    xml.IntoElem();
    xml.AddElem("ScreenAutoLock");
    xml.AddAttrib("Switch", info.iAutoLockSwitch);
    xml.AddAttrib("WaitTime", info.iAutoLockWaitTime);
    xml.AddElem("AlarmTip", info.iAlarmTip);
    xml.AddElem("AlarmSound", info.iAlarmSound);
    xml.AddElem("VedioSavePath", info.strVedioSavePath);
    xml.AddElem("Language", info.iLanguage);
    xml.AddElem("Platforms");
    xml.IntoElem();
    // The current map is in platform server mode exactly when the record says so.
    for (const std::string& code : info.vecPlatMapCodes) {
        // Worked case: codes {A, B} with current map B. With bCurMapPlatMode false only A is
        // written; with it true A then B are written, so B appears once whatever the list held. An
        // empty current code is never skipped or added.
        if (code == curMapCode && !curMapCode.empty())
            continue;
        xml.AddElem("Plat");
        xml.AddAttrib("MapCode", code);
    }
    if (info.bCurMapPlatMode && !curMapCode.empty()) {
        xml.AddElem("Plat");
        xml.AddAttrib("MapCode", curMapCode);
    }
    xml.OutOfElem();
    xml.AddElem("CurMap");
    SetCurMapAttribs(xml, info.curMap);
    xml.SetAttrib("Tab", info.curMap.iTab);
    xml.OutOfElem();
}

void CXmlParamOperate::AddMapOptionElem(CMarkupSTL& xml) const
{
    // The switches are copied under the lock, and the elements are built after it is released.
    std::map<int, bool> options;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        options = m_mapOption;
    }
    xml.AddElem("MapOption");
    xml.IntoElem();
    for (const auto& entry : kMapOptionElems) {
        const auto found = options.find(entry.first);
        // A switch never set or read is written as "0", so all seven appear, in the file's order
        // rather than the enum's.
        xml.AddElem(entry.second, found != options.end() && found->second ? "1" : "0");
    }
    xml.OutOfElem();
}

bool CXmlParamOperate::LoadForWrite(CMarkupSTL& xml, QString* reason) const
{
    const std::string path = SettingsFilePath();
    Base::ReadOutcome read;
    QString why;
    if (FileReplace::ReadDocument(xml, kWhat, path, &read, &why))
        return true;
    // A refused file is left as it is; RefuseForRead gives the return value and fills the reason.
    if (read == Base::ReadOutcome::Refused)
        return FileReplace::RefuseForRead(path, why, reason);
    // A file that was read but whose bytes form no document is never overwritten here, not even
    // set aside.
    if (read == Base::ReadOutcome::Read && FileReplace::HoldsBytes(path))
        return FileReplace::RefuseSave(
            kWhat, path,
            QStringLiteral("cannot save %1: the file there cannot be read and is left as it is").arg(QFile::decodeName(path.c_str())),
            reason);
    // This point is reached for a missing or empty file. A whole new document is built from the
    // record, the current map code and the switches. ResetPos then lets the caller's
    // FindElem("BasicParam") find the new root.
    ParamSetupInfo info;
    GetParamSetup(info);
    xml.SetDoc(kDeclaration);
    xml.AddElem("BasicParam");
    xml.IntoElem();
    AddParamSetupElem(xml, info, CMapInfoMgr::Instance().GetCurMapCode());
    AddMapOptionElem(xml);
    xml.ResetPos();
    return true;
}

bool CXmlParamOperate::SaveSettingsFile(const CMarkupSTL& xml, QString* reason) const
{
    // Passes false as the fourth argument of SaveWhole, where the camera file passes true.
    return FileReplace::SaveWhole(kWhat, SettingsFilePath(), xml.GetDoc(), false, reason);
}

bool CXmlParamOperate::SaveParamSetup(QString* reason)
{
    // The record and the current map code are captured before loading; LoadForWrite takes its own
    // copies when it builds a new document.
    ParamSetupInfo info;
    GetParamSetup(info);
    const std::string curMapCode = CMapInfoMgr::Instance().GetCurMapCode();

    CMarkupSTL xml;
    if (!LoadForWrite(xml, reason))
        return false;
    // A read document that lacks BasicParam or ParamSetup gets the missing part from the record.
    // The MapOption section is added only when BasicParam itself was missing.
    if (!xml.FindElem("BasicParam")) {
        xml.AddElem("BasicParam");
        xml.IntoElem();
        AddParamSetupElem(xml, info, curMapCode);
        AddMapOptionElem(xml);
        return SaveSettingsFile(xml, reason);
    }
    xml.IntoElem();
    if (!xml.FindElem("ParamSetup")) {
        AddParamSetupElem(xml, info, curMapCode);
        return SaveSettingsFile(xml, reason);
    }
    xml.IntoElem();

    if (xml.FindElem("ScreenAutoLock")) {
        xml.SetAttrib("Switch", info.iAutoLockSwitch);
        xml.SetAttrib("WaitTime", info.iAutoLockWaitTime);
    } else {
        // First in its level: appended at the end, the forward-only reads and the
        // updates below would miss every element before it.
        xml.InsertElem("ScreenAutoLock");
        xml.AddAttrib("Switch", info.iAutoLockSwitch);
        xml.AddAttrib("WaitTime", info.iAutoLockWaitTime);
    }
    // Each lookup continues forward from the last element found, so these four names must stay in
    // the file's order. A missing name is added after the current element.
    auto setOrAdd = [&xml](const char* name, const std::string& value) {
        if (xml.FindElem(name))
            xml.SetData(value);
        else
            xml.AddElem(name, value);
    };
    setOrAdd("AlarmTip", std::to_string(info.iAlarmTip));
    setOrAdd("AlarmSound", std::to_string(info.iAlarmSound));
    setOrAdd("VedioSavePath", info.strVedioSavePath);
    setOrAdd("Language", std::to_string(info.iLanguage));

    // Only the current map's entry follows the record; the others stay as stored.
    if (xml.FindElem("Platforms")) {
        // Without a current map code, the Platforms list is not touched.
        if (!curMapCode.empty()) {
            xml.IntoElem();
            bool found = false;
            while (xml.FindElem("Plat")) {
                if (xml.GetAttrib("MapCode") == curMapCode) {
                    found = true;
                    break;
                }
            }
            // Example: the file lists A and B and the current map is B. With the mode off, B's
            // Plat is removed; with it on, B is kept. If B were absent and the mode on, a Plat for
            // B would be appended after the last child.
            if (found && !info.bCurMapPlatMode) {
                xml.RemoveElem();
            } else if (!found && info.bCurMapPlatMode) {
                GoToLastElem(xml);
                xml.AddElem("Plat");
                xml.AddAttrib("MapCode", curMapCode);
            }
            xml.OutOfElem();
        }
    } else if (info.bCurMapPlatMode && !curMapCode.empty()) {
        xml.AddElem("Platforms");
        xml.IntoElem();
        xml.AddElem("Plat");
        xml.AddAttrib("MapCode", curMapCode);
        xml.OutOfElem();
    }

    // CurMap must follow Platforms in the file for this forward search to find it. A missing
    // CurMap is added after the current element.
    if (!xml.FindElem("CurMap"))
        xml.AddElem("CurMap");
    SetCurMapAttribs(xml, info.curMap);
    xml.SetAttrib("Tab", info.curMap.iTab);
    return SaveSettingsFile(xml, reason);
}

void CXmlParamOperate::ReadMapOption()
{
    CMarkupSTL xml;
    if (!FileReplace::ReadDocument(xml, kWhat, SettingsFilePath()) || !xml.FindElem("BasicParam"))
        return;
    xml.IntoElem();
    if (!xml.FindElem("MapOption"))
        return;
    xml.IntoElem();
    std::lock_guard<std::mutex> lock(m_lock);
    // Each switch is looked up from the first child: the writer appends a missing switch
    // at the end, so the stored order depends on the order the operator toggled them.
    for (const auto& entry : kMapOptionElems) {
        // A switch absent from the file keeps its held value. A value that parses to 1, such as
        // "1" or "01", turns a switch on; anything else turns it off.
        if (xml.FindElem(entry.second, true))
            m_mapOption[entry.first] = std::atoi(xml.GetData().c_str()) == 1;
    }
}

bool CXmlParamOperate::GetMapOption(int option) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // An option never set or read counts as off.
    const auto found = m_mapOption.find(option);
    return found != m_mapOption.end() && found->second;
}

bool CXmlParamOperate::SetMapOption(std::pair<enumMapOption, bool> option, QString* reason)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The in-memory switch changes first and stays changed even when the option has no element
        // name or the save fails.
        m_mapOption[option.first] = option.second;
    }
    const char* name = MapOptionElemName(option.first);
    if (!name) {
        if (reason)
            *reason = QStringLiteral("no map option %1").arg(option.first);
        return false;
    }
    CMarkupSTL xml;
    if (!LoadForWrite(xml, reason))
        return false;
    const char* value = option.second ? "1" : "0";
    // Three cases: no BasicParam, BasicParam without MapOption (appended after its last child),
    // and an existing MapOption, where the switch is found from the first child and then updated
    // or appended last. When a section is created, only this one switch is written into it.
    if (!xml.FindElem("BasicParam")) {
        xml.AddElem("BasicParam");
        xml.IntoElem();
        xml.AddElem("MapOption");
        xml.IntoElem();
        xml.AddElem(name, value);
    } else {
        xml.IntoElem();
        if (!xml.FindElem("MapOption")) {
            GoToLastElem(xml);
            xml.AddElem("MapOption");
            xml.IntoElem();
            xml.AddElem(name, value);
        } else {
            xml.IntoElem();
            if (xml.FindElem(name, true)) {
                xml.SetData(value);
            } else {
                GoToLastElem(xml);
                xml.AddElem(name, value);
            }
        }
    }
    return SaveSettingsFile(xml, reason);
}

std::string CXmlParamOperate::GetSystemDrive() const
{
    // Set to "/" in the constructor and never changed.
    return m_strSystemDrive;
}

bool CXmlParamOperate::IsDriveExist(int letter) const
{
    // Letters match in either case by shifting the ASCII code by 32, so 'C' (67) also tries 'c'
    // (99) and 'c' tries 'C'. Any other code must match a key exactly, e.g. '/' (47).
    if (m_drives.count(letter))
        return true;
    if (letter >= 'A' && letter <= 'Z')
        return m_drives.count(letter + 32) > 0;
    if (letter >= 'a' && letter <= 'z')
        return m_drives.count(letter - 32) > 0;
    return false;
}
