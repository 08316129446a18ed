#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QScrollBar>

namespace QarvelGUIToolKit {

// Scroll bars whose looks come from the skin by class selector.
class QARVELGUITOOLKIT_EXPORT CScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit CScrollBar(QWidget* parent = nullptr);
    CScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CScrollBar() override;
};

class QARVELGUITOOLKIT_EXPORT CHorScrollBar : public CScrollBar
{
    Q_OBJECT
public:
    explicit CHorScrollBar(QWidget* parent = nullptr);
};

// Vertical bar with a fixed width of 16 px.
class QARVELGUITOOLKIT_EXPORT CVerScrollBar : public CScrollBar
{
    Q_OBJECT
public:
    explicit CVerScrollBar(QWidget* parent = nullptr);
};

} // namespace QarvelGUIToolKit
