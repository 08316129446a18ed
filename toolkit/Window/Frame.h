#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QFrame>

namespace QarvelGUIToolKit {

// The toolkit's QFrame under its own class name, for the skin's class selectors.
class QARVELGUITOOLKIT_EXPORT CFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CFrame() override;
};

} // namespace QarvelGUIToolKit
