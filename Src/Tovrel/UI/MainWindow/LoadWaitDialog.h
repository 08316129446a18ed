#pragma once
// The loading dialog in front of the player's work on the pool (a load, the exit). Esc (or
// closing the dialog) asks the work to stop where it can be stopped; the dialog itself stays
// until the work has ended, so that no work outlives it and no second one starts beside it.

#include "toolkit/Dialog/LoadingDialog.h"

#include <functional>

namespace Tovrel {

class CLoadWaitDialog : public QarvelGUIToolKit::CLoadingDialog
{
    Q_OBJECT
public:
    // `cancel` asks the work to stop; it is called once at most. Without it Esc does nothing.
    explicit CLoadWaitDialog(QWidget* parent, std::function<void()> cancel = {});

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
