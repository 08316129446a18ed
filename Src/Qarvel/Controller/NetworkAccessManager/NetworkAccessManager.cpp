/*
 * Runs HTTP downloads and uploads against the logged-in server on a transfer thread the manager
 * moves itself onto. The Start functions build a Request with an id, a URL from the login's host
 * and port, and the local file. Begin then makes a job whose SignalDone carries the result to the
 * caller's context and queues RunDownload or RunUpload to the transfer thread. Live transfers sit
 * in m_transfers, keyed by reply, and are worked on from that thread's slots. An idle timer aborts
 * silent replies. Each transfer ends in its finished handler, which calls EndTransfer and then
 * Answer.
 */
#include "NetworkAccessManager/NetworkAccessManager.h"

#include "LoginManage/LoginManage.h"
#include "base/CodePage.h"
#include "base/FileRead.h"
#include "base/FileReadNote.h"
#include "base/FileReplacement.h"
#include "base/MarkupSTL.h"
#include "base/Log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <vector>

namespace Qarvel {

namespace {

// The body of a failed download is kept only to look for the server's 404 page.
constexpr int kMaxErrorBody = 64 * 1024;
// What a reply may hold before the network side waits for it to be read.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// Turns a QString into the local code page, for log text.
std::string Local(const QString& text)
{
    return Base::QStringToLocal(text);
}

// Splits on '/' only and matches whole segments: "a/../b" counts, "a/..b" does not.
bool HasDotDotPart(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

// Server paths are built from outside text (map codes, names of the server's file list):
// they stay inside the server folder they name and carry nothing a header could take.
bool IsSafeServerPath(const QString& path)
{
    // For example, "/maps/A1/x.xml" passes. "maps/x" (no leading slash), "/a/../b", and any path
    // with a control character, backslash or double quote are refused.
    if (!path.startsWith(QLatin1Char('/')) || HasDotDotPart(path))
        return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char('"'))
            return false;
    }
    return true;
}

int HttpStatus(QNetworkReply* reply)
{
    // A reply with no status yet gives an invalid attribute, which reads as 0, so it counts as
    // below 400.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The process's last way out: the transfer thread ends before the rest of Qt goes.
void StopTransfers()
{
    CNetworkAccessManager::DestroyInstance();
}

} // namespace

const char* const CNetworkAccessManager::kUploadPath = "/zor/services/rest/fileProcessService/uploadFile";

// The manager moves itself onto m_thread before starting it, so its queued calls and the replies
// it creates are handled there. The function-local static registers the post routine once per
// process, even if the instance is made again.
CNetworkAccessManager::CNetworkAccessManager()
{
    m_thread.setObjectName(QStringLiteral("file transfers"));
    moveToThread(&m_thread);
    m_thread.start();
    static const bool registered = [] {
        qAddPostRoutine(StopTransfers);
        return true;
    }();
    Q_UNUSED(registered);
}

// Must not run on the transfer thread, where the blocking call would wait on itself. After the
// aborts the object is handed back to the deleting thread, so it is destroyed on the thread that
// owns it, and only then is the transfer thread stopped.
CNetworkAccessManager::~CNetworkAccessManager()
{
    if (m_thread.isRunning()) {
        // The transfers end on their own thread, which hands the manager back for its end.
        QThread* here = QThread::currentThread();
        QMetaObject::invokeMethod(
            this,
            [this, here] {
                AbortAll();
                moveToThread(here);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
}

void CNetworkAccessManager::SetIdleLimit(int milliseconds)
{
    // A zero or negative value restores the default: SetIdleLimit(-5) stores kIdleLimitMs.
    m_nIdleLimitMs.store(milliseconds > 0 ? milliseconds : kIdleLimitMs);
}

void CNetworkAccessManager::clearConnectionCache()
{
    // Clears the cache on the manager's own thread. A caller on another thread waits until that is
    // done.
    if (QThread::currentThread() == thread())
        QNetworkAccessManager::clearConnectionCache();
    else
        QMetaObject::invokeMethod(
            this, [this] { QNetworkAccessManager::clearConnectionCache(); }, Qt::BlockingQueuedConnection);
}

QUrl CNetworkAccessManager::ServerUrl(const QString& path)
{
    const CLoginManage& login = CLoginManage::Instance();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(Base::LocalToQString(login.GetServerIP()));
    url.setPort(login.GetServerPort());
    // In DecodedMode the path is taken literally: a '%' in a map code is encoded instead of being
    // read as an escape.
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

void CNetworkAccessManager::StartDownloadFiles(const QString& urlPath, const QString& localFile, QObject* context,
                                               Done done, const DownloadOptions& options)
{
    Request request;
    request.strPath = urlPath;
    // The login's host and port are read when the request is made, not when it runs.
    request.url = ServerUrl(urlPath);
    request.strLocalFile = localFile;
    request.options = options;
    Begin(std::move(request), context, std::move(done));
}

void CNetworkAccessManager::StartDownloadFiles(const QString& urlPath, const QString& localFile, QObject* context,
                                               Done done)
{
    StartDownloadFiles(urlPath, localFile, context, std::move(done), DownloadOptions());
}

void CNetworkAccessManager::StartUploadFiles(const QString& remotePath, const QString& localFile, QObject* context,
                                             Done done)
{
    Request request;
    request.bUpload = true;
    request.strPath = remotePath;
    // Every upload posts to the one service path. remotePath only names the folder and file inside
    // the form.
    request.url = ServerUrl(QString::fromLatin1(kUploadPath));
    request.strLocalFile = localFile;
    Begin(std::move(request), context, std::move(done));
}

void CNetworkAccessManager::Begin(Request request, QObject* context, Done done)
{
    // The done callback is tied to the context. It runs on the context's thread and is dropped
    // when the context is destroyed. The context's destruction also cancels the transfer by id,
    // and Cancel runs on the manager's thread.
    Q_ASSERT(context);
    request.id = ++m_nNextId;
    request.pJob = new CTransferJob;
    // Queued to the context's thread, and dropped with the context.
    connect(request.pJob, &CTransferJob::SignalDone, context, [done](bool ok, const QString& errorText) {
        if (done)
            done(ok, errorText);
    });
    const quint64 id = request.id;
    request.contextGone = connect(context, &QObject::destroyed, this, [this, id] { Cancel(id); });
    // The job lives on the transfer thread, so its emit there reaches the context through a queued
    // call.
    request.pJob->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        this,
        [this, request] {
            if (request.bUpload)
                RunUpload(request);
            else
                RunDownload(request);
        },
        Qt::QueuedConnection);
}

void CNetworkAccessManager::Answer(const Request& request, bool ok, const QString& errorText)
{
    // Dropping the destroyed connection first means a context that dies after the answer triggers
    // no Cancel.
    disconnect(request.contextGone);
    emit request.pJob->SignalDone(ok, errorText);
    request.pJob->deleteLater();
}

bool CNetworkAccessManager::IsInTransfer(const QString& localFile) const
{
    // A linear scan by local file name. A second transfer into a file already being transferred is
    // answered false with no text.
    for (const auto& transfer : m_transfers) {
        if (transfer.second.request.strLocalFile == localFile)
            return true;
    }
    return false;
}

QString CNetworkAccessManager::NotSaved(const QString& reason)
{
    return tr("The file was not saved: %1").arg(reason);
}

QString CNetworkAccessManager::FailureMessage(QNetworkReply* reply)
{
    return QStringLiteral("Request failed!, errorString is:") + "[" + QString::number(reply->error()) + "]"
         + reply->errorString();
}

void CNetworkAccessManager::Watch(QNetworkReply* reply, Transfer& transfer)
{
    // The limit is on silence: every sign of life starts it again, so a large file on a slow
    // line is not cut off while it still arrives.
    const int limit = transfer.request.options.idleLimitMs > 0 ? transfer.request.options.idleLimitMs : IdleLimit();
    // The timer is a child of the manager. Its timeout marks the transfer silent before aborting,
    // so the finished handler can tell silence apart from other errors.
    QTimer* idle = new QTimer(this);
    idle->setSingleShot(true);
    transfer.pIdle = idle;
    connect(idle, &QTimer::timeout, this, [this, reply] {
        const auto it = m_transfers.find(reply);
        if (it == m_transfers.end())
            return;
        it->second.bSilent = true;
        reply->abort();
    });
    // The restarts are connected with the timer as context, so they are dropped when EndTransfer
    // deletes the timer. For example, with a 30000 ms limit, progress at 29 s grants another full
    // 30 s.
    const auto alive = [idle, limit] { idle->start(limit); };
    connect(reply, &QNetworkReply::metaDataChanged, idle, alive);
    connect(reply, &QNetworkReply::downloadProgress, idle, alive);
    connect(reply, &QNetworkReply::uploadProgress, idle, alive);
    idle->start(limit);
}

void CNetworkAccessManager::RunDownload(Request request)
{
    const QString localFile = request.strLocalFile;
    // Every refusal is checked before any folder is made or file opened, and each one is answered
    // false with no text.
    if (IsInTransfer(localFile))
        return Answer(request, false, QString());
    if (!IsSafeServerPath(request.strPath) || HasDotDotPart(localFile) || localFile.isEmpty()) {
        QLOG_ERROR("Qarvel", "Download refused: %s to %s", Local(request.strPath).c_str(), Local(localFile).c_str());
        return Answer(request, false, QString());
    }
    if (!QDir().mkpath(QFileInfo(localFile).absolutePath()))
        return Answer(request, false, QString());
    QLOG_INFO("Qarvel", "%s start download", Local(localFile).c_str());

    // The new copy grows beside the old one and replaces it only when complete.
    auto file = std::make_unique<Base::CFileReplacement>(localFile);
    if (!file->open(QIODevice::WriteOnly)) {
        QLOG_ERROR("Qarvel", "%s", Local(file->ErrorText()).c_str());
        return Answer(request, false, NotSaved(file->ErrorText()));
    }
    QNetworkReply* reply = get(QNetworkRequest(request.url));
    if (!reply)
        return Answer(request, false, QString());
    reply->setReadBufferSize(kReadBufferBytes);
    // request and file are moved into the entry here and not used again in this function. A hasher
    // exists only when an expected MD5 was given.
    Transfer& transfer = m_transfers[reply];
    transfer.request = std::move(request);
    transfer.pFile = std::move(file);
    if (!transfer.request.options.md5.isEmpty())
        transfer.pMd5 = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    Watch(reply, transfer);
    // Checks the announced length before any body arrives: with maxBytes 1000000, a Content-Length
    // of 2000000 sets bTooLarge and aborts. This is skipped for statuses of 400 and above, so an
    // error page is not reported as too large.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const auto it = m_transfers.find(reply);
        if (it == m_transfers.end() || HttpStatus(reply) >= 400)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > it->second.request.options.maxBytes) {
            it->second.bTooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { TakeBody(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnDownloadFinished(reply); });
}

void CNetworkAccessManager::TakeBody(QNetworkReply* reply)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    Transfer& transfer = it->second;
    // Drains in chunks of at most 256 KiB. Under an error status, only the first kMaxErrorBody
    // bytes are kept and the rest is read and dropped: with 60 KiB kept, the next chunk adds only
    // 4 KiB.
    while (reply->bytesAvailable() > 0) {
        const QByteArray data = reply->read(kReadBufferBytes);
        if (data.isEmpty())
            break;
        if (HttpStatus(reply) >= 400) {
            transfer.errorBody.append(data.left(kMaxErrorBody - transfer.errorBody.size()));
            continue;
        }
        // A transfer that already failed, or whose file is settled, takes nothing more.
        if (transfer.bTooLarge || transfer.bWriteFailed || !transfer.pFile->isOpen())
            return;
        // The running count catches a body longer than maxBytes even when no Content-Length was
        // sent.
        transfer.nReceived += data.size();
        if (transfer.nReceived > transfer.request.options.maxBytes) {
            transfer.bTooLarge = true;
            reply->abort();
            return;
        }
        // Only bytes that go to the file are hashed, so the digest covers exactly what was
        // written.
        if (transfer.pMd5)
            transfer.pMd5->addData(data);
        // A write the disk refused ends the transfer: nothing more can make the file whole.
        if (transfer.pFile->write(data) != data.size()) {
            transfer.bWriteFailed = true;
            reply->abort();
            return;
        }
    }
}

// Flags are checked in order: write failure, too large, then silence or network error. Only write
// or commit failures and a 404 page give the operator text; every other failure answers false with
// none. Cancel drops the new copy, so an existing file stays as it was.
void CNetworkAccessManager::OnDownloadFinished(QNetworkReply* reply)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    Transfer& transfer = it->second;
    const std::string localName = Local(transfer.request.strLocalFile);
    bool result = false;
    QString errorText;
    if (transfer.bWriteFailed) {
        transfer.pFile->Cancel();
        QLOG_ERROR("Qarvel", "%s", Local(transfer.pFile->ErrorText()).c_str());
        errorText = NotSaved(transfer.pFile->ErrorText());
    } else if (transfer.bTooLarge) {
        transfer.pFile->Cancel();
        QLOG_ERROR("Qarvel", "%s refused: longer than %lld bytes", localName.c_str(),
                   static_cast<long long>(transfer.request.options.maxBytes));
    } else if (transfer.bSilent || reply->error() != QNetworkReply::NoError) {
        transfer.pFile->Cancel();
        // A silent reply was aborted, so only an error reply is drained for the rest of its 404
        // page.
        if (!transfer.bSilent)
            TakeBody(reply);
        if (transfer.errorBody.contains("HTTP Status 404"))
            errorText = tr("Server does not find file");
        QLOG_ERROR("Qarvel", "%s, %s", localName.c_str(), Local(FailureMessage(reply)).c_str());
    } else {
        // The last bytes are read before anything is judged. That final read can itself set
        // bTooLarge or bWriteFailed, which is why those flags are checked again below.
        TakeBody(reply);
        const QString digest = transfer.pMd5 ? QString::fromLatin1(transfer.pMd5->result().toHex()) : QString();
        if (transfer.bTooLarge) {
            transfer.pFile->Cancel();
            QLOG_ERROR("Qarvel", "%s refused: longer than %lld bytes", localName.c_str(),
                       static_cast<long long>(transfer.request.options.maxBytes));
        } else if (transfer.bWriteFailed) {
            transfer.pFile->Cancel();
            QLOG_ERROR("Qarvel", "%s", Local(transfer.pFile->ErrorText()).c_str());
            errorText = NotSaved(transfer.pFile->ErrorText());
        } else if (transfer.pMd5 && digest.compare(transfer.request.options.md5, Qt::CaseInsensitive) != 0) {
            transfer.pFile->Cancel();
            QLOG_ERROR("Qarvel", "%s refused: MD5 %s, expected %s", localName.c_str(), qPrintable(digest),
                       Local(transfer.request.options.md5).c_str());
        } else if (!transfer.pFile->Commit()) {
            QLOG_ERROR("Qarvel", "%s", Local(transfer.pFile->ErrorText()).c_str());
            errorText = NotSaved(transfer.pFile->ErrorText());
        } else if (!transfer.pFile->WarningText().isEmpty()) {
            QLOG_WARN("Qarvel", "%s downloaded, but may not survive a power cut: %s", localName.c_str(),
                      Local(transfer.pFile->WarningText()).c_str());
            result = true;
        } else {
            QLOG_INFO("Qarvel", "%s download succ", localName.c_str());
            result = true;
        }
    }
    // Copied because EndTransfer erases the entry that holds the request.
    const Request request = transfer.request;
    EndTransfer(reply);
    Answer(request, result, errorText);
}

void CNetworkAccessManager::RunUpload(Request request)
{
    const QString localFile = request.strLocalFile;
    if (IsInTransfer(localFile))
        return Answer(request, false, QString());
    // Only the server path is checked here. The local file's limits come from ReadBounded below.
    if (!IsSafeServerPath(request.strPath)) {
        QLOG_ERROR("Qarvel", "Upload refused: %s as %s", Local(localFile).c_str(), Local(request.strPath).c_str());
        return Answer(request, false, QString());
    }
    const QFileInfo remote(request.strPath);
    std::unique_ptr<QHttpMultiPart> body(new QHttpMultiPart(QHttpMultiPart::FormDataType));

    // The server takes the folder as a Windows path between double quotes.
    QString location = remote.path();
    // For example, "/maps/A1/x.xml" sends "\maps\A1" in quotes as the folder and "x.xml" as the
    // file name. toLatin1 turns characters outside Latin-1 into '?'.
    location.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QHttpPart locationPart;
    locationPart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"saveLocation\""));
    locationPart.setBody(QByteArray("\"") + location.toLatin1() + "\"");

