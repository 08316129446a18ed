#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Window/Dialog.h"

#include <QPixmap>

#include <memory>

class QTimer;

namespace QarvelGUIToolKit {

struct CSmallWindowForm;

// Modal loading dialog with a picture that makes a quarter turn every 100 ms. The caller
// fills it with ShowLoading and runs exec(); OnStopLoading or the time-out accepts it at
// once, whether the X server has shown it yet or not.
class QARVELGUITOOLKIT_EXPORT CLoadingDialog : public CDialog
{
    Q_OBJECT
public:
    explicit CLoadingDialog(QWidget* parent = nullptr);
    ~CLoadingDialog() override;

    // A time-out of 0 or less means none.
    void ShowLoading(const QString& text, int timeoutMs);
    QString GetText() const;

signals:
    void SignalLoadingOutTime();

public slots:
    void OnStopLoading();

private slots:
    void OnLoadingTimerOut();
    void OnLoadingIconTimerOut();

private:
    std::unique_ptr<CSmallWindowForm> m_pForm;
    QTimer* m_pOutTimer = nullptr;
    QTimer* m_pIconTimer = nullptr;
    QPixmap m_pixmap;
};

} // namespace QarvelGUIToolKit
