#pragma once
// The player's title bar: the logo, a widget of the window's own in the middle (the name of
// the open recording), and the minimize, maximize/restore and close buttons. Dragging moves
// the window and a double click maximizes or restores it (the toolkit's title bar). The
// close button (Alt+F4) asks the window to close, which asks the operator first.

#include "toolkit/Title/WindowTitleBar.h"

namespace Tovrel {

class CWindowTitle : public QarvelGUIToolKit::CWindowTitleBar
{
    Q_OBJECT
public:
    explicit CWindowTitle(QWidget* parent = nullptr);
};

} // namespace Tovrel
