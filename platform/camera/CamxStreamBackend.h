#pragma once
// The stream backend: a login checks that the device answers on its port; a play opens the
// device's stream with Qt Multimedia and draws its frames into the window.
//
// The stream address comes from the template in QARVEL_CAMERA_STREAM_URL (default
// kDefaultUrl), where {address}, {port} and {channel} are replaced; the device's user and
// password go into the address's user part and are never logged.

#include "camera/CamxSinkBackend.h"

#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Camx {

class CStreamBackend : public CSinkBackend
{
public:
    static const char* const kDefaultUrl;
    static constexpr int kConnectTimeoutMs = 3000;

    // The stream of a channel (the user and password included).
    static QUrl StreamUrl(const QString& pattern, const std::string& address, std::uint16_t port,
                          const std::string& user, const std::string& password, int channel);

    std::uint32_t Login(int loginHandle, const DeviceLogin& login, CAMX_DEVICE_INFO* info) override;
    void Logout(int loginHandle) override;
    std::uint32_t RealPlay(int realHandle, int loginHandle, const CAMX_PREVIEW_INFO& preview) override;

private:
    struct Device
    {
        std::string strAddress;
        std::uint16_t iPort = 0;
        std::string strUser;
        std::string strPassword;
    };

    std::map<int, Device> m_logins;   // guarded by m_lock
};

} // namespace Camx
