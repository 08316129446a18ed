#pragma once
// The server's file side, on the web service's address and port: GET of the update folder
// "/update/monitor/bin/" and the multipart upload service.
//
// The folder holds the scenario's files (section "updateFolder" of the scenario's data):
//   "files":  [ {"name", "text" or "base64"} ]         served as they are;
//   "update": [ {"name", "text" or "base64", "md5"} ]  served and listed in
//             "filelist.update" (md5 given: listed as given, else the file's own);
//   "notes":  [ "line", ... ]                          "UpdateInfo.txt", GBK, CRLF.
// Without an update set "filelist.update" lists nothing. A missing file is answered with
// 404 and a page holding "HTTP Status 404", as the client's servers do.
//
// The upload service takes a multipart body with the parts saveLocation (a Windows folder
// between double quotes, inside "\update\monitor\bin") and targetFile; the file is stored
// in the folder and every upload is kept byte for byte for tests.
//
// Tests can also hold a file's answer (the server never answers), send a file in pieces
// with pauses, and switch the upload service off (404).

#include "SimRequestLog.h"
#include "SimScenario.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace httplib { class Server; }

struct SimUploadPart
{
    std::string strHeaders;   // the part's header lines as sent, CRLF-separated
    std::string strBody;
};

struct SimUpload
{
    std::string strContentType;   // of the request
    std::string strBody;          // the whole request body
    std::vector<SimUploadPart> parts;
    std::string strStoredAs;      // name in the folder; empty when refused
};

class CSimFileService
{
public:
    static const char* const kFolder;       // "/update/monitor/bin/"
    static const char* const kUploadPath;   // "/zor/services/rest/fileProcessService/uploadFile"
    // The longest upload taken: the largest file the client fetches from the update folder
    // (256 MiB) and the form around it. A longer one is answered 413 unread and its
    // connection closed.
    static constexpr std::size_t kMaxUploadBytes = (std::size_t(256) << 20) + (std::size_t(1) << 20);

    CSimFileService(const SimScenario& scenario, CSimRequestLog& log);

    // Adds the routes to the web service's server before it listens.
    void AddRoutes(httplib::Server& server);
    // Lets every held or paused answer end (before the server stops).
    void Release();

    void PutFile(const std::string& name, const std::string& bytes);
    bool RemoveFile(const std::string& name);
    bool FileBytes(const std::string& name, std::string& bytes) const;
    // Lists name in "filelist.update" with md5, or with the file's own MD5 when md5 is empty.
    void SetListed(const std::string& name, const std::string& md5 = std::string());
    // The text "filelist.update" is served with now.
    std::string FileListText() const;

    // The answer for name (or for kUploadPath: every upload) is held until the server stops.
    void SetSilent(const std::string& name, bool silent);
    void SetDribble(const std::string& name, int pieces, int pauseMs);
    void SetUploadEnabled(bool enabled);
    std::vector<SimUpload> Uploads() const;

    static std::string Md5Hex(const std::string& bytes);
    // Folder of a saveLocation text, "/"-separated, when it lies inside the update folder.
    static bool UploadFolder(const std::string& saveLocation, std::string& folder);

private:
    struct Dribble
    {
        int iPieces = 1;
        int iPauseMs = 0;
    };

    void LoadScenario(const SimScenario& scenario);
    // Waits up to ms; false when released meanwhile.
    bool Pause(int ms);
    bool IsSilent(const std::string& name) const;
    SimUpload ParseUpload(const std::string& contentType, const std::string& body);

    CSimRequestLog& m_log;

    mutable std::mutex m_lock;   // guards what follows
    std::condition_variable m_releasedChanged;
    bool m_bReleased = false;
    std::map<std::string, std::string> m_files;
    std::map<std::string, std::string> m_listed;   // name -> md5 given ("" for the file's own)
    std::vector<std::string> m_notes;
    bool m_bNotes = false;
    std::map<std::string, bool> m_silent;
    std::map<std::string, Dribble> m_dribble;
    bool m_bUploadEnabled = true;
    std::vector<SimUpload> m_uploads;
};
