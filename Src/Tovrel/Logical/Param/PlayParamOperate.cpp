/*
 * Keeps the player's settings in XML files beside the program: the client's language, three map
 * options and the list of played files. Every read goes through Read, which loads the document and
 * logs how the read went. Every write goes through Save, which refuses a document larger than the
 * reader accepts and hands the result to NoteSave. NoteSave keeps how the last troubled save of
 * each path ended, so a line is logged only when a file's state changes, not on every save. The
 * language is read once, when the single instance is built; the map options are read only when
 * ReadMapOption is called, and until then GetMapOption answers false.
 */
#include "Tovrel/Logical/Param/PlayParamOperate.h"

#include "Recordings/RcdPath.h"
#include "base/CodePage.h"
#include "base/FileReadNote.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "krt/krt.h"

#include <QFile>

#include <cstdlib>

namespace {

const char kLogger[] = "Tovrel";
const char kOptionsWhat[] = "Map options";
const char kHistoryWhat[] = "Played files";
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
// The value of the history root's kItemEncoding: items are paths on disk.
const char kPathsOnDisk[] = "UTF-8";

// Element name of an option key. Any other key gives nullptr, and SetMapOption then keeps it in
// memory only, leaving it out of the file.
const char* OptionElement(std::int32_t key)
{
    switch (key) {
    case CPlayParamOperate::ShowMapGrid: return "ShowMapGrid";
    case CPlayParamOperate::ShowMapPath: return "ShowMapPath";
    case CPlayParamOperate::EnableSimpleness: return "EnableSimpleness";
    default: return nullptr;
    }
}

// Decimal with leading blanks and a sign; no leading digits give 0.
int ToInt(const std::string& text)
{
    // strtol stops at the first non-digit, so "1abc" gives 1 and "abc" gives 0. The long it
    // returns is narrowed to int.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

CPlayParamOperate& CPlayParamOperate::Instance()
{
    // Built on the first call. The constructor reads the language then, so the client settings
    // file is read at that moment.
    static CPlayParamOperate* settings = new CPlayParamOperate(ProgramFolder());   // lives until the end
    return *settings;
}

CPlayParamOperate::CPlayParamOperate(std::string folder) : m_strFolder(std::move(folder))
{
    ReadLanguage();
}

std::string CPlayParamOperate::ProgramFolder()
{
    char buffer[512] = {};
    // The folder is everything before the last '/': /opt/app/tovrel gives /opt/app. A buffer left
    // empty, or a path without a slash, gives ".".
    KRT_GetCurExePath(buffer, sizeof(buffer));
    std::string path(buffer);
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string CPlayParamOperate::SettingsPath() const
{
    return m_strFolder + "/tovrel_param_setup.xml";
}

std::string CPlayParamOperate::HistoryPath() const
{
    return m_strFolder + "/HistoryFiles" + ".xml";
}

std::string CPlayParamOperate::ClientSettingsPath() const
{
    return m_strFolder + "/param_setup.xml";
}

void CPlayParamOperate::ReadLanguage()
{
    Base::CMarkupSTL doc;
    // Language lies at BasicParam/ParamSetup/Language. If any step is missing, m_iLanguage keeps
    // the value it had.
    if (!Read(doc, "Settings", ClientSettingsPath()) || !doc.FindElem("BasicParam"))
        return;
    doc.IntoElem();
    if (!doc.FindElem("ParamSetup"))
        return;
    doc.IntoElem();
    if (doc.FindElem("Language"))
        m_iLanguage = ToInt(doc.GetData());
}

void CPlayParamOperate::ReadMapOption()
{
    Base::CMarkupSTL doc;
    if (!Read(doc, kOptionsWhat, SettingsPath()) || !doc.FindElem("BasicParam"))
        return;
    doc.IntoElem();
    // An option is true only when its text reads as 1. An option absent from the file keeps its
    // earlier value in m_mapOptions.
    for (std::int32_t key : {ShowMapGrid, ShowMapPath, EnableSimpleness})
        if (doc.FindElem(OptionElement(key)))
            m_mapOptions[key] = ToInt(doc.GetData()) == 1;
}

bool CPlayParamOperate::GetMapOption(std::int32_t key) const
{
    const auto found = m_mapOptions.find(key);
    return found != m_mapOptions.end() && found->second;
}

bool CPlayParamOperate::Read(Base::CMarkupSTL& doc, const char* what, const std::string& path, Base::ReadOutcome* read,
                             std::string* reason) const
{
    Base::ReadOutcome outcome = Base::ReadOutcome::Missing;
    QString why;
    const bool loaded = doc.Load(path, &outcome, &why);
    Base::NoteRead(kLogger, what, QFile::decodeName(path.c_str()), outcome, why);
    if (read)
        *read = outcome;
    if (reason)
        *reason = Base::QStringToLocal(why);
    return loaded;
}

bool CPlayParamOperate::NoteSave(const char* what, const std::string& path, bool ok, const std::string& reason,
                                 const std::string& warning) const
{
    // A clean save logs only if the path was troubled before. A troubled save logs if the path was
    // clean, or if its ending differs from the last one. Example: two failed saves in a row log
    // once; a following save with a warning (Unsynced, not Failed) logs again; then a clean save
    // logs "saved again".
    const auto found = m_troubledSaves.find(path);
    const bool wasClean = found == m_troubledSaves.end();
    const bool clean = ok && warning.empty();
    const Ended ended = ok ? Ended::Unsynced : Ended::Failed;
    const bool changed = clean ? !wasClean : wasClean || found->second != ended;
    if (clean)
        m_troubledSaves.erase(path);
    else
        m_troubledSaves[path] = ended;
    if (!changed)
        return ok;
    if (clean)
        QLOG_INFO(kLogger, "%s saved again: %s", what, path.c_str());
    else if (ok)
        QLOG_WARN(kLogger, "%s saved, but may not survive a power cut: %s", what, warning.c_str());
    else
        QLOG_WARN(kLogger, "%s not saved: %s", what, reason.c_str());
    return ok;
}

bool CPlayParamOperate::Save(const char* what, const Base::CMarkupSTL& doc, const std::string& path,
                             std::string* reason) const
{
    std::string error, warning;
    // What the reader would refuse is not written: the file stays as it is.
    const std::size_t bytes = doc.GetDoc().size();
    if (bytes > static_cast<std::size_t>(Base::CMarkupSTL::kMaxFileBytes)) {
        error = "cannot save " + path + ": it would hold " + std::to_string(bytes) + " bytes, more than the "
            + std::to_string(Base::CMarkupSTL::kMaxFileBytes) + " it may; the file is left as it is";
        if (reason)
            *reason = error;
        // This logs the refusal and returns false. The caller sees the reason only when it passed
        // `reason`.
        return NoteSave(what, path, false, error);
    }
    const bool ok = doc.Save(path, &error, &warning);
    if (!ok && reason)
        *reason = error;
    return NoteSave(what, path, ok, error, warning);
}

bool CPlayParamOperate::SetMapOption(std::int32_t key, bool value, std::string* reason)
{
    // The option changes in memory even when the file below cannot be written.
    m_mapOptions[key] = value;
    const std::string path = SettingsPath();
    const char* element = OptionElement(key);
    const char* text = value ? "1" : "0";
    Base::CMarkupSTL doc;
    Base::ReadOutcome read;
    std::string refused;
    if (!Read(doc, kOptionsWhat, path, &read, &refused)) {
        // Not read at all: left as it is, the log has said why.
        if (read == Base::ReadOutcome::Refused) {
            if (reason)
                *reason = "cannot save " + path + ": " + refused + "; the file is left as it is";
            return false;
        }
        // A file that is there but unreadable may be the user's to mend: never overwrite it.
        if (read == Base::ReadOutcome::Read) {
            const std::string why = "cannot save " + path + ": the file there cannot be read and is left as it is";
            if (reason)
                *reason = why;
            return NoteSave(kOptionsWhat, path, false, why);
        }
        // Any other failed read, such as a file that is not there, starts a new document holding
        // only the declaration.
        doc.SetDoc(kDeclaration);
    }
    // Only an existing BasicParam is reused. Otherwise a new root is added to the document,
    // whether that document was read or fresh.
    if (doc.FindElem("BasicParam")) {
        doc.IntoElem();
        if (element) {
            if (doc.FindElem(element))
                doc.SetData(text);
            else
                doc.AddElem(element, text);   // after the last child
        }
        doc.OutOfElem();
    } else {
        doc.AddElem("BasicParam");
        if (element) {
            doc.IntoElem();
            doc.AddElem(element, text);
            doc.OutOfElem();
        }
    }
    return Save(kOptionsWhat, doc, path, reason);
}

void CPlayParamOperate::ReadHistoryFiles(std::vector<std::string>& list) const
{
    Base::CMarkupSTL doc;
    if (!Read(doc, kHistoryWhat, HistoryPath()) || !doc.FindElem("HistoryFilesInfo"))
        return;
    // Items count as paths on disk only when the root carries that mark. Otherwise each item is
    // taken as local-code-page text and turned into a path through PathFromText.
    const bool onDisk = doc.GetAttrib(kItemEncoding) == kPathsOnDisk;
    doc.IntoElem();
    while (doc.FindElem("HistoryFilesItem")) {
        const std::string item = doc.GetData();
        list.push_back(onDisk ? item : Recordings::PathFromText(Base::LocalToQString(item)));
    }
}

void CPlayParamOperate::SaveHistoryFiles(std::vector<std::string> list) const
{
    const std::string path = HistoryPath();
    Base::CMarkupSTL doc;
    Base::ReadOutcome read;
    // Only a refused file stops the save. Any other failed read starts a new document from the
    // declaration.
    if (!Read(doc, kHistoryWhat, path, &read)) {
        if (read == Base::ReadOutcome::Refused)
            return;
        doc.SetDoc(kDeclaration);
    }
    if (doc.FindElem("HistoryFilesInfo")) {
        doc.IntoElem();
        // The old items are removed before the new ones are written, so the file ends up holding
        // the given list in its order.
        while (doc.FindElem("HistoryFilesItem"))
            doc.RemoveElem();
        doc.OutOfElem();
    } else {
        doc.AddElem("HistoryFilesInfo");
    }
    // The mark lets the next ReadHistoryFiles take the items as paths on disk.
    doc.SetAttrib(kItemEncoding, kPathsOnDisk);
    doc.IntoElem();
    for (const std::string& item : list)
        doc.AddElem("HistoryFilesItem", item);
    doc.OutOfElem();
    // The outcome is only logged; this method gives the caller no result.
    Save(kHistoryWhat, doc, path, nullptr);
}
