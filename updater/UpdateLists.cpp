/*
 * Reads and writes the update's XML files in the program folder: the file lists that map a name to
 * an MD5, the install journal and the note of a refused update. It also holds the name rule that
 * every listed name must pass. Every read goes through ReadListFile, which bounds the size and
 * tells a missing file apart from a dangling link. Every write builds the whole document in memory
 * and hands it to SaveXml, which replaces the file whole. HandOverInstall writes the first
 * journal, in the handed phase, and only when none is there; the per-file install, had and was
 * attributes are written only past that phase.
 */
#include "UpdateLists.h"

#include "base/FileRead.h"
#include "base/FileReplacement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Update {

// Each of these sits directly in the program folder (Folder(programDir) plus the name);
// IsSafeRelativeName keeps a listed file from taking any of the list or journal names.
const char* const kInstalledListName = "filelist.update";
const char* const kServerListName = "filelistTemp.update";
const char* const kJournalName = "filelistInstall.update";
const char* const kRefusedListName = "filelistRefused.update";
const char* const kTempFolderName = "Temp";
const char* const kUpdaterName = "Update";

namespace {

// Settings files are matched by the last part of a name, so "sub/param_setup.xml" is refused as
// well as "param_setup.xml".
const char* const kSettingsNames[] = {"param_setup.xml", "tovrel_param_setup.xml"};
// The update's own files in the program folder: a server's file of such a name would take
// the place of a list or of the journal.
const char* const kUpdateFileNames[] = {kInstalledListName, kServerListName, kJournalName, kRefusedListName,
                                        "filelistdown.update"};

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The whole file, read through the one bounded reader: a regular file of at most
// kMaxListBytes. False with the reason otherwise (and the system's errno when a call refused it).
bool ReadListFile(const QString& path, QByteArray& bytes, QString* error, int* systemError = nullptr)
{
    QString reason;
    const Base::ReadOutcome read = Base::ReadBounded(path, kMaxListBytes, &bytes, &reason, systemError);
    if (read == Base::ReadOutcome::Read)
        return true;
    if (read != Base::ReadOutcome::Missing) {
        SetError(error, reason);
        return false;
    }
    // Missing through a link that leads nowhere is told as such.
    struct stat info;
    // lstat does not follow a link, so a Missing result with a link in place means the link's
    // target is gone; a plain missing file fails lstat and gets the other message.
    const bool danglingLink = ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
    SetError(error, danglingLink ? QStringLiteral("cannot read %1: a link to %2, which is not there")
                                       .arg(path, QFile::symLinkTarget(path))
                                 : QStringLiteral("cannot read %1: it is not there").arg(path));
    return false;
}

// Replaces the file whole, in one write: a failed save leaves the former one as it was.
bool SaveXml(const QString& path, const std::function<void(QXmlStreamWriter&)>& body, QString* error)
{
    // The body is written into memory first, so nothing reaches the disk unless the whole document
    // was written without error.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    body(xml);
    xml.writeEndDocument();
    if (xml.hasError()) {
        SetError(error, QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    // A list or journal counts as written only once its folder is synced too: after a power
    // cut the former one could come back over changes it no longer speaks of.
    const Base::SaveOutcome saved = Base::SaveFile(path, bytes);
    // A save that landed but came back with a warning still fails here, so the caller treats the
    // list or journal as not written.
    if (saved.saved && saved.warning.isEmpty())
        return true;
    SetError(error, saved.saved ? saved.warning : saved.error);   // names the file and the step
    return false;
}

QString PhaseText(Journal::Phase phase)
{
    switch (phase) {
    case Journal::Committing:
        return QStringLiteral("committing");
    case Journal::Done:
        return QStringLiteral("done");
    // Handed falls out of the switch to the return below, so every path returns a text and the
    // switch still names every phase.
    case Journal::Handed:
        break;
    }
    return QStringLiteral("handed");
}

QString Folder(const QString& programDir)
{
    // The slash is added only when missing: "/opt/app" and "/opt/app/" both give "/opt/app/".
    return programDir.endsWith(QLatin1Char('/')) ? programDir : programDir + QLatin1Char('/');
}

} // namespace

// A name passes only when it is relative and has no control character, backslash or colon. No part
// may be empty or begin with a dot, which refuses "a//b", "a/../b" and hidden side files such as
// "lib/.x.update-new". It may not be a settings file at any depth, lie under "Temp", or be one of
// the update's own files. For example, "lib/x.so" passes.
bool IsSafeRelativeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part.startsWith(QLatin1Char('.')))
            return false;
    }
    for (const char* settings : kSettingsNames) {
        if (parts.last() == QLatin1String(settings))
            return false;
    }
    // Only the first part is compared, so "Temp" and everything under it are refused, while
    // "lib/Temp/x" passes.
    if (parts.first() == QLatin1String(kTempFolderName))
        return false;
    // The whole name must match, so "sub/filelist.update" passes; only a top-level file could take
    // the place of a list or the journal.
    for (const char* own : kUpdateFileNames) {
        if (name == QLatin1String(own))
            return false;
    }
    return true;
}

