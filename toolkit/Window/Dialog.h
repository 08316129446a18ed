#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QDialog>

namespace QarvelGUIToolKit {

// The toolkit's QDialog under its own class name, for the skin's class selectors.
class QARVELGUITOOLKIT_EXPORT CDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CDialog() override;
};

} // namespace QarvelGUIToolKit
