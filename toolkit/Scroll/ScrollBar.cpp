/*
 * Constructors of the toolkit's scroll bars. The horizontal and vertical kinds only fix their
 * orientation, and the vertical kind also fixes its 16 px width.
 */
#include "ScrollBar.h"

namespace QarvelGUIToolKit {

CScrollBar::CScrollBar(QWidget* parent)
    : QScrollBar(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

CScrollBar::CScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

CScrollBar::~CScrollBar() = default;

CHorScrollBar::CHorScrollBar(QWidget* parent)
    : CScrollBar(Qt::Horizontal, parent)
{
}

CVerScrollBar::CVerScrollBar(QWidget* parent)
    : CScrollBar(Qt::Vertical, parent)
{
    setFixedWidth(16);
}

} // namespace QarvelGUIToolKit
