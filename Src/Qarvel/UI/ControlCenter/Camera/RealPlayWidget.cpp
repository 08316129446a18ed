/*
 * Shows one camera's live picture in a fixed-size dialog. The constructor builds a borderless
 * label and passes its native window id to a CPlayVideoThread, which draws into it and reports
 * errors back through OnErrorInfo. PlayCamera sets the title and starts playing. The close button
 * is rewired to OnHide, and closeEvent also goes through StopVideo, which first waits for any
 * running thread work. The dialog owns the thread and deletes it in the destructor.
 */
#include "ControlCenter/Camera/RealPlayWidget.h"

#include "ControlCenter/Camera/PlayVideoThread.h"

#include "toolkit/Button/PushButton.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

namespace Qarvel {

CRealPlayWidget::CRealPlayWidget(QWidget* parent) : CBaseDialog(parent)
{
    SetupUi(GetSetUpUiWidget());
    SetDropShadowVisible(false);
    setFixedSize(640, 394);
    // The close button hides the view and ends the picture; it does not close the dialog.
    disconnect(GetCloseBtn(), &QAbstractButton::clicked, nullptr, nullptr);
    connect(GetCloseBtn(), &QAbstractButton::clicked, this, &CRealPlayWidget::OnHide);
    // The label's window id exists only after SetupUi has created the label, so this must follow
    // it. The id is narrowed to int for the thread.
    m_pPlayThread = new CPlayVideoThread(static_cast<int>(m_pLbCameraShow->winId()));
    connect(m_pPlayThread, &CPlayVideoThread::SignalErrorInfo, this, &CRealPlayWidget::OnErrorInfo);
}

CRealPlayWidget::~CRealPlayWidget()
{
    // The thread's event loop is quit and joined before deletion so a running thread is never
    // destroyed.
    if (m_pPlayThread->isRunning()) {
        m_pPlayThread->quit();
        m_pPlayThread->wait();
    }
    delete m_pPlayThread;   // ends the picture and the login
    m_pPlayThread = nullptr;
}

void CRealPlayWidget::SetupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("CRealPlayWidget"));
    form->resize(503, 313);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_pLbCameraShow = new QLabel(form);
    m_pLbCameraShow->setObjectName(QStringLiteral("m_pLbCameraShow"));
    gridLayout->addWidget(m_pLbCameraShow, 0, 0, 1, 1);
}

bool CRealPlayWidget::PlayCamera(const CameraItem& camera)
{
    const QString title = QarvelGUIToolKit::ConvertToUnicode(camera.strName.c_str()) + "("
                        + QString::fromStdString(camera.strIP) + ")";
    SetTitle(title);
    setWindowTitle(title);
    m_pPlayThread->StartPlay(camera);
    // Always returns true; a failure to play shows up later through SignalErrorInfo.
    return true;
}

void CRealPlayWidget::StopVideo()
{
    // A login or start still running finishes first, so its handles are the ones stopped.
    if (m_pPlayThread->isRunning())
        m_pPlayThread->wait();
    m_pPlayThread->StopPlay();
}

void CRealPlayWidget::OnHide()
{
    StopVideo();
    hide();
}

void CRealPlayWidget::OnErrorInfo(const QString& strError)
{
    QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(strError, QString(), this);
}

void CRealPlayWidget::closeEvent(QCloseEvent* event)
{
    StopVideo();
    CBaseDialog::closeEvent(event);
}

} // namespace Qarvel
