#pragma once
// Fetches files from, and sends files to, the web server of the logged-in control server
// over plain HTTP (address and port of the login). Every transfer is synchronous for its
// caller: one request, then a local event loop on the GUI thread (so the windows keep
// painting) until the reply has finished or has been silent for the idle limit.
//
// A download is written to a temporary file beside the target, which replaces the target
// only when the whole body arrived and was written: a failed download keeps the old copy.
//
// GUI thread only. The local event loop lets other GUI work run inside a transfer, also a
// second transfer (which then waits inside the first); a caller must not be destroyed
// while its transfer runs. A second transfer of a local file that is still in transfer
// is refused.

#include "toolkit/Singleton/UiSingleton.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <map>

class QNetworkReply;

namespace Qarvel {

class CNetworkAccessManager : public QNetworkAccessManager,
                              public QarvelGUIToolKit::CUiSingleton<CNetworkAccessManager>
{
    Q_OBJECT

public:
    // Silence after which a transfer is given up.
    static constexpr int kIdleLimitMs = 5000;
    // Where uploads go, on the server of the login.
    static const char* const kUploadPath;

    ~CNetworkAccessManager() override;

    // GET of urlPath ("/update/monitor/bin/...") into localFile. False when the transfer
    // failed; errorText then says why when there is a text for the operator.
    bool StartDownloadFiles(const QString& urlPath, const QString& localFile, QString& errorText);
    // Multipart upload of localFile, to be stored on the server as remotePath.
    bool StartUploadFiles(const QString& remotePath, const QString& localFile, QString& errorText);

    // The idle limit in force (kIdleLimitMs unless changed; tests shorten it).
    int IdleLimit() const { return m_nIdleLimitMs; }
    void SetIdleLimit(int milliseconds);

    // http://<login address>:<login port><path>
    static QUrl ServerUrl(const QString& path);

private:
    friend class QarvelGUIToolKit::CUiSingleton<CNetworkAccessManager>;
    CNetworkAccessManager();

    struct Transfer
    {
        QString strLocalFile;
    };

    bool IsInTransfer(const QString& localFile) const;
    // Runs the local event loop until the reply finished (true) or was silent for the
    // idle limit (false; the reply is then aborted).
    bool WaitForReply(QNetworkReply* reply);
    void EndTransfer(QNetworkReply* reply);
    static QString FailureMessage(QNetworkReply* reply);

    std::map<QNetworkReply*, Transfer> m_transfers;
    int m_nIdleLimitMs = kIdleLimitMs;
};

} // namespace Qarvel
