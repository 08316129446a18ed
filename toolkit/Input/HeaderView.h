#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QHeaderView>

namespace QarvelGUIToolKit {

// The header of the toolkit's table; a style-sheet kind of QHeaderView.
class QARVELGUITOOLKIT_EXPORT CHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit CHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CHeaderView() override;
};

} // namespace QarvelGUIToolKit
