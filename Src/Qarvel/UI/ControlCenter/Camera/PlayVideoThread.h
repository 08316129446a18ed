#pragma once
// The live view's play thread: logs in to a camera device and starts the live picture of one
// channel into a window; the camera library then draws by itself. The two handles are
// guarded, so a stop from the GUI thread and a start on the play thread never see them
// half changed.

#include "BasicParamManage/CameraItem.h"

#include <QString>
#include <QThread>

#include <mutex>

namespace Qarvel {

class CPlayVideoThread : public QThread
{
    Q_OBJECT
public:
    explicit CPlayVideoThread(int playWindow);
    ~CPlayVideoThread() override;

    // GUI thread: plays the camera unless its device already plays; waits for a start that
    // is still running first.
    void StartPlay(const CameraItem& camera);
    // Either thread: ends the picture and the login.
    void StopPlay();

    int LoginHandle() const;
    int RealPlayHandle() const;
    CameraItem CameraInfo() const;

signals:
    void SignalErrorInfo(const QString& strError);

protected:
    void run() override;

private:
    bool LoginAndPlay();

    CameraItem m_struCameraInfo;   // written only while the thread does not run
    const int m_hPlayWnd;
    QString m_strError;            // play thread
    mutable std::mutex m_lock;     // guards the two handles
    int m_lLoginHandle = -1;
    int m_lRealPlayHandle = -1;
};

} // namespace Qarvel
