#include "LoadingDialog.h"

#include "SmallWindowForm.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <QTransform>
#include <QWindow>

namespace QarvelGUIToolKit {

namespace {

const char* const LoadingIcon = ":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_loading.svg";
const int TurnIntervalMs = 100;
// A stop waiting for the X server to show the dialog looks again at this interval, and gives
// up after so many looks: counted in turns of the event loop, not in time, so that a GUI
// thread busy for longer than the wait cannot end it before the server's answer is read.
const int ShownLookMs = 100;
const int ShownLooksAtMost = 30;

} // namespace

CLoadingDialog::CLoadingDialog(QWidget* parent)
    : CDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_pForm(new CSmallWindowForm)
{
    setObjectName(QStringLiteral("CLoadingDialog"));
    m_pForm->SetupUi(this);

    m_pOutTimer = new QTimer(this);
    m_pOutTimer->setObjectName(QStringLiteral("m_pOutTimer"));
    m_pIconTimer = new QTimer(this);
    m_pIconTimer->setObjectName(QStringLiteral("m_pIconTimer"));
    m_pIconTimer->setInterval(TurnIntervalMs);
    m_pShownTimer = new QTimer(this);
    m_pShownTimer->setObjectName(QStringLiteral("m_pShownTimer"));
    m_pShownTimer->setInterval(ShownLookMs);

    m_pixmap = QIcon(QLatin1String(LoadingIcon)).pixmap(28, 28);
    m_pForm->m_pLabelIcon->setPixmap(m_pixmap);

    connect(m_pIconTimer, &QTimer::timeout, this, &CLoadingDialog::OnLoadingIconTimerOut);
    connect(m_pOutTimer, &QTimer::timeout, this, &CLoadingDialog::OnLoadingTimerOut);
    connect(m_pShownTimer, &QTimer::timeout, this, &CLoadingDialog::LookWhetherShown);
}

CLoadingDialog::~CLoadingDialog()
{
    m_pOutTimer->stop();
    m_pIconTimer->stop();
    m_pShownTimer->stop();
}

void CLoadingDialog::ShowLoading(const QString& text, int timeoutMs)
{
    m_pForm->m_pLabelText->setText(text);
    m_pForm->m_pLabelText->setToolTip(text);
    if (timeoutMs > 0)
        m_pOutTimer->start(timeoutMs);
    m_pIconTimer->start();
}

QString CLoadingDialog::GetText() const
{
    return m_pForm->m_pLabelText->text();
}

void CLoadingDialog::OnStopLoading()
{
    m_pOutTimer->stop();
    // Without a window manager, a modal window closed before the X server has shown it has
    // Qt give the focus to a window no longer there (X error BadMatch): one that is still to
    // come closes once it is shown.
    QWindow* window = windowHandle();
    if (window && isVisible() && !window->isExposed()) {
        if (!m_bStopWhenShown) {
            m_bStopWhenShown = true;
            m_iShownLooks = 0;
            window->installEventFilter(this);
            m_pShownTimer->start();
        }
        return;
    }
    accept();
}

bool CLoadingDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bStopWhenShown && event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
        QMetaObject::invokeMethod(this, &CLoadingDialog::StopNowIfAsked, Qt::QueuedConnection);
    return CDialog::eventFilter(watched, event);
}

void CLoadingDialog::LookWhetherShown()
{
    QWindow* window = windowHandle();
    if ((window && window->isExposed()) || ++m_iShownLooks >= ShownLooksAtMost)
        StopNowIfAsked();
}

void CLoadingDialog::StopNowIfAsked()
{
    m_pShownTimer->stop();
    if (!m_bStopWhenShown)
        return;
    m_bStopWhenShown = false;
    accept();
}

void CLoadingDialog::OnLoadingTimerOut()
{
    emit SignalLoadingOutTime();
    accept();
}

void CLoadingDialog::OnLoadingIconTimerOut()
{
    m_pixmap = m_pixmap.transformed(QTransform().rotate(90), Qt::FastTransformation);
    m_pForm->m_pLabelIcon->setPixmap(m_pixmap);
}

} // namespace QarvelGUIToolKit
