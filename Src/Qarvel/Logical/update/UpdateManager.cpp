/*
 * Works out which program files an update must fetch: the server's list is compared with the
 * installed version's list and with the list of files already fetched, and a fetched copy counts
 * only while its MD5 still matches. StartCheck rebuilds all of the state under m_lock, and it must
 * run before the getters, which hand out copies. VerifyFetchedFile checks a download against the
 * server list of that last check. ReadList drops names the updater's name rule refuses and stops
 * at a name of the old client. ReadUpdateInfo, which is independent of the check, splits the
 * release notes into lines.
 */
#include "update/UpdateManager.h"

#include "BasicParamManage/FileReplace.h"
#include "updater/UpdateLists.h"

#include "base/CodePage.h"
#include "base/FileRead.h"
#include "base/FileReadNote.h"
#include "base/FileUtil.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"

#include <QFile>
#include <QTextCodec>

namespace Qarvel {

namespace {

const char* const kFetchedListName = "filelistdown.update";
// File name of the client of an earlier generation: its lists cannot update this one.
const char* const kOldClientName = "Qarvel_Client.exe";
const char* const kServerFolder = "/update/monitor/bin/";

// Compares through Update::SameDigest (letter case aside, as the header states), unlike the exact
// string comparison StartCheck makes against the installed list.
bool SameDigest(const std::string& a, const std::string& b)
{
    return Update::SameDigest(QString::fromStdString(a), QString::fromStdString(b));
}

} // namespace

const char* const CUpdateManager::kAlreadyFetched = "DownLoad";

CUpdateManager& CUpdateManager::Instance()
{
    // Built on the first call, with the running program's folder. The fetched-list name has no
    // folder, so it is opened relative to the working folder.
    static CUpdateManager instance(Base::FileUtil::GetCurExeDir(), kFetchedListName);
    return instance;
}

CUpdateManager::CUpdateManager(std::string programFolder, std::string fetchedListPath)
    : m_strProgramFolder(std::move(programFolder)), m_strFetchedListPath(std::move(fetchedListPath))
{
}

bool CUpdateManager::IsSafeFileName(const std::string& name)
{
    // The updater applies the same rule: what one leaves out, the other does too.
    return Update::IsSafeRelativeName(Base::LocalToQString(name));
}

// A name listed twice keeps the MD5 of its last entry. A refused name is logged and skipped, and
// reading goes on. On an old-client stop the table is left partly filled, so StartCheck clears it.
bool CUpdateManager::ReadList(const std::string& path, FileTable& table, bool checkOldClient, bool& oldClient)
{
    oldClient = false;
    // A list is read whole into memory: one of unbounded length is no list.
    Base::CMarkupSTL xml;
    if (!FileReplace::ReadDocument(xml, "Update list", path, nullptr, nullptr, Update::kMaxListBytes) ||
        !xml.FindElem("FileList"))
        return false;
    xml.IntoElem();
    while (xml.FindElem("FileName")) {
        const std::string name = xml.GetData();
        // This is a substring match, so a path such as "bin/Qarvel_Client.exe" also marks the list
        // as an old client's.
        if (checkOldClient && name.find(kOldClientName) != std::string::npos) {
            oldClient = true;
            return true;
        }
        if (!IsSafeFileName(name)) {
            QLOG_ERROR("Qarvel", "File name refused in %s: %s", path.c_str(), name.c_str());
            continue;
        }
        table[name] = xml.GetAttrib("md5");
    }
    return true;
}

void CUpdateManager::StartCheck()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Each check starts from nothing: entries of an earlier check would count files
    // that are current by now.
    m_nUpdateCount = 0;
    m_localList.clear();
    m_serverList.clear();
    m_fetchedList.clear();
    m_downloadList.clear();
    m_strServerListDigest.clear();

    bool oldClient = false;
    const std::string serverList = m_strProgramFolder + Update::kServerListName;
    // The result is ignored: an unreadable server list leaves m_serverList empty, so nothing
    // counts as needing an update.
    ReadList(serverList, m_serverList, true, oldClient);
    if (oldClient) {
        QLOG_ERROR("Qarvel", "Update is Old Client");
        m_serverList.clear();
        return;
    }
    m_strServerListDigest = FileMd5(serverList);
    // The updater refused what this list offers: fetching it again would only be refused
    // again, at every start. A changed list is tried.
    QString reason;
    if (Update::IsRefusedUpdate(QFile::decodeName(m_strProgramFolder.c_str()), QString::fromStdString(m_strServerListDigest),
                                &reason)) {
        QLOG_ERROR("Qarvel", "Update refused earlier, not fetched again: %s", Base::QStringToLocal(reason).c_str());
        return;
    }
    // Failures here are ignored too: a missing installed or fetched list only makes every server
    // file count as changed or not yet fetched.
    ReadList(m_strProgramFolder + Update::kInstalledListName, m_localList, false, oldClient);
    ReadList(m_strFetchedListPath, m_fetchedList, false, oldClient);

