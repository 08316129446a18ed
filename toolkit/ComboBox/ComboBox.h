#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QComboBox>

namespace QarvelGUIToolKit {

// A style-sheet kind of combo box that can add an item with its tool tip.
class QARVELGUITOOLKIT_EXPORT CComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBox(QWidget* parent = nullptr);
    ~CComboBox() override;

    // Appends an item with the text and user data; the list shows the tip on the item.
    void AddItem(const QString& text, const QString& toolTip, const QVariant& userData = QVariant());
};

} // namespace QarvelGUIToolKit
