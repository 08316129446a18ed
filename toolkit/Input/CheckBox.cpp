/*
 * Both constructors pass their arguments straight to QCheckBox, adding no behaviour.
 */
#include "CheckBox.h"

namespace QarvelGUIToolKit {

CCheckBox::CCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
}

CCheckBox::CCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

CCheckBox::~CCheckBox() = default;

} // namespace QarvelGUIToolKit
