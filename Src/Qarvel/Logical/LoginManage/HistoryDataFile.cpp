// Reading and writing "login.dat".
#include "LoginManage/HistoryData.h"

#include "BasicParamManage/FileReplace.h"
#include "LoginManage/HistoryCipher.h"

#include "base/FileRead.h"
#include "base/FileReadNote.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>

using Base::CMarkupSTL;

namespace {

// std::atoi reads leading digits and yields 0 for empty or non-numeric text, so a missing or
// damaged number reads as 0; "8080x" gives 8080.
int ToInt(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Flags are written as "1"/"0" and read back as ToInt(...) != 0, so any non-zero number in the
// file counts as set.
const char* Flag(bool on)
{
    return on ? "1" : "0";
}

// Reads the Username elements of one IpAddress (entered by the caller).
void ReadUsers(CMarkupSTL& xml, CHistoryData& history, int type, const std::string& address)
{
    // The children are looked for in the order BuildDocument writes them; one that is not found
    // keeps its default (empty text, false, port 80).
    while (xml.FindElem("Username")) {
        const std::string user = xml.GetAttrib("Name");
        xml.IntoElem();
        // Older files hold further elements between these; the forward search skips them.
        const std::string password = xml.FindElem("Password") ? xml.GetData() : std::string();
        const bool remember = xml.FindElem("Remember") && ToInt(xml.GetData()) != 0;
        const bool autoLogin = xml.FindElem("AutoLogin") && ToInt(xml.GetData()) != 0;
        const bool showLock = xml.FindElem("ShowLock") && ToInt(xml.GetData()) != 0;
        const bool loginEcs = xml.FindElem("LoginECS") && ToInt(xml.GetData()) != 0;
        const int port = xml.FindElem("Port") ? ToInt(xml.GetData()) : 80;
        const std::string mapCode = xml.FindElem("MapCode") ? xml.GetData() : std::string();
        xml.OutOfElem();
        // OutOfElem runs before the skip, so the next FindElem searches among the Username
        // siblings; entries without a name, or under an IpAddress without an Address attribute,
        // are dropped.
        if (user.empty() || address.empty())
            continue;
        // makeCurrent is false so that reading the file does not change the current login, which
        // ReadSystemMode sets from the CurrentSys elements instead.
        history.AddUserHistory(type, user, address, port, password, remember, autoLogin, loginEcs, false);
        // ShowLock and MapCode have no parameter in AddUserHistory, so they are set afterwards on
        // the entry it has just made.
        history.SetShowLock(type, user, address, showLock);
        history.SetMapCode(type, user, address, mapCode);
    }
}

void ReadSystemMode(CMarkupSTL& xml, CHistoryData& history)
{
    // A missing or non-numeric SysMode attribute gives type 0.
    const int type = ToInt(xml.GetAttrib("SysMode"));
    xml.IntoElem();
    const std::string currentIP = xml.FindElem("CurrentSysIP") ? xml.GetData() : std::string();
    const int currentPort = xml.FindElem("CurrentPort") ? ToInt(xml.GetData()) : 80;
    const std::string currentUser = xml.FindElem("CurrentSysUser") ? xml.GetData() : std::string();
    history.SetCurrentSystem(type, currentIP, currentPort, currentUser);
    // The IpAddress blocks follow the three Current elements, so the search continues forward from
    // them.
    while (xml.FindElem("IpAddress")) {
        const std::string address = xml.GetAttrib("Address");
        xml.IntoElem();
        ReadUsers(xml, history, type, address);
        xml.OutOfElem();
    }
    // Returns to the SystemMode level, so the caller's loop finds the next SystemMode.
    xml.OutOfElem();
}

// The central-server entries after CS_History: triples of IpAddress, Port and EcsMode, the
// last being the platform type.
void ReadCenterServers(CMarkupSTL& xml, CHistoryData& history)
{
    while (xml.FindElem("SystemMode")) {
        xml.IntoElem();
        // Each pass searches IpAddress, Port and EcsMode in turn, so the position ends past the
        // EcsMode and the next IpAddress search starts after it. Here a missing port gives 0, not
        // 80, and the type comes from EcsMode rather than the SysMode attribute.
        while (xml.FindElem("IpAddress")) {
            const std::string address = xml.GetData();
            const int port = xml.FindElem("Port") ? ToInt(xml.GetData()) : 0;
            const int type = xml.FindElem("EcsMode") ? ToInt(xml.GetData()) : 0;
            if (!address.empty())
                history.AddCSHistory(type, address, port);
        }
        xml.OutOfElem();
    }
}

// Deciphers and parses the file up to its root element; `read` and `reason` say how its
// reading ended (a refusal is in the log).
bool LoadDocument(const std::string& fileName, const std::string& passphrase, CMarkupSTL& xml,
                  Base::ReadOutcome* read = nullptr, QString* reason = nullptr)
{
    const QString path = QFile::decodeName(fileName.c_str());
    QByteArray bytes;
    QString why;
    // Only the outcome Read goes on; Missing and Refused return false with the outcome reported
    // through `read`.
    const Base::ReadOutcome outcome = Base::ReadBounded(path, CHistoryData::kMaxFileBytes, &bytes, &why);
    Base::NoteRead("Qarvel", "Login history", path, outcome, why);
    if (read)
        *read = outcome;
    if (reason)
        *reason = why;
    if (outcome != Base::ReadOutcome::Read)
        return false;
    std::string text = bytes.toStdString();
    // Deciphers in place. A failure here, or a failed parse below, returns false with the outcome
    // Read, which WriteToFile treats as a file to set aside.
    if (!CHistoryCipher(passphrase).Decrypt(text))
        return false;
    // On success the position is on the root element, and the caller enters it with IntoElem.
    return xml.SetDoc(text.c_str()) && xml.FindElem("LarkmoorData");
}

} // namespace

bool CHistoryData::ParseFormFile(const std::string& fileName)
{
    // The name is kept even when the read fails, so WriteToFile writes to it.
    m_strFileName = fileName;
    CMarkupSTL xml;
    Base::ReadOutcome read = Base::ReadOutcome::Missing;
    if (!LoadDocument(fileName, m_strPassphrase, xml, &read)) {
        // Before the first login there is no history yet: nothing to warn about.
        if (read == Base::ReadOutcome::Missing)
            QLOG_DEBUG("Qarvel", "No login history in %s yet", fileName.c_str());
        return false;
    }
    // Database, SelSystem, SelIP, SelUser, Login and CenterServer are found as siblings in the
    // order BuildDocument writes them, by forward search.
    xml.IntoElem();
    if (!xml.FindElem("Database"))
        return false;
    if (xml.FindElem("SelSystem"))
        SetPlatformType(ToInt(xml.GetData()));
    if (xml.FindElem("SelIP")) {
        const std::string selIP = xml.GetData();
        const size_t colon = selIP.find(':');
        m_strSelAddress = selIP.substr(0, colon);
        if (colon != std::string::npos)
            m_nSelPort = ToInt(selIP.substr(colon + 1));
    }
    if (xml.FindElem("SelUser"))
        m_strSelUser = xml.GetData();

    // Each early false keeps what was already read, such as the selection and the user history.
    if (!xml.FindElem("Login"))
        return false;
    xml.IntoElem();
    if (!xml.FindElem("UserHistory"))
        return false;
    xml.IntoElem();
    // Each ReadSystemMode ends on its own SystemMode element, so the loop finds the next one.
    while (xml.FindElem("SystemMode"))
        ReadSystemMode(xml, *this);
    // Two levels up, back among the root's children, where CenterServer is searched.
    xml.OutOfElem();
    xml.OutOfElem();

    if (!xml.FindElem("CenterServer"))
        return false;
    xml.IntoElem();
    if (!xml.FindElem("CS_History"))
        return false;
    // The position is on CS_History, and ReadCenterServers searches its following siblings.
    ReadCenterServers(xml, *this);
    return true;
}

// Builds the XML text in exactly the element order that ParseFormFile searches forward.
std::string CHistoryData::BuildDocument() const
{
    CMarkupSTL xml;
    xml.SetDoc("<?xml version=\"1.0\"?>\r\n");
    xml.AddElem("LarkmoorData");
    xml.IntoElem();
    xml.AddElem("Database");
    xml.IntoElem();
    xml.AddElem("IpHistory");
    xml.AddElem("UserHistory");
    xml.OutOfElem();
    xml.AddElem("SelSystem", GetPlatformType());
    // Written as "address:port" and split back at the first colon on reading.
    xml.AddElem("SelIP", m_strSelAddress + ":" + std::to_string(m_nSelPort));
    xml.AddElem("SelUser", m_strSelUser);

    xml.AddElem("Login");
    xml.IntoElem();
    xml.AddElem("UserHistory");
    xml.IntoElem();
    // A SystemMode block is written only for types that have users, so the current system of a
    // type without users is not saved.
    for (const auto& byType : m_userTable) {
        xml.AddElem("SystemMode");
        xml.AddAttrib("SysMode", byType.first);
        xml.IntoElem();
        std::string currentIP, currentUser;
        int currentPort = 0;
        // The Current elements are omitted when there is no current system, and the reader then
        // falls back to its defaults.
        if (GetCurrentSystem(byType.first, currentIP, currentPort, currentUser)) {
            xml.AddElem("CurrentSysIP", currentIP);
            xml.AddElem("CurrentPort", currentPort);
            xml.AddElem("CurrentSysUser", currentUser);
        }
        for (const auto& byAddress : byType.second) {
            xml.AddElem("IpAddress");
            xml.AddAttrib("Address", byAddress.first);
            xml.IntoElem();
            for (const auto& byUser : byAddress.second) {
                const UserHistoryInfo& login = byUser.second;
                xml.AddElem("Username");
                xml.AddAttrib("Name", byUser.first);
                xml.IntoElem();
                // A password is written only for a remembered login; otherwise the element is
                // empty.
                xml.AddElem("Password", login.bRemember ? login.strPassword : std::string());
                xml.AddElem("Remember", Flag(login.bRemember));
                xml.AddElem("AutoLogin", Flag(login.bAutoLogin));
                xml.AddElem("ShowLock", Flag(login.bShowLock));
                xml.AddElem("ZorMode", Flag(login.bZorMode));
                xml.AddElem("LoginECS", Flag(login.bLoginEcs));
                xml.AddElem("Port", login.iPort);
                xml.AddElem("MapCode", login.strMapCode);
                xml.AddElem("EcsMode", login.iEcsMode);
                xml.OutOfElem();
            }
            xml.OutOfElem();
        }
        xml.OutOfElem();
    }
    xml.OutOfElem();
    xml.OutOfElem();

    xml.AddElem("CenterServer");
    xml.IntoElem();
    // CS_History stays empty; the SystemMode blocks become its following siblings, which is where
    // ReadCenterServers looks for them.
    xml.AddElem("CS_History");
    for (const auto& byType : m_csTable) {
        xml.AddElem("SystemMode");
        xml.AddAttrib("SysMode", byType.first);
        xml.IntoElem();
        for (const auto& byAddress : byType.second) {
            xml.AddElem("IpAddress", byAddress.first);
            xml.AddElem("Port", byAddress.second.iPort);
            // The type is repeated in EcsMode because the reader takes the type from there, not
            // from SysMode.
            xml.AddElem("EcsMode", byType.first);
        }
        xml.OutOfElem();
    }
    xml.OutOfElem();
    return xml.GetDoc();
}

bool CHistoryData::WriteToFile(QString* reason)
{
    const char what[] = "Login history";
    const QString file = QFile::decodeName(m_strFileName.c_str());
    // The size is checked and the text enciphered before the file on disk is touched, so a refusal
    // leaves that file as it was.
    std::string bytes = BuildDocument();
    // Other clients read the file into a buffer of this size.
    if (bytes.size() > kMaxDocumentBytes)
        return FileReplace::RefuseSave(what, m_strFileName,
                                       QStringLiteral("cannot save %1: its %2 bytes pass the %3 other clients read")
                                           .arg(file)
                                           .arg(bytes.size())
                                           .arg(kMaxDocumentBytes),
                                       reason);
    if (!CHistoryCipher(m_strPassphrase).Encrypt(bytes))
        return FileReplace::RefuseSave(what, m_strFileName,
                                       QStringLiteral("cannot save %1: it cannot be enciphered").arg(file), reason);
    // A history this client cannot decipher or parse (another key, damage) is kept for
    // whoever can read it, never overwritten; one that is not read at all (no regular file,
    // too long) is left as it is.
    CMarkupSTL existing;
    Base::ReadOutcome read = Base::ReadOutcome::Missing;
    QString why;
    // The existing file is read again with the same passphrase to decide whether it may be
    // replaced.
    const bool loaded = LoadDocument(m_strFileName, m_strPassphrase, existing, &read, &why);
    // When the read was refused (not a regular file, or too long), nothing is written.
    if (!loaded && read == Base::ReadOutcome::Refused)
        return FileReplace::RefuseForRead(m_strFileName, why, reason);
    // A file that was read but failed to decipher, parse or show the root element is renamed aside
    // when HoldsBytes is true. An empty path returned by KeepAside means the rename failed, and
    // saving is refused.
    if (!loaded && read == Base::ReadOutcome::Read && FileReplace::HoldsBytes(m_strFileName) &&
        FileReplace::KeepAside(m_strFileName, "login history not readable").empty())
        return FileReplace::RefuseSave(
            what, m_strFileName,
            QStringLiteral("cannot save %1: the file there cannot be read nor set aside and is left as it is").arg(file),
            reason);
    return FileReplace::SaveWhole(what, m_strFileName, bytes, true, reason);
}
