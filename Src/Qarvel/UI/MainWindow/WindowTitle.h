#pragma once
// The main window's title bar: the logo, the map bar in the middle, and the menu,
// minimize, maximize/restore and close buttons. Dragging moves the window and a double
// click maximizes or restores it (the toolkit's title bar). The close button (Alt+F4)
// asks the main window to close, which asks "Are you sure close the client?" first; the
// menu button drops the title-bar menu below the bar.

#include "toolkit/Title/WindowTitleBar.h"

namespace QarvelGUIToolKit {
class CToolButton;
}

namespace Qarvel {

class CMenuWidget;

class CWindowTitle : public QarvelGUIToolKit::CWindowTitleBar
{
    Q_OBJECT
public:
    explicit CWindowTitle(QWidget* parent = nullptr);

    void SetCenterWidget(QWidget* widget) { InsertTitleWidget(widget); }
    CMenuWidget* Menu() const { return m_pMenu; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void OnShowMenu(bool show);

private:
    QarvelGUIToolKit::CToolButton* m_pBtnMenu = nullptr;
    CMenuWidget* m_pMenu = nullptr;
};

} // namespace Qarvel
