#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QMenu>

namespace QarvelGUIToolKit {

// A style-sheet kind of menu (items and separators from the skin).
class QARVELGUITOOLKIT_EXPORT CMenu : public QMenu
{
    Q_OBJECT
public:
    explicit CMenu(const QString& title, QWidget* parent = nullptr);
    explicit CMenu(QWidget* parent = nullptr);
    ~CMenu() override;
};

} // namespace QarvelGUIToolKit
