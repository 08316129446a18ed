/*
 * Runs a camera device login and live play on its own thread: StartPlay records the camera and
 * starts run, which ends any earlier play and then logs in and opens the channel into the fixed
 * play window. The login and play handles are read and swapped under one mutex, and StopPlay
 * releases them from whichever thread calls it.
 */
#include "ControlCenter/Camera/PlayVideoThread.h"

#include "camera/camx.h"
#include "krt/krt_entry.h"

#include <cstring>

namespace Qarvel {

CPlayVideoThread::CPlayVideoThread(int playWindow) : QThread(nullptr), m_hPlayWnd(playWindow)
{
}

CPlayVideoThread::~CPlayVideoThread()
{
    // Waiting for run before StopPlay keeps a login still in progress from being left open after
    // the object dies.
    if (isRunning()) {
        quit();
        wait();
    }
    StopPlay();
}

int CPlayVideoThread::LoginHandle() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lLoginHandle;
}

int CPlayVideoThread::RealPlayHandle() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lRealPlayHandle;
}

CameraItem CPlayVideoThread::CameraInfo() const
{
    return m_struCameraInfo;
}

void CPlayVideoThread::StartPlay(const CameraItem& camera)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The same device already plays: it goes on (the channel is not compared).
        if (m_lLoginHandle != -1 && m_lRealPlayHandle != -1 && camera.strIP == m_struCameraInfo.strIP
            && camera.iPort == m_struCameraInfo.iPort && camera.strUser == m_struCameraInfo.strUser
            && camera.strPassword == m_struCameraInfo.strPassword)
            return;
    }
    // run has no event loop, so quit does nothing here; wait blocks until the running login and
    // play return, after which the record may be rewritten.
    if (isRunning()) {
        quit();
        wait();
    }
    m_struCameraInfo = camera;
    start(QThread::InheritPriority);
}

void CPlayVideoThread::StopPlay()
{
    // The handles are taken and reset to -1 under the lock, so concurrent stops never release one
    // twice; the library calls happen outside it.
    int realPlay = -1;
    int login = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        realPlay = m_lRealPlayHandle;
        login = m_lLoginHandle;
        m_lRealPlayHandle = -1;
        m_lLoginHandle = -1;
    }
    if (realPlay != -1)
        CAMX_StopRealPlay(realPlay);
    if (login != -1)
        CAMX_Logout_V30(login);
    // The error text belongs to the play thread while it runs.
    if (QThread::currentThread() == this || !isRunning())
        m_strError.clear();
}

void CPlayVideoThread::run()
{
    KRT_RunEntry("the camera's play thread", [this] {
        // Stopping first releases the previous camera's handles before the new login replaces
        // them.
        StopPlay();
        LoginAndPlay();
    });
}

bool CPlayVideoThread::LoginAndPlay()
{
    m_strError.clear();
    CAMX_DEVICE_INFO device;
    std::memset(&device, 0, sizeof(device));
    const int login = CAMX_Login_V30(m_struCameraInfo.strIP.c_str(), static_cast<std::uint16_t>(m_struCameraInfo.iPort),
                                     m_struCameraInfo.strUser.c_str(), m_struCameraInfo.strPassword.c_str(), &device);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Stored even when -1, so a failed login leaves nothing for StopPlay to log out.
        m_lLoginHandle = login;
    }
    bool ok = false;
    if (login == -1) {
        const std::uint32_t code = CAMX_GetLastError();
        m_strError = tr("Log in device(%1) error,error code(%2)")
                         .arg(QString::fromStdString(m_struCameraInfo.strIP))
                         .arg(QString::number(code));
    } else {
        CAMX_PREVIEW_INFO preview;
        std::memset(&preview, 0, sizeof(preview));
        preview.lChannel = m_struCameraInfo.iChannel;
        preview.dwStreamType = 0;
        preview.dwLinkMode = 0;
        preview.hPlayWnd = m_hPlayWnd;
        preview.bBlocked = 1;
        preview.bPassbackRecord = 0;
        preview.byPreviewMode = 0;
        preview.byProtoType = 0;
        preview.dwDisplayBufNum = 1;
        const int realPlay = CAMX_RealPlay_V40(login, &preview, nullptr, nullptr);
        if (realPlay == -1) {
            // Read the failure before the logout replaces it.
            const std::uint32_t code = CAMX_GetLastError();
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // The handle is cleared before the logout so a concurrent StopPlay cannot log out
                // the same login.
                m_lLoginHandle = -1;
            }
            CAMX_Logout_V30(login);
            m_strError = tr("Play vedio failed, error code(%1)").arg(QString::number(code));
        } else {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lRealPlayHandle = realPlay;
            ok = true;
        }
    }
    // Emitted on the play thread; a receiver in the GUI thread gets it queued under Qt's default
    // connection.
    if (!m_strError.isEmpty())
        emit SignalErrorInfo(m_strError);
    return ok;
}

} // namespace Qarvel
