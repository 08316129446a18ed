/*
 * Wraps the base library's loading, saving and folder syncing for the client's settings files.
 * ReadDocument loads through CMarkupSTL and hands every outcome to NoteRead. The save functions go
 * through a local Save that refuses paths naming no file; SaveWhole and RefuseSave then pass the
 * outcome to NoteSave, which keeps a process-wide map of files whose last save was not clean, so
 * only a change of outcome is logged. KeepAside renames an unreadable file to a timestamped name
 * without overwriting anything, so the caller can write a new one.
 */
#include "BasicParamManage/FileReplace.h"

#include "base/CodePage.h"
#include "base/FileOps.h"
#include "base/FileReadNote.h"
#include "base/FileReplacement.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

namespace FileReplace {

namespace {

std::string FolderOf(const std::string& path)
{
    // Gives the folder to sync: "a/b.xml" gives "a", "/b.xml" gives "/", and "b.xml", with no
    // slash, gives ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MoveNoReplace(const std::string& from, const std::string& to)
{
    // With RENAME_NOREPLACE the rename fails with EEXIST instead of replacing an existing `to`,
    // which KeepAside relies on to move on to the next name.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only EINVAL or ENOSYS, where the flag or the call is not supported, fall back to link; any
    // other error, EEXIST among them, returns false with errno left for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second link, then the old name goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    if (::unlink(from.c_str()) != 0) {
        // errno is kept across the cleanup unlink, so the caller sees why the old name could not
        // be removed.
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

// How the last save of each file ended: told in the log when that changes.
enum class Ended { Saved, Unsynced, Failed };

bool NoteSave(const char* what, const std::string& path, const Base::SaveOutcome& outcome)
{
    // Never destroyed: a save may come during the program's end.
    static std::mutex* const lock = new std::mutex;
    static std::map<std::string, Ended>* const troubled = new std::map<std::string, Ended>; // files whose last save was not clean
    // A save that succeeded but carries a warning counts as Unsynced; one that did not succeed is
    // Failed whatever its warning says.
    const Ended ended = !outcome.saved ? Ended::Failed : outcome.warning.isEmpty() ? Ended::Saved : Ended::Unsynced;
    std::unique_lock<std::mutex> guard(*lock);
    const auto found = troubled->find(path);
    // A file absent from the map counts as last saved cleanly, so the map holds only troubled
    // files and a clean first save logs nothing.
    const Ended before = found == troubled->end() ? Ended::Saved : found->second;
    if (ended == Ended::Saved)
        troubled->erase(path);
    else
        (*troubled)[path] = ended;
    guard.unlock();
    // Repeats of the same outcome log nothing: three failed saves in a row give one WARN, and the
    // clean save after them gives one INFO.
    if (ended == before)
        return outcome.saved;
    if (ended == Ended::Failed)
        QLOG_WARN("Qarvel", "%s not saved: %s", what, Base::QStringToLocal(outcome.error).c_str());
    else if (ended == Ended::Unsynced)
        QLOG_WARN("Qarvel", "%s saved, but may not survive a power cut: %s", what,
                  Base::QStringToLocal(outcome.warning).c_str());
    else
        QLOG_INFO("Qarvel", "%s saved again: %s", what, path.c_str());
    return outcome.saved;
}

Base::SaveOutcome Save(const std::string& path, const std::string& bytes, bool ownerOnly)
{
    // An empty path or one ending in '/' is refused before the disk is touched; the outcome
    // carries only the error text.
    if (path.empty() || path.back() == '/') {
        Base::SaveOutcome refused;
        refused.error = QStringLiteral("cannot save %1: it names no file").arg(QFile::decodeName(path.c_str()));
        return refused;
    }
    return Base::SaveFile(QFile::decodeName(path.c_str()), QByteArray(bytes.data(), static_cast<int>(bytes.size())),
                          ownerOnly ? 0600 : 0644);
}

} // namespace

bool ReadDocument(Base::CMarkupSTL& xml, const char* what, const std::string& path, Base::ReadOutcome* read,
                  QString* reason, qint64 maxBytes)
{
    Base::ReadOutcome outcome = Base::ReadOutcome::Missing;
    QString why;
    const bool loaded = xml.Load(path, &outcome, &why, maxBytes);
    // NoteRead is called on every read, whether loaded or not.
    Base::NoteRead("Qarvel", what, QFile::decodeName(path.c_str()), outcome, why);
    if (read)
        *read = outcome;
    if (reason)
        *reason = why;
    return loaded;
}

bool RefuseForRead(const std::string& path, const QString& why, QString* reason)
{
    // Only fills reason: nothing is logged or written, and the result is false so a caller can
    // return it directly.
    if (reason)
        *reason = QStringLiteral("cannot save %1: %2; the file is left as it is").arg(QFile::decodeName(path.c_str()), why);
    return false;
}

bool WriteWhole(const std::string& path, const std::string& bytes, bool ownerOnly, QString* reason)
{
    const Base::SaveOutcome outcome = Save(path, bytes, ownerOnly);
    // reason is set only on failure, so a caller's earlier text stays after a success.
    if (!outcome.saved && reason)
        *reason = outcome.error;
    return outcome.saved;
}

bool SaveWhole(const char* what, const std::string& path, const std::string& bytes, bool ownerOnly,
               QString* reason)
{
    const Base::SaveOutcome outcome = Save(path, bytes, ownerOnly);
    if (!outcome.saved && reason)
        *reason = outcome.error;
    // NoteSave returns outcome.saved, so the result matches WriteWhole's while the log notes
    // changes of outcome.
    return NoteSave(what, path, outcome);
}

bool RefuseSave(const char* what, const std::string& path, const QString& why, QString* reason)
{
    if (reason)
        *reason = why;
    // The refusal goes through NoteSave like a failed write, so refusals and failed writes of the
    // same file share one run of warnings.
    Base::SaveOutcome refused;
    refused.error = why;
    return NoteSave(what, path, refused);
}

bool HoldsBytes(const std::string& path)
{
    struct stat st;
    // stat follows links; a missing file, a folder or an empty file give false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::string KeepAside(const std::string& path, const char* why)
{
    // If gmtime_r fails the stamp stays empty and the name ends in ".unreadable-".
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc;
    if (gmtime_r(&now, &utc))
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".unreadable-" + stamp;
    // At most 1000 names are tried: base, then base-1 through base-999.
    for (int n = 0; n < 1000; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        struct stat st;
        // lstat does not follow links, so a dangling link also counts as a taken name and is
        // skipped.
        if (::lstat(target.c_str(), &st) == 0)
            continue;
        // Never onto a name taken between the check and the move.
        if (MoveNoReplace(path, target)) {
            // The save that follows syncs the folder again; a refusal here is only said.
            QString unsynced;
            if (!Base::FileOps::SyncFolder(QFile::decodeName(FolderOf(path).c_str()), &unsynced))
                QLOG_WARN("Qarvel", "%s: %s", path.c_str(), Base::QStringToLocal(unsynced).c_str());
            QLOG_ERROR("Qarvel", "%s: %s; kept as %s, a new file is written", path.c_str(), why, target.c_str());
            return target;
        }
        // EEXIST means the name appeared after the check, so the next one is tried; any other
        // error ends the search.
        if (errno != EEXIST)
            break;
    }
    // Reached when the move failed for another reason or all 1000 names were taken.
    QLOG_ERROR("Qarvel", "%s: %s; it could not be set aside (%s) and is left as it is", path.c_str(), why,
               std::strerror(errno));
    return std::string();
}

} // namespace FileReplace
