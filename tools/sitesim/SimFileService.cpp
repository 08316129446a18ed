/*
 * Serves the update folder and the upload service through cpp-httplib, from an in-memory map of
 * file names to bytes. AddRoutes registers a GET route for the folder, a pre-routing hook that
 * hides the upload's multipart type, and the upload POST route, which parses the parts itself and
 * stores the file back into the same map. Tests shape the answers with the setters: a silent name
 * holds its answer in Pause, and a dribbled file is sent in pieces with Pause between them.
 * Release wakes every Pause, and the next AddRoutes arms them again. One mutex guards all of the
 * shared state.
 */
#include "SimFileService.h"

#include "SimRequestBody.h"

#include "base/Base64.h"
#include "base/Digest.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The header the upload's multipart type is kept under while its body is read whole.
const char* const kMultipartHeader = "X-Sim-Multipart-Type";
// A held answer ends at the latest after this (or when the server stops).
constexpr int kLongestHoldMs = 120000;

// Body of every 404 from this service; it contains the "HTTP Status 404" text and is sent as
// UTF-8.
const char* const kNotFoundPage =
    "<!doctype html><html lang=\"en\"><head><title>HTTP Status 404 \xE2\x80\x93 Not Found</title></head>"
    "<body><h1>HTTP Status 404 \xE2\x80\x93 Not Found</h1></body></html>";

// Empty when o is not an object or the key does not hold a string.
std::string Text(const Json::Value& o, const char* key)
{
    return o.isObject() && o[key].isString() ? o[key].asString() : std::string();
}

std::string Bytes(const Json::Value& o)
{
    // base64 takes precedence over text; with neither, the file is empty.
    if (o.isObject() && o["base64"].isString())
        return Base::base64_decode(o["base64"].asString());
    return Text(o, "text");
}

// A name inside the folder: relative, no empty, "." or ".." part, no backslash.
bool IsFolderName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    // The loop runs while start <= size, so a trailing "/" yields a final empty part. For example,
    // "a/b/" splits into "a", "b" and "", and "a//b" also holds an empty part; both are refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Quotes are escaped as well, because this text also fills the md5 attribute.
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Value of name="..." in a header block; empty when absent.
std::string QuotedParam(const std::string& headers, const std::string& param)
{
    const std::string key = param + "=\"";
    size_t pos = 0;
    while ((pos = headers.find(key, pos)) != std::string::npos) {
        // "name=" must not be the tail of "filename=".
        if (pos == 0 || headers[pos - 1] == ' ' || headers[pos - 1] == ';') {
            const size_t start = pos + key.size();
            const size_t end = headers.find('"', start);
            return end == std::string::npos ? std::string() : headers.substr(start, end - start);
        }
        pos += key.size();
    }
    return std::string();
}

} // namespace

const char* const CSimFileService::kFolder = "/update/monitor/bin/";
const char* const CSimFileService::kUploadPath = "/zor/services/rest/fileProcessService/uploadFile";

CSimFileService::CSimFileService(const SimScenario& scenario, CSimRequestLog& log) : m_log(log)
{
    // Runs inside the constructor, before any route exists, so it takes no lock.
    LoadScenario(scenario);
}

void CSimFileService::LoadScenario(const SimScenario& scenario)
{
    const Json::Value& folder = scenario.data.isObject() ? scenario.data["updateFolder"] : Json::Value();
    if (!folder.isObject())
        return;
    // Entries with names that IsFolderName refuses are dropped without notice.
    for (const Json::Value& file : folder["files"]) {
        if (IsFolderName(Text(file, "name")))
            m_files[Text(file, "name")] = Bytes(file);
    }
    // Entries of update are read after files, so an update entry replaces a files entry of the
    // same name. Its md5 is stored as given, and an empty one is computed when the list is served.
    for (const Json::Value& file : folder["update"]) {
        const std::string name = Text(file, "name");
        if (!IsFolderName(name))
            continue;
        m_files[name] = Bytes(file);
        m_listed[name] = Text(file, "md5");
    }
    // Any notes array, even an empty one, makes UpdateInfo.txt exist. Entries that are not strings
    // become empty lines.
    if (folder["notes"].isArray()) {
        m_bNotes = true;
        for (const Json::Value& line : folder["notes"])
            m_notes.push_back(line.isString() ? line.asString() : std::string());
    }
}

std::string CSimFileService::Md5Hex(const std::string& bytes)
{
    return Base::MD5Encode(bytes);
}

std::string CSimFileService::FileListText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<FileList>\r\n";
    // Entries follow the map's name order. A listed name with no stored bytes is listed with the
    // MD5 of empty input.
    for (const auto& entry : m_listed) {
        std::string md5 = entry.second;
        if (md5.empty()) {
            const auto file = m_files.find(entry.first);
            md5 = Md5Hex(file == m_files.end() ? std::string() : file->second);
        }
        text += "<FileName md5=\"" + XmlEscape(md5) + "\">" + XmlEscape(entry.first) + "</FileName>\r\n";
    }
    text += "</FileList>\r\n";
    return text;
}

