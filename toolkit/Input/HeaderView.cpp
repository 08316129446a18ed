/*
 * The constructor forwards orientation and parent to QHeaderView; nothing else is added.
 */
#include "HeaderView.h"

namespace QarvelGUIToolKit {

CHeaderView::CHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

CHeaderView::~CHeaderView() = default;

} // namespace QarvelGUIToolKit
