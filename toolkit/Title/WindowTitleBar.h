#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Title/FancyTitle.h"

#include <QByteArray>

class QHBoxLayout;

namespace QarvelGUIToolKit {

class CLabel;
class CToolButton;
class CWidget;

// A program's main title bar: the logo ("m_pLabelTitle"), a stretch the program may replace
// with a widget of its own, and the minimize, maximize/restore and close buttons
// ("m_pBtnMinimize", "m_pBtnSize"/"m_pBtnSizeRestore", "m_pBtnClose"; Alt+F4 closes). Dragging
// moves the window and a double click maximizes or restores it. Closing only asks the window
// to close (SignalCloseRequested): the window decides. Each program gives its own face through
// Face and may add buttons in front of Minimize.
class QARVELGUITOOLKIT_EXPORT CWindowTitleBar : public CFancyTitle
{
    Q_OBJECT
public:
    // What sets one program's bar apart from another's.
    struct Face
    {
        // Translation context of the tool tips.
        const char* context = "QarvelGUIToolKit::CWindowTitleBar";
        int logoHeight = 38;
        // Top and bottom margin around the buttons.
        int buttonMargin = 3;
        // Windows of this class are passed over when looking for the window to size.
        const char* skipWindowClass = nullptr;
        // Repaint the size button at once after its look changed (else at the next update).
        bool repaintSizeButton = false;
    };

    // Puts widget between the logo and the buttons, in place of the stretch.
    void InsertTitleWidget(QWidget* widget);
    // The program's name as the logo's tool tip.
    void SetTitle(const QString& title);

signals:
    // The close button or Alt+F4: the window asks before it closes.
    void SignalCloseRequested();

public slots:
    void OnShowSmall();
    void OnUpdateSize();
    void OnCloseWindow();

protected:
    CWindowTitleBar(const Face& face, QWidget* parent);

    // A title-bar button as the bar makes them: fixed 32x32, focus by click only.
    static CToolButton* MakeButton(const char* name, QWidget* parent);
    QString Tr(const char* text) const;

    CWidget* ButtonBlock() const { return m_pButtonBlock; }
    // The row of buttons; buttons inserted at 0 come before Minimize.
    QHBoxLayout* ButtonLayout() const { return m_pButtonLayout; }
    CToolButton* SizeButton() const { return m_pBtnSize; }

private:
    QByteArray m_context;
    QByteArray m_skipWindowClass;
    bool m_bRepaintSizeButton = false;
    CLabel* m_pLabelTitle = nullptr;
    CToolButton* m_pBtnMinimize = nullptr;
    CToolButton* m_pBtnSize = nullptr;
    CToolButton* m_pBtnClose = nullptr;
    CWidget* m_pButtonBlock = nullptr;
    QHBoxLayout* m_pButtonLayout = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};

} // namespace QarvelGUIToolKit
