#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QTableWidget>

namespace QarvelGUIToolKit {

// A table with the toolkit's scroll bars, header views and cells that fit their texts.
class QARVELGUITOOLKIT_EXPORT CTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit CTableWidget(QWidget* parent = nullptr);
    CTableWidget(int rows, int columns, QWidget* parent = nullptr);
    ~CTableWidget() override;

private:
    void InstallToolkitParts();
};

} // namespace QarvelGUIToolKit