// Gathers every entry name and created folder that fails the rule, in journal order; an empty
// result means every name passes.
QStringList Journal::NamesOutsideTheRule() const
{
    QStringList names;
    for (const Entry& entry : entries) {
        if (!IsSafeRelativeName(entry.name))
            names.append(entry.name);
    }
    for (const QString& folder : createdFolders) {
        if (!IsSafeRelativeName(folder))
            names.append(folder);
    }
    return names;
}

// Names are inserted into list as it is passed in, without clearing it first, and they are not
// checked against the name rule here.
bool ReadUpdateList(const QString& path, FileList& list, QString* error)
{
    QByteArray bytes;
    if (!ReadListFile(path, bytes, error))
        return false;
    QXmlStreamReader xml(bytes);
    bool inList = false;
    bool seenList = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("FileList")) {
                inList = seenList = true;
            } else if (inList && xml.name() == QLatin1String("FileName")) {
                // The md5 attribute has to be read before readElementText moves the reader past
                // the start element.
                const QString md5 = xml.attributes().value(QLatin1String("md5")).toString();
                const QString name = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                list.insert(name, md5);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("FileList")) {
            inList = false;
        }
    }
    // A well-formed file without a FileList element fails as well, so foreign XML is never read as
    // an empty list.
    if (xml.hasError() || !seenList) {
        SetError(error, xml.hasError() ? QStringLiteral("%1: %2").arg(path, xml.errorString())
                                       : QStringLiteral("%1 holds no FileList").arg(path));
        return false;
    }
    return true;
}

bool WriteUpdateList(const QString& path, const FileList& list, QString* error)
{
    return SaveXml(
        path,
        [&list](QXmlStreamWriter& xml) {
            xml.writeStartElement(QStringLiteral("FileList"));
            for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
                xml.writeStartElement(QStringLiteral("FileName"));
                xml.writeAttribute(QStringLiteral("md5"), it.value());
                xml.writeCharacters(it.key());
                xml.writeEndElement();
            }
            xml.writeEndElement();
        },
        error);
}

