/*
 * Out-of-line constructors for the style-only button kinds. Each one passes its arguments to the
 * base class and adds nothing, so the kinds differ only by class name for style-sheet selectors.
 */
#include "StyleButtons.h"

namespace QarvelGUIToolKit {

CCommandButton::CCommandButton(QWidget* parent)
    : CPushButton(parent)
{
}

CSecondCommandButton::CSecondCommandButton(QWidget* parent)
    : CPushButton(parent)
{
}

CFunctionButton::CFunctionButton(QWidget* parent)
    : CPushButton(parent)
{
}

CTabPushButton::CTabPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

CRadioBtn::CRadioBtn(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

CRadioBtn::CRadioBtn(QWidget* parent)
    : QRadioButton(parent)
{
}

} // namespace QarvelGUIToolKit
