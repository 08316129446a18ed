/*
 * Both constructors give the table the toolkit's scroll bars, header views and text-fitting item
 * delegate, all parented to the table.
 */
#include "TableWidget.h"

#include "FitTextItemDelegate.h"
#include "ScrollBar.h"
#include "toolkit/Input/HeaderView.h"

namespace QarvelGUIToolKit {

CTableWidget::CTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    InstallToolkitParts();
}

CTableWidget::CTableWidget(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    InstallToolkitParts();
}

CTableWidget::~CTableWidget() = default;

// This runs after the base constructor, so these parts replace the bars, headers and delegate that
// Qt installed by default.
void CTableWidget::InstallToolkitParts()
{
    setVerticalScrollBar(new CVerScrollBar(this));
    setHorizontalScrollBar(new CHorScrollBar(this));
    setHorizontalHeader(new CHeaderView(Qt::Horizontal, this));
    setVerticalHeader(new CHeaderView(Qt::Vertical, this));
    setItemDelegate(new CFitTextItemDelegate(this));
}

} // namespace QarvelGUIToolKit
