/*
 * Combo box whose added items carry a tool tip.
 */
#include "ComboBox.h"

namespace QarvelGUIToolKit {

CComboBox::CComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

CComboBox::~CComboBox() = default;

void CComboBox::AddItem(const QString& text, const QString& toolTip, const QVariant& userData)
{
    addItem(text, userData);
    // count() - 1 is the row addItem has just appended.
    setItemData(count() - 1, toolTip, Qt::ToolTipRole);
}

} // namespace QarvelGUIToolKit
