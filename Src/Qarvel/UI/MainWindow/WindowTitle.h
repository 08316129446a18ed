#pragma once
// The main window's title bar: the logo, the map bar in the middle, and the menu,
// minimize, maximize/restore and close buttons. Dragging moves the window and a double
// click maximizes or restores it (the toolkit's title base). The close button (Alt+F4)
// asks the main window to close, which asks "Are you sure close the client?" first; the
// menu button drops the title-bar menu below the bar.

#include "toolkit/Title/FancyTitle.h"

class QHBoxLayout;

namespace QarvelGUIToolKit {
class CLabel;
class CToolButton;
}

namespace Qarvel {

class CMenuWidget;

class CWindowTitle : public QarvelGUIToolKit::CFancyTitle
{
    Q_OBJECT
public:
    explicit CWindowTitle(QWidget* parent = nullptr);

    void SetCenterWidget(QWidget* widget);
    // The program's name as the logo's tool tip.
    void SetTitle(const QString& title);
    CMenuWidget* Menu() const { return m_pMenu; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The close button or Alt+F4: the window asks before it closes.
    void SignalCloseRequested();

public slots:
    void OnShowSmall();
    void OnUpdateSize();
    void OnCloseWindow();
    void OnShowMenu(bool show);

private:
    QarvelGUIToolKit::CLabel* m_pLabelTitle = nullptr;
    QarvelGUIToolKit::CToolButton* m_pBtnMinimize = nullptr;
    QarvelGUIToolKit::CToolButton* m_pBtnClose = nullptr;
    QarvelGUIToolKit::CToolButton* m_pBtnSize = nullptr;
    QarvelGUIToolKit::CToolButton* m_pBtnMenu = nullptr;
    CMenuWidget* m_pMenu = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};

} // namespace Qarvel