QString FileMd5(const QString& path)
{
    // Only a regular file, opened without blocking: a FIFO or a device in a file's place has
    // no digest.
    const int fd = Base::OpenRegularFile(path, nullptr, nullptr);
    QFile file;
    // Once QFile has opened fd with AutoCloseHandle, it closes fd itself; fd is closed here only
    // when that open fails.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read error partway through gives no digest, rather than the digest of part of the file.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool SameDigest(const QString& a, const QString& b)
{
    // An empty a never matches, not even an empty b, so a failed FileMd5 never counts as a match;
    // case is ignored, so "AB12" equals "ab12".
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ReadJournal(const QString& path, Journal& journal, QString* error, int* systemError)
{
    // The journal is reset first, so a failed read leaves no fields from an earlier call;
    // systemError stays 0 unless a system call refused the read.
    journal = Journal();
    if (systemError)
        *systemError = 0;
    QByteArray bytes;
    if (!ReadListFile(path, bytes, error, systemError))
        return false;
    QXmlStreamReader xml(bytes);
    bool seenList = false;
    // Only the first top-level element is read; anything other than FileList leaves seenList
    // false, and the read fails.
    if (xml.readNextStartElement() && xml.name() == QLatin1String("FileList")) {
        seenList = true;
        const QXmlStreamAttributes top = xml.attributes();
        journal.source = top.value(QLatin1String("source")).toString();
        journal.notInstalled = top.value(QLatin1String("notInstalled")).toString();
        const QStringRef phase = top.value(QLatin1String("phase"));
        if (phase == QLatin1String("committing"))
            journal.phase = Journal::Committing;
        else if (phase == QLatin1String("done"))
            journal.phase = Journal::Done;
        else if (!phase.isEmpty() && phase != QLatin1String("handed"))
            xml.raiseError(QStringLiteral("unknown phase %1").arg(phase.toString()));
        // Unknown child elements are skipped whole, and the loop stops at the first error,
        // including an unknown phase raised above.
        while (!xml.hasError() && xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("FileName")) {
                const QXmlStreamAttributes a = xml.attributes();
                Journal::Entry entry;
                entry.md5 = a.value(QLatin1String("md5")).toString();
                // A flag is set only when its value is exactly "1"; a handed journal is written
                // without these attributes, so they read as false there.
                entry.install = a.value(QLatin1String("install")) == QLatin1String("1");
                entry.had = a.value(QLatin1String("had")) == QLatin1String("1");
                entry.was = a.value(QLatin1String("was")).toString();
                entry.name = xml.readElementText();
                journal.entries.append(entry);
            } else if (xml.name() == QLatin1String("Folder")) {
                journal.createdFolders.append(xml.readElementText());
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError() || !seenList) {
        SetError(error, xml.hasError() ? QStringLiteral("%1: %2").arg(path, xml.errorString())
                                       : QStringLiteral("%1 holds no FileList").arg(path));
        return false;
    }
    return true;
}

bool WriteJournal(const QString& path, const Journal& journal, QString* error)
{
    return SaveXml(
        path,
        [&journal](QXmlStreamWriter& xml) {
            xml.writeStartElement(QStringLiteral("FileList"));
            xml.writeAttribute(QStringLiteral("source"), journal.source);
            xml.writeAttribute(QStringLiteral("phase"), PhaseText(journal.phase));
            // The notInstalled note is written only in the handed phase, so it is lost once the
            // journal moves past that phase.
            if (journal.phase == Journal::Handed && !journal.notInstalled.isEmpty())
                xml.writeAttribute(QStringLiteral("notInstalled"), journal.notInstalled);
            for (const Journal::Entry& entry : journal.entries) {
                xml.writeStartElement(QStringLiteral("FileName"));
                xml.writeAttribute(QStringLiteral("md5"), entry.md5);
                if (journal.phase != Journal::Handed) {
                    xml.writeAttribute(QStringLiteral("install"), entry.install ? QStringLiteral("1") : QStringLiteral("0"));
                    xml.writeAttribute(QStringLiteral("had"), entry.had ? QStringLiteral("1") : QStringLiteral("0"));
                    if (!entry.was.isEmpty())
                        xml.writeAttribute(QStringLiteral("was"), entry.was);
                }
                xml.writeCharacters(entry.name);
                xml.writeEndElement();
            }
            for (const QString& folder : journal.createdFolders)
                xml.writeTextElement(QStringLiteral("Folder"), folder);
            xml.writeEndElement();
        },
        error);
}

bool HandOverInstall(const QString& programDir, const FileList& list, const QString& serverListDigest, QString* error)
{
    // A journal left holds what settling its install needs: never written over.
    const QString path = Folder(programDir) + QLatin1String(kJournalName);
    struct stat info;
    // Because this is lstat, a dangling link in the journal's place also counts as a journal left.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        SetError(error, QStringLiteral("an install journal is left: %1").arg(path));
        return false;
    }
    // errno here is still lstat's, since no other call comes in between; any failure other than a
    // missing journal refuses the hand-over too.
    if (errno != ENOENT) {
        SetError(error, QStringLiteral("cannot look for %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    Journal journal;
    journal.source = serverListDigest;
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        // Names outside the rule are dropped without any error, so the journal names only files
        // the rule lets in; a list with none of them gives a journal with no entries.
        if (!IsSafeRelativeName(it.key()))
            continue;
        Journal::Entry entry;
        entry.name = it.key();
        entry.md5 = it.value();
        journal.entries.append(entry);
    }
    return WriteJournal(path, journal, error);
}

bool IsRefusedUpdate(const QString& programDir, const QString& serverListDigest, QString* reason)
{
    const QString path = Folder(programDir) + QLatin1String(kRefusedListName);
    QByteArray bytes;
    // An empty digest, or a note that cannot be read, never counts as refused.
    if (serverListDigest.isEmpty() || !ReadListFile(path, bytes, nullptr))
        return false;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("FileList"))
        return false;
    // An empty source attribute never matches, because SameDigest refuses an empty first digest.
    if (!SameDigest(xml.attributes().value(QLatin1String("source")).toString(), serverListDigest))
        return false;
    if (reason)
        *reason = xml.attributes().value(QLatin1String("reason")).toString();
    return true;
}

bool RecordRefusal(const QString& programDir, const QString& serverListDigest, const QString& reason, QString* error)
{
    // Without a digest nothing is noted and success is reported; otherwise the note replaces any
    // former one whole, so only the last refused list is kept.
    if (serverListDigest.isEmpty())
        return true;
    return SaveXml(
        Folder(programDir) + QLatin1String(kRefusedListName),
        [&](QXmlStreamWriter& xml) {
            xml.writeStartElement(QStringLiteral("FileList"));
            xml.writeAttribute(QStringLiteral("source"), serverListDigest);
            xml.writeAttribute(QStringLiteral("reason"), reason);
            xml.writeEndElement();
        },
        error);
}

} // namespace Update
