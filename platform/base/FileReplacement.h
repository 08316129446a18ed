#pragma once
// The one way a file is replaced: written whole beside its target, then put in its place.
//
// open(WriteOnly) makes a temporary of a unique name in the target's folder; every write goes
// to it at once and is checked to the last byte. Commit() syncs and closes the temporary,
// each step checked, renames it over the target and syncs the folder. Any failure before the
// rename removes the temporary and leaves the target as it was; the caller learns it from
// Commit() and ErrorText(). Once renamed the new content is in place: Commit() says true even
// when the folder's sync then fails, and WarningText() says that the save may not survive a
// power cut. (QSaveFile cannot serve: its buffered tail and its sync go unchecked, so a cut
// file can replace a whole one with commit() saying true.)
//
// A target that exists keeps its permission bits; a new one is made 0666 less the umask
// (unless SetMode says otherwise). A target that is a symbolic link has the file it names
// replaced (or made, when it names none), the link kept; each link is read as the system
// reads it, relative to the folder it lies in.
//
// The temporary is ".<name>.<random>.new", its name cut to fit with a digest of the whole
// name when the target's is long. A save holds a lock on its temporary until the temporary
// is renamed or removed; open() removes the temporaries of the same target that no save
// holds (those of a save that was killed).

#include <QIODevice>
#include <QString>

namespace Base {

class CFileReplacement : public QIODevice
{
    Q_OBJECT
public:
    explicit CFileReplacement(const QString& path);
    // Cancels an uncommitted replacement.
    ~CFileReplacement() override;

    // The permission bits the file is given, whatever the former one had (a file holding
    // secrets: 0600, never readable by others, not even while it is written). Before open().
    void SetMode(unsigned mode) { m_mode = int(mode & 07777); }

    // WriteOnly (Text and Truncate allowed, nothing else): makes the temporary.
    bool open(OpenMode mode) override;
    // Same as Cancel(): only Commit() puts the file in place.
    void close() override;
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

    // True once the new content is in place; false when any write or step before the
    // rename failed, the target then untouched.
    bool Commit();
    // Removes the temporary; the target stays as it was.
    void Cancel();
    // Why the open, a write or the commit failed, naming the step and the file.
    QString ErrorText() const { return m_error; }
    // After a Commit() that said true: empty when the save is on disk, else why it may not
    // survive a power cut ("saved F, but cannot sync the folder D: REASON").
    QString WarningText() const { return m_warning; }

    QString FileName() const { return m_path; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void SetFailure(const QString& text);
    void Discard();

    QString m_path;   // as given
    QString m_target; // the file replaced (a link's target)
    QString m_folder; // the target's, by the text of its path
    QByteArray m_temporary;
    QString m_error;
    QString m_warning;
    int m_fd = -1;
    int m_lock = -1; // holds the temporary's lock through its rename
    int m_mode = -1; // -1: the former file's, else 0666 less the umask
    bool m_failed = false;
};

// What a save did.
struct SaveOutcome
{
    bool saved = false; // the new content is in place
    QString error;      // why not, when not saved
    QString warning;    // saved, but it may not survive a power cut (CFileReplacement::WarningText)
};

// Replaces `path` with `bytes` through a CFileReplacement.
// mode: the permission bits the file gets (SetMode), or -1 for the rule above.
SaveOutcome SaveFile(const QString& path, const QByteArray& bytes, int mode = -1);
// The same, saying only whether the content is in place (a warning is dropped); false with
// the reason in `error`.
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, int mode = -1);

} // namespace Base
