#pragma once
// The loading dialog in front of the load of a recording. Esc (or closing the dialog) asks
// the load to stop; the dialog itself stays until the load has ended, so that no load
// outlives it and no second one can start beside it.

#include "toolkit/Dialog/LoadingDialog.h"

#include <functional>

namespace Tovrel {

class CLoadWaitDialog : public QarvelGUIToolKit::CLoadingDialog
{
    Q_OBJECT
public:
    // `cancel` asks the work to stop; it is called once at most.
    CLoadWaitDialog(QWidget* parent, std::function<void()> cancel);

    // Shows `text` in front of the program's windows and returns; the owner stops it
    // (OnStopLoading) when the work has ended.
    void Show(const QString& text);
    bool CancelAsked() const { return m_bCancelAsked; }

public slots:
    void reject() override;

private:
    std::function<void()> m_cancel;
    bool m_bCancelAsked = false;
};

} // namespace Tovrel