    // What goes up is a side file of the client, read as every one is: a regular file, opened
    // without blocking, of at most what a side file may hold.
    QByteArray bytes;
    QString why;
    const Base::ReadOutcome read = Base::ReadBounded(localFile, Base::CMarkupSTL::kMaxFileBytes, &bytes, &why);
    Base::NoteRead("Qarvel", "Upload", localFile, read, why);
    // Only a refused read passes its reason on to the operator; other failed reads answer with no
    // text.
    if (read != Base::ReadOutcome::Read)
        return Answer(request, false, read == Base::ReadOutcome::Refused ? why : QString());
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("Content-Type: text/plain;charset=UTF-8"));
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("multipart/form-data; name=\"targetFile\"; filename=\"%1\"").arg(remote.fileName()));
    filePart.setBody(bytes);
    body->append(locationPart);
    body->append(filePart);

    // The unique_ptr frees the form if post gives no reply. Otherwise the form is handed to the
    // reply, so it lives as long as the sending does.
    QNetworkReply* reply = post(QNetworkRequest(request.url), body.get());
    if (!reply)
        return Answer(request, false, QString());
    body.release()->setParent(reply);
    Transfer& transfer = m_transfers[reply];
    transfer.request = std::move(request);
    Watch(reply, transfer);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnUploadFinished(reply); });
}

