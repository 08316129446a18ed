#include "NetworkAccessManager/NetworkAccessManager.h"

#include "LoginManage/LoginManage.h"
#include "base/CodePage.h"
#include "base/Log.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace Qarvel {

namespace {

// The body of a failed download is kept only to look for the server's 404 page.
constexpr int kMaxErrorBody = 64 * 1024;

std::string Local(const QString& text)
{
    return Base::QStringToLocal(text);
}

bool HasDotDotPart(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

// Server paths are built from outside text (map codes, names of the server's file list):
// they stay inside the server folder they name and carry nothing a header could take.
bool IsSafeServerPath(const QString& path)
{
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
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

const char* const CNetworkAccessManager::kUploadPath = "/zor/services/rest/fileProcessService/uploadFile";

CNetworkAccessManager::CNetworkAccessManager() = default;

CNetworkAccessManager::~CNetworkAccessManager()
{
    for (auto& transfer : m_transfers) {
        transfer.first->abort();
        transfer.first->deleteLater();
    }
    m_transfers.clear();
}

void CNetworkAccessManager::SetIdleLimit(int milliseconds)
{
    m_nIdleLimitMs = milliseconds > 0 ? milliseconds : kIdleLimitMs;
}

QUrl CNetworkAccessManager::ServerUrl(const QString& path)
{
    const CLoginManage& login = CLoginManage::Instance();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(Base::LocalToQString(login.GetServerIP()));
    url.setPort(login.GetServerPort());
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

bool CNetworkAccessManager::IsInTransfer(const QString& localFile) const
{
    for (const auto& transfer : m_transfers) {
        if (transfer.second.strLocalFile == localFile)
            return true;
    }
    return false;
}

bool CNetworkAccessManager::WaitForReply(QNetworkReply* reply)
{
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    bool silent = false;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&idle, &QTimer::timeout, &loop, [&] {
        silent = true;
        loop.quit();
    });
    // The limit is on silence: every sign of life starts it again, so a large file on a
    // slow line is not cut off while it still arrives.
    const auto alive = [&idle, this] { idle.start(m_nIdleLimitMs); };
    connect(reply, &QNetworkReply::metaDataChanged, &idle, alive);
    connect(reply, &QNetworkReply::downloadProgress, &idle, alive);
    connect(reply, &QNetworkReply::uploadProgress, &idle, alive);
    idle.start(m_nIdleLimitMs);
    if (!reply->isFinished())
        loop.exec();
    if (silent && !reply->isFinished()) {
        disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        return false;
    }
    return true;
}

void CNetworkAccessManager::EndTransfer(QNetworkReply* reply)
{
    m_transfers.erase(reply);
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
}

QString CNetworkAccessManager::FailureMessage(QNetworkReply* reply)
{
    return QStringLiteral("Request failed!, errorString is:") + "[" + QString::number(reply->error()) + "]"
         + reply->errorString();
}

bool CNetworkAccessManager::StartDownloadFiles(const QString& urlPath, const QString& localFile, QString& errorText)
{
    if (IsInTransfer(localFile))
        return false;
    if (!IsSafeServerPath(urlPath) || HasDotDotPart(localFile) || localFile.isEmpty()) {
        QLOG_ERROR("Qarvel", "Download refused: %s to %s", Local(urlPath).c_str(), Local(localFile).c_str());
        return false;
    }
    const QFileInfo info(localFile);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const std::string localName = Local(localFile);
    QLOG_INFO("Qarvel", "%s start download", localName.c_str());

    QNetworkReply* reply = get(QNetworkRequest(ServerUrl(urlPath)));
    if (!reply)
        return false;
    m_transfers[reply] = Transfer{localFile};

    // The new copy grows beside the old one and replaces it only when complete.
    QSaveFile target(localFile);
    bool writeFailed = !target.open(QIODevice::WriteOnly);
    QByteArray errorBody;
    const auto take = [&] {
        const QByteArray data = reply->readAll();
        if (HttpStatus(reply) >= 400) {
            errorBody.append(data.left(kMaxErrorBody - errorBody.size()));
            return;
        }
        if (!writeFailed && target.write(data) != data.size())
            writeFailed = true;
    };
    QObject scope;   // ends the connection below with this call
    connect(reply, &QNetworkReply::readyRead, &scope, take);

    bool result = false;
    const bool finished = WaitForReply(reply);
    if (!finished || reply->error() != QNetworkReply::NoError) {
        target.cancelWriting();
        const QString message = FailureMessage(reply);
        if (finished)
            take();
        if (errorBody.contains("HTTP Status 404"))
            errorText = tr("Server does not find file");
        QLOG_ERROR("Qarvel", "%s, %s", localName.c_str(), Local(message).c_str());
    } else {
        take();
        if (writeFailed || !target.commit()) {
            target.cancelWriting();
            QLOG_ERROR("Qarvel", "%s write faild", localName.c_str());
        } else {
            QLOG_INFO("Qarvel", "%s download succ", localName.c_str());
            result = true;
        }
    }
    EndTransfer(reply);
    return result;
}

bool CNetworkAccessManager::StartUploadFiles(const QString& remotePath, const QString& localFile, QString& errorText)
{
    if (IsInTransfer(localFile))
        return false;
    if (!IsSafeServerPath(remotePath)) {
        QLOG_ERROR("Qarvel", "Upload refused: %s as %s", Local(localFile).c_str(), Local(remotePath).c_str());
        return false;
    }
    const QFileInfo remote(remotePath);
    std::unique_ptr<QHttpMultiPart> body(new QHttpMultiPart(QHttpMultiPart::FormDataType));

    // The server takes the folder as a Windows path between double quotes.
    QString location = remote.path();
    location.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QHttpPart locationPart;
    locationPart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"saveLocation\""));
    locationPart.setBody(QByteArray("\"") + location.toLatin1() + "\"");

    QFile* file = new QFile(localFile, body.get());
    if (!file->open(QIODevice::ReadOnly))
        return false;
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("Content-Type: text/plain;charset=UTF-8"));
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("multipart/form-data; name=\"targetFile\"; filename=\"%1\"").arg(remote.fileName()));
    filePart.setBodyDevice(file);
    body->append(locationPart);
    body->append(filePart);

    QNetworkReply* reply = post(QNetworkRequest(ServerUrl(QString::fromLatin1(kUploadPath))), body.get());
    if (!reply)
        return false;
    body.release()->setParent(reply);
    m_transfers[reply] = Transfer{localFile};

    bool result = true;
    const bool finished = WaitForReply(reply);
    if (!finished || reply->error() != QNetworkReply::NoError) {
        result = false;
        const QString message = FailureMessage(reply);
        if (reply->errorString().contains(QStringLiteral("server replied: Not Found")))
            errorText = tr("Server does not support uploading");
        QLOG_ERROR("Qarvel", "%s, %s", Local(localFile).c_str(), Local(message).c_str());
    }
    EndTransfer(reply);
    return result;
}

} // namespace Qarvel
