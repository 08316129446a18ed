/*
 * Passes the toolkit title bar the player's face: a translation context, a 38-pixel logo and
 * 3-pixel button margins. It also adds a tooltip to the size button.
 */
#include "Tovrel/UI/MainWindow/WindowTitle.h"

#include "toolkit/Button/ToolButton.h"

namespace Tovrel {

namespace {

QarvelGUIToolKit::CWindowTitleBar::Face PlayerFace()
{
    QarvelGUIToolKit::CWindowTitleBar::Face face;
    face.context = "Tovrel::CWindowTitle";
    face.logoHeight = 38;
    face.buttonMargin = 3;
    return face;
}

} // namespace

CWindowTitle::CWindowTitle(QWidget* parent) : QarvelGUIToolKit::CWindowTitleBar(PlayerFace(), parent)
{
    SizeButton()->setToolTip(Tr("Maximize"));
}

} // namespace Tovrel
