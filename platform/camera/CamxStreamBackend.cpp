/*
 * Opens a device's stream with Qt Multimedia and copies each decoded frame into the play's sink as
 * a QImage. Login only probes the device's TCP port and stores its credentials under m_lock.
 * RealPlay builds the URL from them and passes a start step to StartSink. On the GUI thread, that
 * step creates a player and a CFrameSurface as children of the sink, so deleting the sink also
 * deletes them.
 */
#include "camera/CamxStreamBackend.h"

#include "camera/CamxVideoSink.h"

#include "base/Log.h"

#include <QAbstractVideoSurface>
#include <QMediaPlayer>
#include <QPointer>
#include <QTcpSocket>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Camx {

const char* const CStreamBackend::kDefaultUrl = "rtsp://{address}:554/ch{channel}";

namespace {

// Hands each frame of the player to the sink as a picture.
class CFrameSurface : public QAbstractVideoSurface
{
public:
    CFrameSurface(CVideoSink* sink) : QAbstractVideoSurface(sink), m_sink(sink) {}

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const override
    {
        // Only frames in CPU memory are accepted, in formats QImage can wrap; other handle types
        // get no formats.
        if (type != QAbstractVideoBuffer::NoHandle)
            return {};
        return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32, QVideoFrame::Format_RGB24,
                QVideoFrame::Format_RGB565};
    }

    bool present(const QVideoFrame& source) override
    {
        QVideoFrame frame(source);
        if (!frame.map(QAbstractVideoBuffer::ReadOnly))
            return false;
        const QImage::Format format = QVideoFrame::imageFormatFromPixelFormat(frame.pixelFormat());
        // The QImage only wraps the mapped bytes, so copy() takes them before unmap. A frame with
        // no QImage format, or one that arrives after the sink is gone, is skipped, yet present
        // still returns true.
        if (format != QImage::Format_Invalid && m_sink)
            m_sink->SetFrame(QImage(frame.bits(), frame.width(), frame.height(), frame.bytesPerLine(), format).copy());
        frame.unmap();
        return true;
    }

private:
    QPointer<CVideoSink> m_sink;
};

// The stream address without its user part, for the log.
QString Shown(const QUrl& url)
{
    // Removes both the user name and the password from the text.
    return url.toString(QUrl::RemoveUserInfo);
}

} // namespace

QUrl CStreamBackend::StreamUrl(const QString& pattern, const std::string& address, std::uint16_t port,
                               const std::string& user, const std::string& password, int channel)
{
    QString text = pattern;
    text.replace(QLatin1String("{address}"), QString::fromStdString(address));
    text.replace(QLatin1String("{port}"), QString::number(port));
    text.replace(QLatin1String("{channel}"), QString::number(channel));
    QUrl url(text);
    // The password is set only together with a non-empty user.
    if (!user.empty()) {
        url.setUserName(QString::fromStdString(user));
        url.setPassword(QString::fromStdString(password));
    }
    return url;
}

std::uint32_t CStreamBackend::Login(int loginHandle, const DeviceLogin& login, CAMX_DEVICE_INFO* info)
{
    if (login.address[0] == '\0')
        return CAMX_ERR_PARAMETER;
    {
        // Blocks the calling thread for up to kConnectTimeoutMs. abort then drops the connection
        // at once.
        QTcpSocket socket;
        socket.connectToHost(QString::fromLatin1(login.address), login.port);
        if (!socket.waitForConnected(kConnectTimeoutMs)) {
            QLOG_WARN("Qarvel", "Camera device %s:%u not reached: %s", login.address,
                      static_cast<unsigned>(login.port), socket.errorString().toStdString().c_str());
            return CAMX_ERR_CONNECT;
        }
        socket.abort();
    }
    std::memset(info, 0, sizeof(*info));
    // The device is not queried: every login reports 32 channels starting at 1.
    info->byChanNum = 32;
    info->byStartChan = 1;
    std::lock_guard<std::mutex> guard(m_lock);
    m_logins[loginHandle] = Device{login.address, login.port, login.user, login.password};
    return CAMX_ERR_NONE;
}

void CStreamBackend::Logout(int loginHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_logins.erase(loginHandle);
}

std::uint32_t CStreamBackend::RealPlay(int realHandle, int loginHandle, const CAMX_PREVIEW_INFO& preview)
{
    auto play = std::make_shared<Play>();
    QUrl url;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto login = m_logins.find(loginHandle);
        if (login == m_logins.end())
            return CAMX_ERR_INVALID_HANDLE;
        if (preview.lChannel < 1)
            return CAMX_ERR_CHANNEL;
        if (preview.hPlayWnd == 0)
            return CAMX_ERR_NO_WINDOW;
        // Read on every play; an unset or empty value falls back to kDefaultUrl.
        const char* pattern = std::getenv("QARVEL_CAMERA_STREAM_URL");
        url = StreamUrl(QString::fromUtf8(pattern != nullptr && *pattern != '\0' ? pattern : kDefaultUrl),
                        login->second.strAddress, login->second.iPort, login->second.strUser,
                        login->second.strPassword, preview.lChannel);
        // Registered before StartSink, so StopRealPlay can find the play while its start is still
        // waiting for the GUI thread.
        m_plays[realHandle] = play;
    }
    StartSink(play, preview.hPlayWnd, [url](CVideoSink* sink) {
        // The sink owns the player.
        auto* player = new QMediaPlayer(sink, QMediaPlayer::StreamPlayback);
        player->setVideoOutput(new CFrameSurface(sink));
        // With the sink as the context object, the handler is disconnected when the sink is
        // deleted. The log shows the URL without credentials.
        QObject::connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), sink,
                         [sink, player, url](QMediaPlayer::Error) {
                             QLOG_WARN("Qarvel", "Camera stream %s: %s", Shown(url).toStdString().c_str(),
                                       player->errorString().toStdString().c_str());
                             sink->SetMessage(player->errorString());
                         });
        player->setMedia(url);
        player->play();
    });
    // Connection and stream failures arrive later through the error signal, not through this
    // return code.
    return CAMX_ERR_NONE;
}

} // namespace Camx