void CSimFileService::AddRoutes(httplib::Server& server)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Clears an earlier Release, so holds and pauses wait again on the server these routes go
        // to.
        m_bReleased = false;
    }
    server.Get(R"(/update/monitor/bin/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        m_log.Add("http", "GET", name);
        std::string bytes;
        bool found = false;
        Dribble dribble;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // A stored file takes precedence over the generated filelist.update and
            // UpdateInfo.txt.
            const auto file = m_files.find(name);
            if (file != m_files.end()) {
                bytes = file->second;
                found = true;
            }
            // The dribble setting is copied under the lock so the transfer uses it unlocked.
            if (m_dribble.count(name))
                dribble = m_dribble[name];
        }
        if (!found && name == "filelist.update") {
            // Called outside m_lock, because FileListText takes that lock itself.
            bytes = FileListText();
            found = true;
        }
        if (!found && name == "UpdateInfo.txt") {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_bNotes) {
                QTextCodec* gbk = QTextCodec::codecForName("GBK");
                for (const std::string& line : m_notes) {
                    // Each note line is converted from UTF-8 to GBK and ended with CRLF.
                    const QByteArray encoded = gbk->fromUnicode(QString::fromStdString(line));
                    bytes += std::string(encoded.constData(), static_cast<size_t>(encoded.size())) + "\r\n";
                }
                found = true;
            }
        }
        // The silence check applies whether or not the file exists. It holds until Release or
        // kLongestHoldMs, then answers 503.
        if (IsSilent(name)) {
            Pause(kLongestHoldMs);
            res.status = 503;
            return;
        }
        // A name outside the folder, such as one with a ".." part, gets the same 404 as a missing
        // file.
        if (!found || !IsFolderName(name)) {
            res.status = 404;
            res.set_content(kNotFoundPage, "text/html;charset=utf-8");
            return;
        }
        if (dribble.iPieces <= 1) {
            res.set_content(bytes, "application/octet-stream");
            return;
        }
        const size_t pieces = static_cast<size_t>(dribble.iPieces);
        const int pauseMs = dribble.iPauseMs;
        res.set_content_provider(bytes.size(), "application/octet-stream",
                                 [this, bytes, pieces, pauseMs](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The piece size rounds up. For example, 10 bytes in 3 pieces
                                     // gives pieces of 4, 4 and 2.
                                     const size_t piece = std::max<size_t>(1, (bytes.size() + pieces - 1) / pieces);
                                     // Pauses before every piece but the first. After a Release,
                                     // Pause returns false and the provider ends the transfer.
                                     if (offset > 0 && !Pause(pauseMs))
                                         return false;
                                     const size_t n = std::min(piece, bytes.size() - offset);
                                     sink.write(bytes.data() + offset, n);
                                     return true;
                                 });
    });

    // The client's file part carries a Content-Disposition that the library's multipart
    // reader does not take ("multipart/form-data; name=..."): the body is read whole and
    // taken apart here.
    server.set_pre_routing_handler([](const httplib::Request& creq, httplib::Response&) {
        if (creq.path == kUploadPath && creq.is_multipart_form_data()) {
            // The handler receives a const request; the headers are changed here, before routing,
            // so the POST route gets the raw body.
            httplib::Request& req = const_cast<httplib::Request&>(creq);
            const std::string type = req.get_header_value("Content-Type");
            req.headers.erase("Content-Type");
            req.headers.emplace("Content-Type", "application/octet-stream");
            // The original multipart type is kept so ParseUpload can find the boundary.
            req.headers.emplace(kMultipartHeader, type);
        }
        // Unhandled lets normal routing go on to the POST route.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Post(kUploadPath, [this](const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& reader) {
        std::string received;
        // The whole body is read before any other check, up to kMaxUploadBytes.
        switch (SimRequestBody::Read(req, reader, kMaxUploadBytes, received)) {
        case SimRequestBody::Outcome::Read:
            break;
        case SimRequestBody::Outcome::TooLong:
            m_log.Add("http", "UPLOAD", "refused: more than " + std::to_string(kMaxUploadBytes) + " bytes");
            SimRequestBody::RefuseAndClose(res, 413, "An upload takes at most " + std::to_string(kMaxUploadBytes) +
                                                         " bytes.");
            return;
        case SimRequestBody::Outcome::Broken:
            res.status = 400;
            return;
        }
        bool enabled = true;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            enabled = m_bUploadEnabled;
        }
        // Silent and disabled uploads are answered without being recorded in m_uploads.
        if (IsSilent(kUploadPath)) {
            Pause(kLongestHoldMs);
            res.status = 503;
            return;
        }
        if (!enabled) {
            res.status = 404;
            res.set_content(kNotFoundPage, "text/html;charset=utf-8");
            return;
        }
        SimUpload upload = ParseUpload(req.get_header_value(kMultipartHeader), received);
        std::string location;
        std::string fileName;
        std::string content;
        bool hasFile = false;
        // If a part name repeats, the later part wins. Parts with other names are ignored.
        for (const SimUploadPart& part : upload.parts) {
            const std::string name = QuotedParam(part.strHeaders, "name");
            if (name == "saveLocation") {
                location = part.strBody;
            } else if (name == "targetFile") {
                fileName = QuotedParam(part.strHeaders, "filename");
                content = part.strBody;
                hasFile = true;
            }
        }
        std::string folder;
        // The file name must be a single name, such as "a.zip", with no folder of its own.
        const bool ok = hasFile && UploadFolder(location, folder) && IsFolderName(fileName)
                     && fileName.find('/') == std::string::npos;
        if (ok)
            upload.strStoredAs = folder.empty() ? fileName : folder + "/" + fileName;
        m_log.Add("http", "UPLOAD", ok ? upload.strStoredAs : std::string("refused"));
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (ok)
                m_files[upload.strStoredAs] = content;
            // Refused uploads are recorded too, with an empty strStoredAs.
            m_uploads.push_back(upload);
        }
        if (!ok) {
            res.status = 400;
            return;
        }
        res.set_content("{\"code\":0,\"msg\":\"success\"}", "application/json;charset=utf-8");
    });
}

