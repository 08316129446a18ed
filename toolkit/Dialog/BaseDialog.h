#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Window/Dialog.h"
#include "toolkit/Window/WidgetSizeFactory.h"

class QGridLayout;
class QHBoxLayout;

namespace QarvelGUIToolKit {

class CDropShadow;
class CFrame;
class CPushButton;
class CTitleWidget;
class CWidget;

// Frameless dialog with its own title bar (title, extra widgets, minimise, maximise or
// restore, close) and a content area; the skin draws the shadowed, rounded panel.
// Escape, Return, Enter and Select never close it; the close button does (a reject).
class QARVELGUITOOLKIT_EXPORT CBaseDialog : public CDialog, public CWidgetSizeFactory
{
    Q_OBJECT
public:
    explicit CBaseDialog(QWidget* parent = nullptr);
    ~CBaseDialog() override;

    void SetTitle(const QString& title);
    QString GetTitle() const;
    void HideTitle();
    void SetTitleDoubleClickEnable(bool enable);
    void SetCloseBtnVisible(bool visible);
    void SetMinBtnVisible(bool visible);
    void SetSizeBtnVisible(bool visible);
    CPushButton* GetCloseBtn() const;
    CPushButton* GetSizeBtn() const;
    void AddTitleWidget(QWidget* widget);
    void SetContentWnd(QWidget* widget);
    QWidget* GetSetUpUiWidget() const;
    QWidget* GetWidget() const;
    void SetDropShadowVisible(bool visible);
    bool IsMaximize();
    void Maximize();

    // Add 6 to each dimension while the dialog itself carries a graphics effect.
    void setFixedSize(const QSize& size);
    void setFixedSize(int width, int height);
    void setFixedWidth(int width);
    void setFixedHeight(int height);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QGridLayout* GetBaseGridLayout() const;
    CFrame* GetContentFrame() const;
    CTitleWidget* GetTitleWidget() const;
    static void Repolish(QWidget* widget);

private slots:
    void OnUpdateSizeBtnState();

private:
    int ShadowExtra() const;

    QGridLayout* m_pGLayout = nullptr;
    CWidget* m_pNoBottomWidget = nullptr;
    QGridLayout* m_pGridBaseDialog = nullptr;
    CTitleWidget* m_pTitleWidget = nullptr;
    CFrame* m_pContentFrame = nullptr;
    CPushButton* m_pDialogCloseBtn = nullptr;
    CPushButton* m_pDialogSizeBtn = nullptr;
    CPushButton* m_pDialogMinBtn = nullptr;
    QHBoxLayout* m_pTitleExtrasLayout = nullptr;
    CDropShadow* m_pShadow = nullptr;   // a child of the dialog
};

} // namespace QarvelGUIToolKit
