// The per-map side files: cameras, knock-off and knock-on points, map backgrounds.
#include "BasicParamManage/XmlParamOperate.h"

#include "BasicParamManage/FileReplace.h"
#include "BasicParamManage/MapFileName.h"
#include "ElementManage/MapInfoMgr.h"

#include "base/Base64.h"
#include "base/CodePage.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "krt/krt.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdlib>

using Base::CMarkupSTL;

namespace {

// Every new side document that LoadForRewrite creates starts with this declaration.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
const char kKnockOffFile[] = "knock_off_info.xml";
const char kKnockOnFile[] = "knock_on_info.xml";
// These labels go to FileReplace, so each file's log lines and reasons name what it holds.
const char kCameraWhat[] = "Cameras";
const char kKnockOffWhat[] = "Knock-off points";
const char kBackgroundWhat[] = "Map background";
const char kKnockOnWhat[] = "Knock-on points";

// Loads a side file that is about to be rewritten. A missing or empty file gives a new
// document; one that holds no document is set aside first, so its entries for other maps are
// not lost. False when it can neither be read nor set aside: it must then stay unwritten.
bool LoadForRewrite(CMarkupSTL& xml, const char* what, const std::string& path, QString* reason)
{
    // Unlike the settings file, a file that was read but holds no document is moved aside through
    // FileReplace::KeepAside, and a new document takes its place. An empty result from KeepAside
    // means the move failed.
    Base::ReadOutcome read;
    QString why;
    if (FileReplace::ReadDocument(xml, what, path, &read, &why))
        return true;
    // Not read at all (no regular file, too long): left as it is, nothing saved.
    if (read == Base::ReadOutcome::Refused)
        return FileReplace::RefuseForRead(path, why, reason);
    if (read == Base::ReadOutcome::Read && FileReplace::HoldsBytes(path) &&
        FileReplace::KeepAside(path, "not readable").empty())
        return FileReplace::RefuseSave(
            what, path,
            QStringLiteral("cannot save %1: the file there cannot be read nor set aside and is left as it is")
                .arg(QFile::decodeName(path.c_str())),
            reason);
    // Reached for a missing or empty file, or after an unreadable one was set aside.
    xml.SetDoc(kDeclaration);
    return true;
}

// A map code that names no file (MapFileName has said why).
bool NoFile(const std::string& mapCode, QString* reason)
{
    // Always returns false; the reason names the refused code, read as local 8-bit text.
    if (reason)
        *reason = QStringLiteral("the map code %1 names no file").arg(QString::fromLocal8Bit(mapCode.c_str()));
    return false;
}

void GoToLastElem(CMarkupSTL& xml)
{
    // Steps past every remaining sibling, so the next AddElem appends at the end of the level.
    while (xml.FindElem()) {
    }
}

// The points of the Coordinates element inside the current per-map element, which the
// caller has entered. False when there is no Coordinates.
bool ReadCoordinates(CMarkupSTL& xml, std::vector<_CLIENT_POINT>& points)
{
    // Points are appended to those already in the vector. A missing th reads as -1000 and a
    // non-numeric x or y as 0, so <coord x="5" y="7"/> gives {5, 7, -1000}.
    if (!xml.FindElem("Coordinates"))
        return false;
    xml.IntoElem();
    while (xml.FindElem("coord")) {
        _CLIENT_POINT point;
        point.x = std::atoi(xml.GetAttrib("x").c_str());
        point.y = std::atoi(xml.GetAttrib("y").c_str());
        const std::string th = xml.GetAttrib("th");
        point.th = th.empty() ? -1000 : std::atoi(th.c_str());
        points.push_back(point);
    }
    xml.OutOfElem();
    return true;
}

void AddCoordinates(CMarkupSTL& xml, const std::vector<_CLIENT_POINT>& points)
{
    xml.AddElem("Coordinates");
    xml.IntoElem();
    // Writes th for every point, so a point read with the -1000 default is written back as
    // th="-1000" and reads back unchanged.
    for (const _CLIENT_POINT& point : points) {
        xml.AddElem("coord");
        xml.AddAttrib("x", point.x);
        xml.AddAttrib("y", point.y);
        xml.AddAttrib("th", point.th);
    }
    xml.OutOfElem();
}

// Among the per-map elements of the current level, makes the one with this MapCode
// current. False when there is none.
bool FindByMapCode(CMarkupSTL& xml, const char* perMapName, const std::string& mapCode)
{
    // ResetMainPos restarts the search at the first child of the level, so an entry is found
    // wherever it stands. The first entry whose first MapCode child equals the code wins and is
    // left current.
    xml.ResetMainPos();
    while (xml.FindElem(perMapName)) {
        xml.IntoElem();
        const bool match = xml.FindElem("MapCode") && xml.GetData() == mapCode;
        xml.OutOfElem();
        if (match)
            return true;
    }
    return false;
}

void AddCamera(CMarkupSTL& xml, const CameraItem& camera)
{
    // ReadCamera searches forward in this child order, so the two must change together. The
    // password is stored Base64-encoded, and the name and image path pass through Base::mb2u8.
    xml.AddElem("CameraItem");
    xml.IntoElem();
    xml.AddElem("CameraName", Base::mb2u8(camera.strName));
    xml.AddElem("coord");
    xml.AddAttrib("x", camera.iX);
    xml.AddAttrib("y", camera.iY);
    xml.AddElem("ImgPath", Base::mb2u8(camera.strImgPath));
    xml.AddElem("UserName", camera.strUser);
    xml.AddElem("Password", Base::base64_encode(camera.strPassword));
    xml.AddElem("IpAddr", camera.strIP);
    xml.AddElem("Port", camera.iPort);
    xml.AddElem("Passageway", camera.iChannel);
    xml.OutOfElem();
}

CameraItem ReadCamera(CMarkupSTL& xml)
{
    CameraItem camera;
    if (xml.FindElem("CameraName"))
        camera.strName = Base::u82mb(xml.GetData());
    if (xml.FindElem("coord")) {
        camera.iX = std::atoi(xml.GetAttrib("x").c_str());
        camera.iY = std::atoi(xml.GetAttrib("y").c_str());
    }
    if (xml.FindElem("ImgPath"))
        camera.strImgPath = Base::u82mb(xml.GetData());
    if (xml.FindElem("UserName"))
        camera.strUser = xml.GetData();
    if (xml.FindElem("Password")) {
        // The decoded password is cut at its first NUL byte; any other missing element leaves the
        // CameraItem default.
        const std::string password = Base::base64_decode(xml.GetData());
        camera.strPassword = password.substr(0, password.find('\0'));
    }
    if (xml.FindElem("IpAddr"))
        camera.strIP = xml.GetData();
    if (xml.FindElem("Port"))
        camera.iPort = std::atoi(xml.GetData().c_str());
    if (xml.FindElem("Passageway"))
        camera.iChannel = std::atoi(xml.GetData().c_str());
    return camera;
}

} // namespace

