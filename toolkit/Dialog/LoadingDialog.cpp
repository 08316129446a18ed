#include "LoadingDialog.h"

#include "SmallWindowForm.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QWindow>

namespace QarvelGUIToolKit {

namespace {

const char* const LoadingIcon = ":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_loading.svg";
const int TurnIntervalMs = 100;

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

    m_pixmap = QIcon(QLatin1String(LoadingIcon)).pixmap(28, 28);
    m_pForm->m_pLabelIcon->setPixmap(m_pixmap);

    connect(m_pIconTimer, &QTimer::timeout, this, &CLoadingDialog::OnLoadingIconTimerOut);
    connect(m_pOutTimer, &QTimer::timeout, this, &CLoadingDialog::OnLoadingTimerOut);
}

CLoadingDialog::~CLoadingDialog()
{
    m_pOutTimer->stop();
    m_pIconTimer->stop();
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
    // Qt hands the focus to a modal window once it reads that the X server mapped it, even
    // when it was hidden meanwhile: without a window manager the server refuses (BadMatch).
    // A dialog stopped before that closes at once all the same, so that it never holds the
    // window it was in front of after its work ended, and its native window goes with it:
    // the server's late word then names no window of ours.
    QWindow* window = windowHandle();
    const bool shown = !window || !isVisible() || window->isExposed();
    const QPointer<CLoadingDialog> self(this);
    accept();
    if (!shown && self)
        destroy();
}

void CLoadingDialog::OnLoadingTimerOut()
{
    const QPointer<CLoadingDialog> self(this);
    emit SignalLoadingOutTime();
    if (self)
        OnStopLoading();
}

void CLoadingDialog::OnLoadingIconTimerOut()
{
    m_pixmap = m_pixmap.transformed(QTransform().rotate(90), Qt::FastTransformation);
    m_pForm->m_pLabelIcon->setPixmap(m_pixmap);
}

} // namespace QarvelGUIToolKit
