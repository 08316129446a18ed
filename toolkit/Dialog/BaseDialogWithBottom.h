#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Dialog/BaseDialog.h"

class QFrame;
class QPushButton;

namespace QarvelGUIToolKit {

class CCommandButton;
class CSecondCommandButton;

// CBaseDialog with a bottom bar: a separator and Confirm (accept) and Cancel (reject).
// Return, Enter and Select click Confirm while it is visible; Escape never closes.
class QARVELGUITOOLKIT_EXPORT CBaseDialogWithBottom : public CBaseDialog
{
    Q_OBJECT
public:
    explicit CBaseDialogWithBottom(QWidget* parent = nullptr);
    ~CBaseDialogWithBottom() override;

    QPushButton* GetConfirmBtn() const;
    QPushButton* GetCancelBtn() const;
    void SetConfirmBtnText(const QString& text);
    void SetCancelBtnText(const QString& text);
    void SetConfirmBtnVisible(bool visible);
    void SetCancelBtnVisible(bool visible);
    void SetLineVisible(bool visible);
    void SetYesAndNoText();
    bool BottomIsVisible() const;
    void SetDropShadowVisible(bool visible);

    // Replaces every connection of the sender's signal by one to the receiver's method
    // (SIGNAL() and SLOT() signatures).
    static void ReConnect(const QObject* sender, const char* signal, const QObject* receiver,
                          const char* method, Qt::ConnectionType type = Qt::AutoConnection);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void HideBottom();

private:
    QFrame* m_pBottomFrame = nullptr;
    QFrame* m_pLine = nullptr;
    CCommandButton* m_pConfirmBtn = nullptr;
    CSecondCommandButton* m_pCancelBtn = nullptr;
};

} // namespace QarvelGUIToolKit
