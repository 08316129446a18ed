#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Singleton/UiSingleton.h"

namespace QarvelGUIToolKit {

// The programs share the toolkit's one instance.
class CWidgetMaximizeManager;
extern template class QARVELGUITOOLKIT_EXPORT CUiSingleton<CWidgetMaximizeManager>;

// Whether a title-bar double click maximizes (0) or goes to full screen (1); process-wide.
class QARVELGUITOOLKIT_EXPORT CWidgetMaximizeManager : public CUiSingleton<CWidgetMaximizeManager>
{
public:
    enum WidgetMaximizeMode { WidgetMaximize = 0, WidgetFullScreen = 1 };

    WidgetMaximizeMode GetWidgetMaximizeMode() const;
    void SetWidgetMaximizeMode(WidgetMaximizeMode mode);

    ~CWidgetMaximizeManager() override = default;

private:
    friend class CUiSingleton<CWidgetMaximizeManager>;
    CWidgetMaximizeManager() = default;

    WidgetMaximizeMode m_mode = WidgetMaximize;
};

} // namespace QarvelGUIToolKit
