#pragma once
// The update check: compares the server's file list with the list of the installed version
// (and with the list of files already fetched) and yields the files to fetch.
//
// Files (the program folder is the folder of the running program):
//  - "filelist.update" (program folder): the installed version's list;
//  - "filelistTemp.update" (program folder): the server's list, as downloaded from
//    "/update/monitor/bin/filelist.update";
//  - "filelistdown.update" (working folder): files already fetched, when present;
//  - "UpdateInfo.txt" (program folder): the release notes, GBK text, one note a line;
//  - "Temp/" (program folder): every fetched file under its listed name.
// A list is an XML document whose element FileList holds one FileName element per file:
// the text is the name relative to the program folder, the attribute md5 the file's MD5.
//
// Every file comes from the server over plain HTTP, so nothing it names is trusted: a name
// the updater's name rule leaves out (one that could leave the program folder, a hidden or a
// settings file) is neither fetched nor counted, and a fetched file only counts once its own
// MD5 equals the one the server listed. A server list whose update the updater refused is
// not fetched again; a new list from the server is.
//
// The check runs on the update window's threads: the state sits behind one lock and is
// handed out as copies.

#include <QStringList>
#include <QtGlobal>

#include <map>
#include <mutex>
#include <string>

namespace Qarvel {

class CUpdateManager
{
public:
    using FileTable = std::map<std::string, std::string>;   // file name -> MD5 text

    // Value of a download-list entry whose file was already fetched with the listed MD5.
    static const char* const kAlreadyFetched;   // "DownLoad"
    // Longest release notes and program file fetched; the lists' bound is the updater's.
    static constexpr qint64 kMaxNotesBytes = 1024 * 1024;
    static constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

    // The checker of the running program's folder.
    static CUpdateManager& Instance();

    // programFolder ends with "/"; fetchedListPath is the list of files already fetched.
    CUpdateManager(std::string programFolder, std::string fetchedListPath);
    CUpdateManager(const CUpdateManager&) = delete;
    CUpdateManager& operator=(const CUpdateManager&) = delete;

    // Reads the three lists afresh and fills the download list and the count.
    void StartCheck();
    bool CheckUpdate();
    // True when at least one file has to be fetched.
    bool IsNeedUpdate() const;
    int GetUpdateFileCount() const;
    // Copy of the download list: file name -> the server's MD5, or "DownLoad".
    FileTable GetUpdateFileList() const;
    // Copy of the server list of the last check.
    FileTable GetServerFileList() const;
    // MD5 of the server list file of the last check (names the update towards the updater).
    std::string GetServerListDigest() const;

    // True when the fetched file at filePath is the file the server listed under name:
    // its MD5 equals the listed one (letter case aside). Logs a refusal.
    bool VerifyFetchedFile(const std::string& name, const std::string& filePath) const;

    // Where a listed file lies on the server and where it is fetched to.
    static std::string ServerPath(const std::string& name);   // "/update/monitor/bin/<name>"
    std::string TempFilePath(const std::string& name) const;  // "<program folder>Temp/<name>"
    std::string ProgramFolder() const { return m_strProgramFolder; }

    // A name the lists may use: the updater's name rule (Update::IsSafeRelativeName).
    static bool IsSafeFileName(const std::string& name);

    // MD5 of a file's bytes as lower-case hex; empty when it cannot be read.
    static std::string FileMd5(const std::string& path);

    // Release notes of "UpdateInfo.txt" (GBK), one entry a line. False with no notes when
    // the file cannot be read (a regular file of at most kMaxNotesBytes, Base::ReadBounded)
    // or is the server's "HTTP Status 404" page.
    static bool ReadUpdateInfo(const std::string& path, QStringList& notes);

private:
    // Reads a list file into table; false when it cannot be loaded or lacks FileList.
    // Stops at a name of the old client generation and answers true in oldClient.
    static bool ReadList(const std::string& path, FileTable& table, bool checkOldClient, bool& oldClient);

    const std::string m_strProgramFolder;
    const std::string m_strFetchedListPath;

    mutable std::mutex m_lock;   // guards what follows
    FileTable m_localList;
    FileTable m_serverList;
    FileTable m_fetchedList;
    FileTable m_downloadList;
    std::string m_strServerListDigest;
    int m_nUpdateCount = 0;
};

} // namespace Qarvel
