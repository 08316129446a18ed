/*
 * Both constructors forward to QMenu unchanged; the subclass adds no behaviour.
 */
#include "Menu.h"

namespace QarvelGUIToolKit {

CMenu::CMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
}

CMenu::CMenu(QWidget* parent)
    : QMenu(parent)
{
}

CMenu::~CMenu() = default;

} // namespace QarvelGUIToolKit
