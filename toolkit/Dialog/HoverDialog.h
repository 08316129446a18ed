#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Window/Dialog.h"

#include <memory>

class QPropertyAnimation;
class QTimer;

namespace QarvelGUIToolKit {

struct CSmallWindowForm;

// The result toast: shown for 3000 ms, fully opaque for the first 2000 and fading out over the
// last 1000 (a toast fading all along cannot be read against a light window after its first
// second); the time stands still while the pointer is over it. At most one exists; the next
// ShowInfo replaces it.
class QARVELGUITOOLKIT_EXPORT CHoverDialog : public CDialog
{
    Q_OBJECT
public:
    static const int DisplayTimeMs = 3000;
    static const int OpaqueTimeMs = 2000;

    static void ShowInfo(const QString& text, bool success, QWidget* parent);
    static void ShowInfoSucc(const QString& text, QWidget* parent);
    static void ShowInfoFail(const QString& text, QWidget* parent);
    static void ShowInfoOperate(bool ok, QWidget* parent);
    // The toast now showing or hidden but not yet replaced; null when there is none.
    static CHoverDialog* CurrentToast();

    explicit CHoverDialog(QWidget* parent = nullptr);
    ~CHoverDialog() override;

    void SetText(const QString& text);
    void SetSucc(bool success);
    QString GetText() const;
    bool IsSucc() const;

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<CSmallWindowForm> m_pForm;
    QTimer* m_pHideTimer = nullptr;
    int m_nDisplayTime = DisplayTimeMs;
    QPropertyAnimation* m_pFade = nullptr;
    bool m_bSucc = false;

    static CHoverDialog* m_pHoverDialog;
};

} // namespace QarvelGUIToolKit
