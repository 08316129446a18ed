#pragma once
// The test-pattern backend: devices that need no network. Every login is accepted unless
// devices were named (AddDevice); then only those, with their user and password. A play
// draws colour bars with a moving square into the window, 25 frames a second.

#include "camera/CamxSinkBackend.h"

#include <QImage>
#include <QSize>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Camx {

class CTestPatternBackend : public CSinkBackend
{
public:
    // The eight bars, left to right.
    static const QRgb kBars[8];
    static constexpr int kFrameIntervalMs = 40;

    // Frame `frame` of a channel's pattern.
    static QImage Frame(int channel, int frame, QSize size = QSize(320, 180));

    void AddDevice(const std::string& address, std::uint16_t port, const std::string& user,
                   const std::string& password, int channels = 32);

    std::uint32_t Login(int loginHandle, const DeviceLogin& login, CAMX_DEVICE_INFO* info) override;
    void Logout(int loginHandle) override;
    std::uint32_t RealPlay(int realHandle, int loginHandle, const CAMX_PREVIEW_INFO& preview) override;

private:
    struct Device
    {
        std::string strUser;
        std::string strPassword;
        int iChannels = 32;
    };

    // Guarded by m_lock.
    std::map<std::string, Device> m_devices;     // "address:port"
    std::map<int, int> m_loginChannels;          // login handle -> channels
};

} // namespace Camx
