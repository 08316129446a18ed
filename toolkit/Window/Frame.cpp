/*
 * Constructs and destroys the skin-selectable frame; QFrame supplies all of its behaviour.
 */
#include "Frame.h"

namespace QarvelGUIToolKit {

CFrame::CFrame(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
}

CFrame::~CFrame() = default;

} // namespace QarvelGUIToolKit