std::string CXmlParamOperate::LocalPicturePath(const std::string& path) const
{
    // Pictures travel with the installation: another installation's folder before
    // "camera/pic" (either separator) becomes this program's folder.
    size_t at = path.find("\\camera\\pic");
    if (at == std::string::npos)
        at = path.find("/camera/pic");
    if (at == std::string::npos)
        return path;
    // Example: "D:\old\camera\pic\a.jpg" with folder "/opt/app/" gives
    // "/opt/app/camera/pic/a.jpg". The backslash form is tried first, and a path with neither
    // marker is returned unchanged.
    std::string tail = path.substr(at);
    std::replace(tail.begin(), tail.end(), '\\', '/');
    std::string folder = m_strFolder;
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + tail;
}

void CXmlParamOperate::ReadCameraInfo()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The table is emptied before reading, so a refused map code, a missing file or a missing
        // CameraInfo leaves no cameras. After a read it holds only the current map's entry.
        m_cameraTable.clear();
    }
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    const std::string path = MapFileName::CameraFile(m_strFolder, mapCode);
    CMarkupSTL xml;
    if (path.empty() || !FileReplace::ReadDocument(xml, kCameraWhat, path) || !xml.FindElem("CameraInfo"))
        return;
    xml.IntoElem();
    std::vector<CameraItem> cameras;
    while (xml.FindElem("CameraItem")) {
        xml.IntoElem();
        CameraItem camera = ReadCamera(xml);
        xml.OutOfElem();
        // Each picture path is rebased onto this program's folder as it is read.
        camera.strImgPath = LocalPicturePath(camera.strImgPath);
        cameras.push_back(std::move(camera));
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_cameraTable[mapCode] = std::move(cameras);
}