void CNetworkAccessManager::OnUploadFinished(QNetworkReply* reply)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    const Request request = it->second.request;
    bool result = true;
    QString errorText;
    // The body of a successful reply is not read: success means only that no error was reported
    // and the transfer did not go silent.
    if (it->second.bSilent || reply->error() != QNetworkReply::NoError) {
        result = false;
        if (reply->errorString().contains(QStringLiteral("server replied: Not Found")))
            errorText = tr("Server does not support uploading");
        QLOG_ERROR("Qarvel", "%s, %s", Local(request.strLocalFile).c_str(), Local(FailureMessage(reply)).c_str());
    }
    EndTransfer(reply);
    Answer(request, result, errorText);
}

void CNetworkAccessManager::EndTransfer(QNetworkReply* reply)
{
    // Can be called for a reply no longer in the map. Removing every reply-to-manager connection
    // before deleteLater ensures no later signal of that reply reaches a handler.
    const auto it = m_transfers.find(reply);
    if (it != m_transfers.end()) {
        if (it->second.pIdle) {
            it->second.pIdle->stop();
            it->second.pIdle->deleteLater();
        }
        m_transfers.erase(it);
    }
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
}

void CNetworkAccessManager::Cancel(quint64 id)
{
    // The lookup is by id because the destroyed connection knows only the id. A transfer that
    // already ended is simply not found.
    for (auto& transfer : m_transfers) {
        if (transfer.second.request.id == id) {
            // Ends as a failure through the reply's finished(); nobody waits for the answer.
            transfer.first->abort();
            return;
        }
    }
}

void CNetworkAccessManager::AbortAll()
{
    // The replies are collected first because abort can emit finished at once, and the handler
    // erases entries from m_transfers.
    std::vector<QNetworkReply*> replies;
    for (const auto& transfer : m_transfers)
        replies.push_back(transfer.first);
    for (QNetworkReply* reply : replies)
        reply->abort();
    // A reply that did not report its end on abort is taken down here.
    while (!m_transfers.empty()) {
        const Request request = m_transfers.begin()->second.request;
        EndTransfer(m_transfers.begin()->first);
        Answer(request, false, QString());
    }
}

} // namespace Qarvel
