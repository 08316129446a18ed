#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Window/Dialog.h"

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

namespace QarvelGUIToolKit {

// The modal message box: the prompt form tells (Confirm only), the inquiry form asks
// (Confirm and Cancel). Confirm, or Return and Enter on it, accept (1); Cancel, the close
// button and Escape reject (0).
class QARVELGUITOOLKIT_EXPORT CWarnDialog : public CDialog
{
    Q_OBJECT
public:
    static int ShowPromptInfo(const QString& title, const QString& text, QWidget* parent);
    static bool ShowPromptInfo(const QString& title, QWidget* parent);
    static int ShowInquiryInfo(const QString& title, const QString& text, const QString& confirmText,
                               QWidget* parent);
    static int ShowInquiryInfo(const QString& title, const QString& text, QWidget* parent);
    static bool ShowInquiryInfo(const QString& title, QWidget* parent);

    // Lets tests answer every box without a person: while a hook is set, each box that an
    // entry point runs is handed to it from inside its own modal loop, shown and filled; the
    // hook answers it (clicks, keys, accept, reject). A box it leaves open is rejected, so
    // a test never hangs. An empty hook restores the normal modal run.
    using AnswerHook = std::function<void(CWarnDialog* box)>;
    static void SetAnswerHook(AnswerHook hook);

    explicit CWarnDialog(QWidget* parent = nullptr);
    ~CWarnDialog() override;

    void SetTitle(const QString& title);
    void SetText(const QString& text);
    void SetConfirmBtnText(const QString& text);
    void SetCancelHide(bool hide);

    // The full title and text as asked (the title line may show them shortened).
    QString GetTitle() const;
    QString GetText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static int Run(CWarnDialog& box);
    void FitTitle(const QString& title);
    void FitHeight();

    static constexpr int kWidth = 278;

    QWidget* m_pWidgetContent = nullptr;
    QWidget* m_pWidgetTitle = nullptr;
    QToolButton* m_pBtnClose = nullptr;
    QVBoxLayout* m_pVerticalLayout = nullptr;
    QGridLayout* m_pGLayoutIcon = nullptr;
    QLabel* m_pIconLabel = nullptr;
    QLabel* m_pLabelText = nullptr;
    QLabel* m_pLabelSpace = nullptr;
    QLabel* m_pLabel = nullptr;
    QSpacerItem* m_pSpacer = nullptr;
    QGridLayout* m_pContentLayout = nullptr;
    QPushButton* m_pBtnConfirm = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QPoint m_ptPress{0, 0};
    bool m_bSystemMoving = false;
    int m_baseHeight = 143;
};

} // namespace QarvelGUIToolKit
