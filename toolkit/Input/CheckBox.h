#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QCheckBox>

namespace QarvelGUIToolKit {

// A style-sheet kind of check box (indicator pictures from the skin).
class QARVELGUITOOLKIT_EXPORT CCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CCheckBox(const QString& text, QWidget* parent = nullptr);
    explicit CCheckBox(QWidget* parent = nullptr);
    ~CCheckBox() override;
};

} // namespace QarvelGUIToolKit
