/*
 * Constructs and destroys the skin-selectable stacked widget; QStackedWidget supplies all of its
 * behaviour.
 */
#include "StackedWidget.h"

namespace QarvelGUIToolKit {

CStackedWidget::CStackedWidget(QWidget* parent)
    : QStackedWidget(parent)
{
}

CStackedWidget::~CStackedWidget() = default;

} // namespace QarvelGUIToolKit
