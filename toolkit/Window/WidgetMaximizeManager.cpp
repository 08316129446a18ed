/*
 * Holds the double-click mode of the one shared manager; the singleton template is instantiated
 * here, once, for export.
 */
#include "WidgetMaximizeManager.h"

namespace QarvelGUIToolKit {

template class CUiSingleton<CWidgetMaximizeManager>;

CWidgetMaximizeManager::WidgetMaximizeMode CWidgetMaximizeManager::GetWidgetMaximizeMode() const
{
    return m_mode;
}

void CWidgetMaximizeManager::SetWidgetMaximizeMode(WidgetMaximizeMode mode)
{
    m_mode = mode;
}

} // namespace QarvelGUIToolKit