void CXmlParamOperate::GetCameraInfo(CameraTable& out) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    out = m_cameraTable;
}

bool CXmlParamOperate::SetCameraInfo(CameraTable cameras, QString* reason)
{
    {
        // The in-memory table is replaced before any check, so it keeps the new cameras even when
        // nothing is written.
        std::lock_guard<std::mutex> lock(m_lock);
        m_cameraTable = cameras;
    }
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    const std::string path = MapFileName::CameraFile(m_strFolder, mapCode);
    if (path.empty())
        return NoFile(mapCode, reason);
    CMarkupSTL xml;
    if (!LoadForRewrite(xml, kCameraWhat, path, reason))
        return false;
    if (xml.FindElem("CameraInfo")) {
        // Every CameraItem is removed, then the position goes back to the start and on to the last
        // child, so the new items follow any other children of CameraInfo.
        xml.IntoElem();
        while (xml.FindElem("CameraItem"))
            xml.RemoveElem();
        xml.ResetMainPos();
        GoToLastElem(xml);
    } else {
        xml.AddElem("CameraInfo");
        xml.IntoElem();
    }
    // Only the current map's list is written, because the file is per map; with no entry for that
    // map the file keeps no cameras. Other maps' lists stay in memory only.
    const auto found = cameras.find(mapCode);
    if (found != cameras.end()) {
        for (const CameraItem& camera : found->second)
            AddCamera(xml, camera);
    }
    // The file holds the cameras' passwords: readable by the owner alone.
    return FileReplace::SaveWhole(kCameraWhat, path, xml.GetDoc(), true, reason);
}

void CXmlParamOperate::ReadKnockOffInfo()
{
    CMarkupSTL xml;
    if (!FileReplace::ReadDocument(xml, kKnockOffWhat, m_strFolder + kKnockOffFile) || !xml.FindElem("KnockOffInfo"))
        return;
    xml.IntoElem();
    PointTable read;
    // An entry without a MapCode or Coordinates is skipped.
    while (xml.FindElem("KnockOffByMap")) {
        xml.IntoElem();
        if (xml.FindElem("MapCode")) {
            const std::string mapCode = xml.GetData();
            std::vector<_CLIENT_POINT> points;
            if (ReadCoordinates(xml, points))
                read.emplace(mapCode, std::move(points));   // the first entry of a map wins
        }
        xml.OutOfElem();
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // Merging with emplace also keeps held maps that the file does not list.
    for (auto& entry : read)
        m_knockOffTable.emplace(entry.first, std::move(entry.second));   // held lists stay
}

void CXmlParamOperate::GetKnockOffInfo(PointTable& out) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    out = m_knockOffTable;
}

