#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QStackedWidget>

namespace QarvelGUIToolKit {

// The toolkit's QStackedWidget under its own class name, for the skin's class selectors.
class QARVELGUITOOLKIT_EXPORT CStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit CStackedWidget(QWidget* parent = nullptr);
    ~CStackedWidget() override;
};

} // namespace QarvelGUIToolKit
