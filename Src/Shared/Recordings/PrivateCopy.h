#pragma once
// The folders in the temporary folder where a reader keeps its private copy of a recording
// (one left with a hot journal, see CDBHelper::OpenForReading).
//
// A folder is locked (flock) by its reader for as long as the copy is in use, so that a
// program starting later can tell the copies of readers that were killed from those of
// readers still running. A reader marks its folder (kMarkName) as soon as it holds the lock:
// RemoveAbandonedCopies takes only unlocked folders of this user that carry the mark, and in
// them only a copy's files; a folder that only looks like a copy is left alone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Recordings {

class CPrivateCopyFolder
{
public:
    CPrivateCopyFolder() = default;
    ~CPrivateCopyFolder() { Remove(); }
    CPrivateCopyFolder(const CPrivateCopyFolder&) = delete;
    CPrivateCopyFolder& operator=(const CPrivateCopyFolder&) = delete;

    // Makes a new folder in `parent`, locks and marks it; false with errno in *error. A
    // folder that another program's clean-up removes before it is locked is made anew.
    bool Make(const std::string& parent, int* error);
    bool Exists() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    // The path of the copy of a recording in the folder.
    std::string CopyPath() const { return m_path + "/" + kCopyName; }
    // Copies the file `from` to `name` in the folder, piece by piece; false with errno in
    // *error (a full file system gives ENOSPC, not a general input/output error). Only a
    // regular file is copied, opened without blocking (anything else fails with EINVAL), and
    // no more of it than it held when opened and than `maxBytes` (when not negative): a file
    // that grows meanwhile is copied as it was. Before each piece it asks `stop`: true ends
    // the copy with ECANCELED, the part copied stays for Remove.
    bool CopyIn(const std::string& from, const std::string& name, int* error,
                const std::function<bool()>& stop = {}, std::int64_t maxBytes = -1) const;
    // Clears the super-journal record the journal `name` in the folder ends with, if any, so
    // that it rolls back as the journal of one file; true when there was one. The file it
    // names is not looked at.
    bool ClearSuperJournal(const std::string& name) const;
    // Removes the copy's files, the mark and the folder, and lets the lock go.
    void Remove();

    static constexpr const char* kCopyName = "recording.rcd";
    // The file that marks a folder as a reader's.
    static constexpr const char* kMarkName = ".tovrel-private-copy";
    // How much is copied between two looks at `stop`.
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

private:
    std::string m_path;
    int m_fd = -1;
};

// The temporary folder the copies go to: TMPDIR when it names a folder, else /tmp.
std::string CopyParentFolder();

// Free bytes for an unprivileged writer in the file system of `folder`; -1 when unknown.
std::int64_t FreeBytes(const std::string& folder);

// Removes the copies that readers killed before they could remove them (marked folders no
// reader holds). Returns how many folders went.
int RemoveAbandonedCopies(const std::string& parent = CopyParentFolder());

} // namespace Recordings