bool CXmlParamOperate::SetKnockOffInfo(PointTable points, QString* reason)
{
    const std::string path = m_strFolder + kKnockOffFile;
    CMarkupSTL xml;
    if (!LoadForRewrite(xml, kKnockOffWhat, path, reason))
        return false;
    if (xml.FindElem("KnockOffInfo")) {
        xml.IntoElem();
        // An empty table clears only the current map's Coordinates. Its KnockOffByMap and MapCode
        // stay, and the entry is skipped on the next read because ReadCoordinates finds no list.
        if (points.empty() && FindByMapCode(xml, "KnockOffByMap", CMapInfoMgr::Instance().GetCurMapCode())) {
            xml.IntoElem();
            if (xml.FindElem("Coordinates"))
                xml.RemoveElem();
            xml.OutOfElem();
        }
        // Each map in the table gets its Coordinates replaced or a new per-map element at the end
        // of the level, and maps in the file but not in the table are left as stored. Example:
        // file {A, B} and table {B, C} leave A untouched, rewrite B and append C.
        for (const auto& entry : points) {
            if (FindByMapCode(xml, "KnockOffByMap", entry.first)) {
                xml.IntoElem();
                if (xml.FindElem("Coordinates"))
                    xml.RemoveElem();
                AddCoordinates(xml, entry.second);
                xml.OutOfElem();
            } else {
                GoToLastElem(xml);
                xml.AddElem("KnockOffByMap");
                xml.IntoElem();
                xml.AddElem("MapCode", entry.first);
                AddCoordinates(xml, entry.second);
                xml.OutOfElem();
            }
        }
    } else {
        xml.AddElem("KnockOffInfo");
        xml.IntoElem();
        for (const auto& entry : points) {
            xml.AddElem("KnockOffByMap");
            xml.IntoElem();
            xml.AddElem("MapCode", entry.first);
            AddCoordinates(xml, entry.second);
            xml.OutOfElem();
        }
    }
    if (!FileReplace::SaveWhole(kKnockOffWhat, path, xml.GetDoc(), false, reason))
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_knockOffTable = std::move(points);
    return true;
}

void CXmlParamOperate::ReadKnockOnInfo(std::vector<_CLIENT_POINT>& out, std::string mapCode)
{
    // The output is cleared first, so a missing file, an unknown code or a matching entry without
    // Coordinates all give no points.
    out.clear();
    CMarkupSTL xml;
    if (!FileReplace::ReadDocument(xml, kKnockOnWhat, m_strFolder + kKnockOnFile) || !xml.FindElem("KnockOnInfo"))
        return;
    xml.IntoElem();
    while (xml.FindElem("KnockOnByMap")) {
        xml.IntoElem();
        // The caller names the map and the current map is not consulted; the search ends at the
        // first matching entry.
        const bool match = xml.FindElem("MapCode") && xml.GetData() == mapCode;
        if (match)
            ReadCoordinates(xml, out);
        xml.OutOfElem();
        if (match)
            return;
    }
}

bool CXmlParamOperate::IsKnockOnFileExist() const
{
    // True when KRT_AccessFile returns 0 for the knock-on file's path.
    return KRT_AccessFile((m_strFolder + kKnockOnFile).c_str(), 4) == 0;
}

std::string CXmlParamOperate::GetBackGroundFromXml()
{
    const std::string path = MapFileName::BackgroundFile(m_strFolder, CMapInfoMgr::Instance().GetCurMapCode());
    CMarkupSTL xml;
    // Returns empty text when the current map code is refused or the file is not read; otherwise
    // it returns the document as CMarkupSTL gives it back through GetDoc.
    if (path.empty() || !FileReplace::ReadDocument(xml, kBackgroundWhat, path))
        return std::string();
    return xml.GetDoc();
}

bool CXmlParamOperate::SetBackGroundToXml(std::string document, QString* reason)
{
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    const std::string path = MapFileName::BackgroundFile(m_strFolder, mapCode);
    if (path.empty())
        return NoFile(mapCode, reason);
    CMarkupSTL xml;
    // SetDoc serves as the well-formedness check; on failure the whole text goes to the log and
    // nothing is written.
    if (!xml.SetDoc(document)) {
        QLOG_ERROR("Qarvel", "SetDoc Xml err: %s", document.c_str());
        if (reason)
            *reason = QStringLiteral("cannot save %1: the map's background is not a well-formed document")
                          .arg(QFile::decodeName(path.c_str()));
        return false;
    }
    // The result of mkpath is not used; if the folder is still missing, SaveWhole reports that the
    // file was not written.
    QDir().mkpath(QFile::decodeName((m_strFolder + "MapBK").c_str()));
    // The text saved is GetDoc of the parsed document, not the caller's string.
    return FileReplace::SaveWhole(kBackgroundWhat, path, xml.GetDoc(), false, reason);
}
