/*
 * Draws generated frames instead of reading a camera: colour bars, a moving square and a channel
 * label, redrawn by a GUI-thread timer in each play's sink. Devices added with AddDevice decide
 * which logins succeed and how many channels each gets. While none are added, any non-empty
 * address logs in with 32 channels. RealPlay accepts only channels up to the count stored for its
 * login handle.
 */
#include "camera/CamxTestPattern.h"

#include "camera/CamxVideoSink.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cstring>

namespace Camx {

const QRgb CTestPatternBackend::kBars[8] = {qRgb(255, 255, 255), qRgb(255, 255, 0), qRgb(0, 255, 255),
                                             qRgb(0, 255, 0),     qRgb(255, 0, 255), qRgb(255, 0, 0),
                                             qRgb(0, 0, 255),     qRgb(0, 0, 0)};

QImage CTestPatternBackend::Frame(int channel, int frame, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int width = size.width();
    const int barsHeight = size.height() * 3 / 4;
    for (int i = 0; i < 8; ++i) {
        // Bar edges come from i, not from a fixed bar width, so the bars fill the width exactly: a
        // width of 100 gives edges 0, 12, 25, 37, 50 and so on.
        const int left = width * i / 8;
        const int right = width * (i + 1) / 8;
        painter.fillRect(left, 0, right - left, barsHeight, QColor(kBars[i]));
    }
    painter.fillRect(0, barsHeight, width, size.height() - barsHeight, QColor(32, 32, 32));
    // At 640x480 the bars take the top 360 rows and the square is 60 pixels, at rows 390 to 449.
    // It moves 4 pixels a frame and wraps every 145 frames (travel 580). qMax keeps the divisor at
    // least 1.
    const int side = (size.height() - barsHeight) / 2;
    const int travel = qMax(1, width - side);
    const int x = (frame * 4) % travel;
    painter.fillRect(x, barsHeight + side / 2, side, side, Qt::white);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, barsHeight, width, size.height() - barsHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("CH%1 ").arg(channel));
    return image;
}

void CTestPatternBackend::AddDevice(const std::string& address, std::uint16_t port, const std::string& user,
                                    const std::string& password, int channels)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The key is "address:port"; adding the same pair again replaces its credentials and channel
    // count.
    m_devices[address + ":" + std::to_string(port)] = Device{user, password, channels};
}

std::uint32_t CTestPatternBackend::Login(int loginHandle, const DeviceLogin& login, CAMX_DEVICE_INFO* info)
{
    if (login.address[0] == '\0')
        return CAMX_ERR_PARAMETER;
    int channels = 32;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_devices.empty()) {
            const auto found = m_devices.find(std::string(login.address) + ":" + std::to_string(login.port));
            if (found == m_devices.end())
                return CAMX_ERR_CONNECT;
            if (found->second.strUser != login.user || found->second.strPassword != login.password)
                return CAMX_ERR_PASSWORD;
            channels = found->second.iChannels;
        }
        m_loginChannels[loginHandle] = channels;
    }
    std::memset(info, 0, sizeof(*info));
    // The memset comes first, so any bytes of the field after the 11 copied ones stay zero.
    std::memcpy(info->sSerialNumber, "TESTPATTERN", 11);
    info->byChanNum = static_cast<std::uint8_t>(channels);
    info->byStartChan = 1;
    return CAMX_ERR_NONE;
}

void CTestPatternBackend::Logout(int loginHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_loginChannels.erase(loginHandle);
}

std::uint32_t CTestPatternBackend::RealPlay(int realHandle, int loginHandle, const CAMX_PREVIEW_INFO& preview)
{
    auto play = std::make_shared<Play>();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto login = m_loginChannels.find(loginHandle);
        if (login == m_loginChannels.end())
            return CAMX_ERR_INVALID_HANDLE;
        if (preview.lChannel < 1 || preview.lChannel > login->second)
            return CAMX_ERR_CHANNEL;
        if (preview.hPlayWnd == 0)
            return CAMX_ERR_NO_WINDOW;
        m_plays[realHandle] = play;
    }
    const int channel = preview.lChannel;
    StartSink(play, preview.hPlayWnd, [channel](CVideoSink* sink) {
        // Parented to the sink, so the timer stops and is deleted along with the sink.
        auto* timer = new QTimer(sink);
        // The timer's handler shares this counter, so it keeps rising across ticks. Frame 0 is
        // drawn at once and later frames every kFrameIntervalMs.
        auto frame = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, sink, [sink, channel, frame]() {
            sink->SetFrame(Frame(channel, (*frame)++));
        });
        sink->SetFrame(Frame(channel, (*frame)++));
        timer->start(kFrameIntervalMs);
    });
    return CAMX_ERR_NONE;
}

} // namespace Camx