bool CSimFileService::UploadFolder(const std::string& saveLocation, std::string& folder)
{
    std::string text = saveLocation;
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    text = text.substr(1, text.size() - 2);
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::string root = "/update/monitor/bin";
    if (text == root) {
        folder.clear();
        return true;
    }
    if (text.compare(0, root.size() + 1, root + "/") != 0)
        return false;
    folder = text.substr(root.size() + 1);
    return IsFolderName(folder);
}

SimUpload CSimFileService::ParseUpload(const std::string& contentType, const std::string& body)
{
    SimUpload upload;
    upload.strContentType = contentType;
    upload.strBody = body;
    const size_t at = contentType.find("boundary=");
    if (at == std::string::npos)
        return upload;
    // 9 is the length of "boundary="; the boundary runs to the end of the header value.
    std::string boundary = contentType.substr(at + 9);
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    const std::string delimiter = "--" + boundary;
    // Without a boundary the upload keeps its body with no parts. A malformed part stops parsing,
    // and the parts already found are kept.
    size_t pos = body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        // "--" right after the delimiter marks the closing delimiter.
        if (body.compare(pos, 2, "--") == 0)
            break;   // closing delimiter
        if (body.compare(pos, 2, "\r\n") != 0)
            break;
        pos += 2;
        const size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos)
            break;
        // A part's body ends at the CRLF before the next delimiter, so that CRLF is not part of
        // the body.
        const size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
        if (next == std::string::npos)
            break;
        SimUploadPart part;
        part.strHeaders = body.substr(pos, headersEnd - pos);
        part.strBody = body.substr(headersEnd + 4, next - (headersEnd + 4));
        upload.parts.push_back(part);
        // Steps past the CRLF so pos points at the next delimiter for the next pass.
        pos = next + 2;
    }
    return upload;
}

bool CSimFileService::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate form returns true only when released, so the result is true after the full
    // wait. Once released, it returns false at once. While waiting, m_lock is free.
    return !m_releasedChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bReleased; });
}

void CSimFileService::Release()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The flag stays set until the next AddRoutes.
        m_bReleased = true;
    }
    m_releasedChanged.notify_all();
}

void CSimFileService::PutFile(const std::string& name, const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // No name check is made here; a name that IsFolderName refuses is stored, but GET answers 404
    // for it.
    m_files[name] = bytes;
}

bool CSimFileService::RemoveFile(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A listing made with SetListed stays after its file is removed.
    return m_files.erase(name) > 0;
}

bool CSimFileService::FileBytes(const std::string& name, std::string& bytes) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto file = m_files.find(name);
    if (file == m_files.end())
        return false;
    bytes = file->second;
    return true;
}

void CSimFileService::SetListed(const std::string& name, const std::string& md5)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_listed[name] = md5;
}

bool CSimFileService::IsSilent(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_silent.find(name);
    // A name never set is not silent.
    return it != m_silent.end() && it->second;
}

void CSimFileService::SetSilent(const std::string& name, bool silent)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_silent[name] = silent;
}

void CSimFileService::SetDribble(const std::string& name, int pieces, int pauseMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Values are clamped: at least one piece and no negative pause, so one piece sends the file
    // whole.
    m_dribble[name] = Dribble{std::max(1, pieces), std::max(0, pauseMs)};
}

void CSimFileService::SetUploadEnabled(bool enabled)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bUploadEnabled = enabled;
}

std::vector<SimUpload> CSimFileService::Uploads() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Returns a copy, so callers may read it while uploads go on.
    return m_uploads;
}
