/*
 * Shows a frameless result toast with a success or failure icon and one line of text. The static
 * ShowInfo functions keep at most one toast in m_pHoverDialog and delete the previous one before
 * creating the next. The destructor clears the pointer when the toast is destroyed some other way.
 * On each show, a timer hides the toast after DisplayTimeMs while an opacity animation fades it.
 * Pointer entry pauses both, and leaving resumes them with the time that was left.
 */
#include "HoverDialog.h"

#include "SmallWindowForm.h"

#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace QarvelGUIToolKit {

namespace {

const char* const SuccessIcon = ":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_success.svg";
const char* const FailureIcon = ":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_wrong.svg";

} // namespace

CHoverDialog* CHoverDialog::m_pHoverDialog = nullptr;

void CHoverDialog::ShowInfo(const QString& text, bool success, QWidget* parent)
{
    if (m_pHoverDialog) {
        // The pointer is cleared before delete, so the destructor finds no match and CurrentToast
        // never returns the dying toast.
        CHoverDialog* old = m_pHoverDialog;
        m_pHoverDialog = nullptr;
        delete old;
    }
    // Hiding does not delete a toast; it lives until the next ShowInfo or until its parent is
    // deleted.
    m_pHoverDialog = new CHoverDialog(parent);
    m_pHoverDialog->SetText(text);
    m_pHoverDialog->SetSucc(success);
    m_pHoverDialog->show();
}

void CHoverDialog::ShowInfoSucc(const QString& text, QWidget* parent)
{
    ShowInfo(text, true, parent);
}

void CHoverDialog::ShowInfoFail(const QString& text, QWidget* parent)
{
    ShowInfo(text, false, parent);
}

void CHoverDialog::ShowInfoOperate(bool ok, QWidget* parent)
{
    if (ok)
        ShowInfoSucc(tr("Operate success"), parent);
    else
        ShowInfoFail(tr("Operate failed"), parent);
}

CHoverDialog* CHoverDialog::CurrentToast()
{
    return m_pHoverDialog;
}

CHoverDialog::CHoverDialog(QWidget* parent)
    : CDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_pForm(new CSmallWindowForm)
{
    m_pForm->SetupUi(this);

    m_pFade = new QPropertyAnimation(this, "windowOpacity", this);
    m_pFade->setObjectName(QStringLiteral("m_pFade"));
    m_pFade->setDuration(DisplayTimeMs);
    m_pFade->setStartValue(1.0);
    // The key is at 2000/3000 ≈ 0.667, so opacity stays at 1 for 2000 ms and then falls linearly
    // to 0 by 3000 ms. The cast keeps the division from being integer division, which would give
    // 0.
    m_pFade->setKeyValueAt(double(OpaqueTimeMs) / DisplayTimeMs, 1.0);
    m_pFade->setEndValue(0.0);

    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setObjectName(QStringLiteral("m_pHideTimer"));
    m_pHideTimer->setInterval(DisplayTimeMs);
    // The hide goes through hideEvent, which also stops the fade.
    connect(m_pHideTimer, &QTimer::timeout, this, &QWidget::hide);
}

CHoverDialog::~CHoverDialog()
{
    // The toast may go with its parent window: never leave a stale current toast.
    if (m_pHoverDialog == this)
        m_pHoverDialog = nullptr;
}

void CHoverDialog::SetText(const QString& text)
{
    m_pForm->m_pLabelText->setText(text);
    m_pForm->m_pLabelText->setToolTip(text);
}

void CHoverDialog::SetSucc(bool success)
{
    m_bSucc = success;
    // 28×28 matches the icon label's fixed size.
    m_pForm->m_pLabelIcon->setPixmap(QIcon(QLatin1String(success ? SuccessIcon : FailureIcon)).pixmap(28, 28));
}

QString CHoverDialog::GetText() const
{
    return m_pForm->m_pLabelText->text();
}

bool CHoverDialog::IsSucc() const
{
    return m_bSucc;
}

void CHoverDialog::enterEvent(QEvent* event)
{
    // Entering 2500 ms after show saves 500. If the timer is not running, the earlier saved value
    // is kept.
    if (m_pHideTimer->isActive())
        m_nDisplayTime = m_pHideTimer->remainingTime();
    m_pHideTimer->stop();
    if (m_pFade->state() == QAbstractAnimation::Running)
        m_pFade->pause();
    CDialog::enterEvent(event);
}

void CHoverDialog::leaveEvent(QEvent* event)
{
    // A leave after the toast has hidden starts nothing.
    if (isVisible()) {
        // Restarts with the remaining time (for example 500 ms), so the resumed fade and the hide
        // end together.
        m_pHideTimer->start(m_nDisplayTime);
        if (m_pFade->state() == QAbstractAnimation::Paused)
            m_pFade->resume();
    }
    CDialog::leaveEvent(event);
}

void CHoverDialog::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    m_pHideTimer->stop();
    // Restores the full 3000 ms, because leaveEvent left a shorter interval in the timer.
    m_nDisplayTime = DisplayTimeMs;
    m_pHideTimer->setInterval(DisplayTimeMs);
    m_pHideTimer->start();
    // stop then start makes the fade run again from opacity 1, even if it was already running.
    m_pFade->stop();
    m_pFade->start();
}

void CHoverDialog::hideEvent(QHideEvent* event)
{
    // Stops both so a hidden toast does not keep counting; the next show starts them again.
    m_pHideTimer->stop();
    m_pFade->stop();
    CDialog::hideEvent(event);
}

} // namespace QarvelGUIToolKit
