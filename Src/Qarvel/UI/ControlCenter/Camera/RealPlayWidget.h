#pragma once
// The live view of one camera in a window of its own. The panel that owns it opens a camera
// with PlayCamera and then shows it; the close button hides it and ends the picture.

#include "BasicParamManage/CameraItem.h"

#include "toolkit/Dialog/BaseDialog.h"

class QGridLayout;
class QLabel;

namespace Qarvel {

class CPlayVideoThread;

class CRealPlayWidget : public QarvelGUIToolKit::CBaseDialog
{
    Q_OBJECT
public:
    explicit CRealPlayWidget(QWidget* parent = nullptr);
    ~CRealPlayWidget() override;

    // Title "<name>(<address>)", then plays the camera (unless its device already plays).
    bool PlayCamera(const CameraItem& camera);

    CPlayVideoThread* PlayThread() const { return m_pPlayThread; }
    QLabel* m_pLbCameraShow = nullptr;

public slots:
    void OnHide();
    void OnErrorInfo(const QString& strError);

protected:
    // A close other than by the close button ends the picture too.
    void closeEvent(QCloseEvent* event) override;

private:
    void SetupUi(QWidget* form);
    void StopVideo();

    QGridLayout* gridLayout = nullptr;
    CPlayVideoThread* m_pPlayThread = nullptr;
};

} // namespace Qarvel
