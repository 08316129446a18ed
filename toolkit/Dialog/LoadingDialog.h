#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Window/Dialog.h"

#include <QPixmap>

#include <memory>

class QTimer;

namespace QarvelGUIToolKit {

struct CSmallWindowForm;

// Modal loading dialog with a picture that makes a quarter turn every 100 ms. The caller
// fills it with ShowLoading and runs exec(); OnStopLoading or the time-out accepts it.
class QARVELGUITOOLKIT_EXPORT CLoadingDialog : public CDialog
{
    Q_OBJECT
public:
    explicit CLoadingDialog(QWidget* parent = nullptr);
    ~CLoadingDialog() override;

    // A time-out of 0 or less means none.
    void ShowLoading(const QString& text, int timeoutMs);
    QString GetText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SignalLoadingOutTime();

public slots:
    void OnStopLoading();

private slots:
    void OnLoadingTimerOut();
    void OnLoadingIconTimerOut();
    void LookWhetherShown();
    void StopNowIfAsked();

private:
    std::unique_ptr<CSmallWindowForm> m_pForm;
    QTimer* m_pOutTimer = nullptr;
    QTimer* m_pIconTimer = nullptr;
    QTimer* m_pShownTimer = nullptr;
    int m_iShownLooks = 0;
    QPixmap m_pixmap;
    bool m_bStopWhenShown = false;
};

} // namespace QarvelGUIToolKit
