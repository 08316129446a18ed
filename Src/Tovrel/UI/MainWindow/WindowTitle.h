#pragma once
// The player's title bar: the logo, a widget of the window's own in the middle (the name of
// the open recording), and the minimize, maximize/restore and close buttons. Dragging moves
// the window and a double click maximizes or restores it (the toolkit's title base). The
// close button (Alt+F4) asks the window to close, which asks the operator first.

#include "toolkit/Title/FancyTitle.h"

class QHBoxLayout;

namespace QarvelGUIToolKit {
class CLabel;
class CToolButton;
}

namespace Tovrel {

class CWindowTitle : public QarvelGUIToolKit::CFancyTitle
{
    Q_OBJECT
public:
    explicit CWindowTitle(QWidget* parent = nullptr);

    // Puts widget between the logo and the buttons, in place of the stretch.
    void InsertTitleWidget(QWidget* widget);
    // The program's name as the logo's tool tip.
    void SetTitle(const QString& title);

signals:
    void SignalCloseRequested();

public slots:
    void OnShowSmall();
    void OnUpdateSize();
    void OnCloseWindow();

private:
    QarvelGUIToolKit::CLabel* m_pLabelTitle = nullptr;
    QarvelGUIToolKit::CToolButton* m_pBtnMinimize = nullptr;
    QarvelGUIToolKit::CToolButton* m_pBtnSize = nullptr;
    QarvelGUIToolKit::CToolButton* m_pBtnClose = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};

} // namespace Tovrel
