/*
 * A loading dialog whose Esc, or close, calls the owner's cancel callback at most once and
 * switches its text to a cancelling notice. It does not hide itself on cancel; the owner ends it
 * with OnStopLoading once the work has stopped.
 */
#include "Tovrel/UI/MainWindow/LoadWaitDialog.h"

#include "Tovrel/UI/Application/ApplicationNativeEventFilter.h"

namespace Tovrel {

CLoadWaitDialog::CLoadWaitDialog(QWidget* parent, std::function<void()> cancel)
    : QarvelGUIToolKit::CLoadingDialog(parent), m_cancel(std::move(cancel))
{
    // The program takes every Esc press before any widget sees it.
    if (CApplicationNativeEventFilter* filter = CApplicationNativeEventFilter::Instance())
        connect(filter, &CApplicationNativeEventFilter::SignalESCAPEKeyDown, this, &CLoadWaitDialog::reject);
}

void CLoadWaitDialog::Show(const QString& text)
{
    ShowLoading(text, -1);
    setModal(true);
    show();
}

void CLoadWaitDialog::reject()
{
    // Ignored without a callback, after the first request, or while the dialog is hidden.
    if (!m_cancel || m_bCancelAsked || !isVisible())
        return;
    m_bCancelAsked = true;
    ShowLoading(tr("Cancelling..."), -1);
    if (m_cancel)
        m_cancel();
}

} // namespace Tovrel