    // Example: the server lists a.dll with MD5 X. If the installed list has X, the file is
    // skipped. If the installed list has Y, the fetched list has X and Temp/a.dll hashes to X, the
    // entry becomes "DownLoad" and is not counted. Otherwise X goes into the download list and the
    // count rises. So the count leaves out files already fetched, while the list includes them.
    for (const auto& entry : m_serverList) {
        const std::string& name = entry.first;
        const std::string& md5 = entry.second;
        const auto local = m_localList.find(name);
        if (local != m_localList.end() && local->second == md5)
            continue;
        const auto fetched = m_fetchedList.find(name);
        // A file fetched earlier counts only while the fetched copy is still that file.
        if (fetched != m_fetchedList.end() && fetched->second == md5
            && SameDigest(FileMd5(TempFilePath(name)), md5)) {
            m_downloadList[name] = kAlreadyFetched;
            continue;
        }
        m_downloadList[name] = md5;
        ++m_nUpdateCount;
    }

    // The files an update brings, into the log; nothing when there is nothing to fetch.
    for (const auto& entry : m_downloadList)
        QLOG_INFO("Qarvel", "update file: %s %s", entry.first.c_str(), entry.second.c_str());
}

// Always answers true, whatever the check found.
bool CUpdateManager::CheckUpdate()
{
    StartCheck();
    return true;
}

bool CUpdateManager::IsNeedUpdate() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nUpdateCount > 0;
}

int CUpdateManager::GetUpdateFileCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nUpdateCount;
}

CUpdateManager::FileTable CUpdateManager::GetUpdateFileList() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_downloadList;
}

CUpdateManager::FileTable CUpdateManager::GetServerFileList() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_serverList;
}

std::string CUpdateManager::GetServerListDigest() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strServerListDigest;
}

// The listed MD5 is copied under the lock, and the file is hashed after the lock is released. A
// name missing from the last check's server list is refused, and so is an unreadable file, whose
// MD5 is empty.
bool CUpdateManager::VerifyFetchedFile(const std::string& name, const std::string& filePath) const
{
    std::string listed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_serverList.find(name);
        if (it == m_serverList.end()) {
            QLOG_ERROR("Qarvel", "Fetched file %s is not in the server list", name.c_str());
            return false;
        }
        listed = it->second;
    }
    const std::string actual = FileMd5(filePath);
    if (actual.empty() || !SameDigest(actual, listed)) {
        QLOG_ERROR("Qarvel", "Fetched file %s refused: MD5 %s, the server lists %s", name.c_str(),
                   actual.empty() ? "(unreadable)" : actual.c_str(), listed.c_str());
        return false;
    }
    return true;
}

std::string CUpdateManager::ServerPath(const std::string& name)
{
    // The name is appended as given; no separator is added.
    return kServerFolder + name;
}

std::string CUpdateManager::TempFilePath(const std::string& name) const
{
    // Relies on m_strProgramFolder ending with "/", as the constructor's contract in the header
    // requires.
    return m_strProgramFolder + "Temp/" + name;
}

std::string CUpdateManager::FileMd5(const std::string& path)
{
    return Update::FileMd5(QFile::decodeName(path.c_str())).toStdString();
}

bool CUpdateManager::ReadUpdateInfo(const std::string& path, QStringList& notes)
{
    notes.clear();
    const QString file = QFile::decodeName(path.c_str());
    QByteArray text;
    QString why;
    const Base::ReadOutcome read = Base::ReadBounded(file, kMaxNotesBytes, &text, &why);
    Base::NoteRead("Qarvel", "Update notes", file, read, why);
    if (read != Base::ReadOutcome::Read)
        return false;
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    // Splits the text at each "\n" and turns "\r\n" into "\n". A last line without a line end is
    // kept without one, so "a\r\nb" gives "a\n" and "b".
    for (int from = 0; from < text.size();) {
        // Each note keeps its line end, as a text-mode read gives it ("\n").
        const int newline = text.indexOf('\n', from);
        const int end = newline < 0 ? text.size() : newline + 1;
        QByteArray line = text.mid(from, end - from);
        from = end;
        if (line.endsWith("\r\n")) {
            line.chop(2);
            line.append('\n');
        }
        // Any line holding the server's 404 text discards the notes gathered so far, and the read
        // fails.
        if (line.contains("HTTP Status 404")) {
            notes.clear();
            QLOG_ERROR("Qarvel", "DownLoad UpdateInfo.txt Err, Sever has not UpdateInfo.txt");
            return false;
        }
        // When no GBK codec is available, the bytes are taken as Latin-1.
        notes.append(gbk ? gbk->toUnicode(line) : QString::fromLatin1(line));
    }
    return true;
}

} // namespace Qarvel
