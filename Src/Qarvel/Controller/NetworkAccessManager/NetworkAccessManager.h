#pragma once
// Fetches files from, and sends files to, the web server of the logged-in control server
// over plain HTTP (address and port of the login).
//
// A transfer never waits: it answers later through a continuation, which runs on the thread
// of a context object that the caller names, and only while that object lives; when the
// object goes, its transfers are stopped. The transfers run on the manager's own thread,
// with one network access for all of them: connections to a server are kept and used again,
// and files are read and written there, never on the caller's thread.
//
// A download streams into a temporary file beside the target, which replaces the target
// only when the whole body arrived and was written, was no longer than the download's bound
// and, when one is given, has the expected MD5: a failed download keeps the old copy. A write
// the disk refuses ends the transfer at once, and its answer says why. Memory
// is bounded by a read buffer, whatever the size of the file.
//
// A second transfer of a local file that is still in transfer is refused.

#include "toolkit/Singleton/UiSingleton.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class QCryptographicHash;
class QNetworkReply;
class QTimer;

namespace Base {
class CFileReplacement;
}

namespace Qarvel {

// Carries one transfer's answer from the manager's thread to its caller's.
class CTransferJob : public QObject
{
    Q_OBJECT
signals:
    void SignalDone(bool ok, QString errorText);
};

class CNetworkAccessManager : public QNetworkAccessManager,
                              public QarvelGUIToolKit::CUiSingleton<CNetworkAccessManager>
{
    Q_OBJECT

public:
    // Silence after which a transfer is given up.
    static constexpr int kIdleLimitMs = 5000;
    // Longest file a download takes unless told otherwise.
    static constexpr qint64 kMaxDownloadBytes = 256 * 1024 * 1024;
    // Where uploads go, on the server of the login.
    static const char* const kUploadPath;

    // A transfer's answer: ok, and a text for the operator when there is one.
    using Done = std::function<void(bool ok, const QString& errorText)>;

    struct DownloadOptions
    {
        qint64 maxBytes = kMaxDownloadBytes;   // a longer body is refused
        QString md5;                           // hex; when set, the file must have it
        int idleLimitMs = 0;                   // 0: the manager's
    };

    ~CNetworkAccessManager() override;

    // GET of urlPath ("/update/monitor/bin/...") into localFile; `done` runs on context's
    // thread: false when the transfer failed, with a text when there is one for the operator.
    void StartDownloadFiles(const QString& urlPath, const QString& localFile, QObject* context, Done done,
                            const DownloadOptions& options);
    void StartDownloadFiles(const QString& urlPath, const QString& localFile, QObject* context, Done done);
    // Multipart upload of localFile, to be stored on the server as remotePath.
    void StartUploadFiles(const QString& remotePath, const QString& localFile, QObject* context, Done done);

    // The idle limit in force (kIdleLimitMs unless changed; tests shorten it).
    int IdleLimit() const { return m_nIdleLimitMs.load(); }
    void SetIdleLimit(int milliseconds);

    // Closes the kept connections (tests, before their server stops); returns when done.
    void clearConnectionCache();

    // http://<login address>:<login port><path>
    static QUrl ServerUrl(const QString& path);

private:
    friend class QarvelGUIToolKit::CUiSingleton<CNetworkAccessManager>;
    CNetworkAccessManager();

    struct Request
    {
        bool bUpload = false;
        QString strPath;        // server path as given
        QUrl url;
        QString strLocalFile;
        DownloadOptions options;
        quint64 id = 0;
        CTransferJob* pJob = nullptr;
        QMetaObject::Connection contextGone;
    };

    struct Transfer
    {
        Request request;
        std::unique_ptr<Base::CFileReplacement> pFile;
        std::unique_ptr<QCryptographicHash> pMd5;
        QTimer* pIdle = nullptr;
        qint64 nReceived = 0;
        bool bSilent = false;
        bool bTooLarge = false;
        bool bWriteFailed = false;
        QByteArray errorBody;
    };

    // Caller's thread: hands the request to the manager's thread.
    void Begin(Request request, QObject* context, Done done);
    // Manager's thread from here on.
    void RunDownload(Request request);
    void RunUpload(Request request);
    void Watch(QNetworkReply* reply, Transfer& transfer);
    void TakeBody(QNetworkReply* reply);
    void OnDownloadFinished(QNetworkReply* reply);
    void OnUploadFinished(QNetworkReply* reply);
    void Answer(const Request& request, bool ok, const QString& errorText);
    void EndTransfer(QNetworkReply* reply);
    void Cancel(quint64 id);
    void AbortAll();
    bool IsInTransfer(const QString& localFile) const;
    static QString FailureMessage(QNetworkReply* reply);
    // The operator's text for a download whose file could not be written.
    static QString NotSaved(const QString& reason);

    QThread m_thread;
    std::map<QNetworkReply*, Transfer> m_transfers;
    std::atomic<int> m_nIdleLimitMs{kIdleLimitMs};
    std::atomic<quint64> m_nNextId{0};
};

} // namespace Qarvel
