/*
 * Constructs and destroys the skin-selectable dialog; QDialog supplies all of its behaviour.
 */
#include "Dialog.h"

namespace QarvelGUIToolKit {

CDialog::CDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

CDialog::~CDialog() = default;

} // namespace QarvelGUIToolKit
