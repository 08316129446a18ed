#pragma once
// The player's settings: three map display options in "tovrel_param_setup.xml", the list of
// played recordings in "HistoryFiles.xml" (both the player's own, in the program folder) and
// the interface language, read once from the client's "param_setup.xml" beside them.
// GUI thread only.

#include "base/FileRead.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Base { class CMarkupSTL; }

class CPlayParamOperate
{
public:
    enum MapOption
    {
        ShowMapGrid = 0,
        ShowMapPath = 1,
        EnableSimpleness = 2,
    };

    // The one object, for the program folder; the first call reads the language.
    static CPlayParamOperate& Instance();

    // Settings of the given folder (tests); reads the language there.
    explicit CPlayParamOperate(std::string folder);

    std::int32_t GetLanguage() const { return m_iLanguage; }
    void ReadLanguage();

    void ReadMapOption();
    // False for a key that was never read or set.
    bool GetMapOption(std::int32_t key) const;
    // Keeps the value and writes it into the settings file; a missing file is created. False
    // when the file was not written, `reason` then saying why and the value holding until the
    // program ends; a file that exists but cannot be read is left as it is.
    // Every file here is read through Base::CMarkupSTL::Load (a regular file, opened without
    // blocking, of at most kMaxFileBytes); a refused read is said in the log once per run of
    // refusals of that file (Base::NoteRead) and leaves the file as it is, also for a save.
    bool SetMapOption(std::int32_t key, bool value, std::string* reason = nullptr);

    // The played files are paths as they are on disk (the rule of Recordings/RcdPath.h),
    // whatever the local code page. A history written before in the local code page (its
    // root without kItemEncoding) is read as the play list showed it then.
    // Appends the played files of the history to list (which is not emptied first).
    void ReadHistoryFiles(std::vector<std::string>& list) const;
    // Makes list the history's whole content; a history there that is not read (see above)
    // stays as it is.
    void SaveHistoryFiles(std::vector<std::string> list) const;
    // Both files are saved again and again by the player itself: a failed save is logged at
    // WARN with its reason when a run of failures of that file starts, not on every repeat;
    // so is a save whose folder could not be synced (saved, but it may not survive a power
    // cut).
    // The attribute of the history's root that says its items are paths on disk.
    static constexpr const char* kItemEncoding = "ItemEncoding";

    std::string SettingsPath() const;
    std::string HistoryPath() const;
    std::string ClientSettingsPath() const;

private:
    static std::string ProgramFolder();
    // Loads the file at path, a refused read said in the log (see above).
    bool Read(Base::CMarkupSTL& doc, const char* what, const std::string& path,
              Base::ReadOutcome* read = nullptr, std::string* reason = nullptr) const;
    // Saves the document over path and says in the log how it went (see above), `what`
    // naming the file for a reader. A document longer than the reader takes
    // (CMarkupSTL::kMaxFileBytes) is not written: the file is left as it is, and that said.
    bool Save(const char* what, const Base::CMarkupSTL& doc, const std::string& path, std::string* reason) const;
    // warning: saved, but may not survive a power cut (when ok and not empty).
    bool NoteSave(const char* what, const std::string& path, bool ok, const std::string& reason,
                  const std::string& warning = std::string()) const;

    std::string m_strFolder;
    std::map<std::int32_t, bool> m_mapOptions;
    std::int32_t m_iLanguage = 0;
    enum class Ended { Failed, Unsynced };
    mutable std::map<std::string, Ended> m_troubledSaves;   // files whose last save was not clean
};
