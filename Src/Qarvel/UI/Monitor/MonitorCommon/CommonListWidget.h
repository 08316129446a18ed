#pragma once
// The table every Monitor list shows its rows in: its own header, which can carry an
// export button inside one section, and its own delegate, which draws the thin separator
// under each row. The owner fills columns and rows and calls UpdateVisibleColumns after
// every change of the columns, so that header and delegate know where the visible
// columns begin and end. Rows built anew (another map, another filter) start at the first:
// once every row is gone the table is back at its top, while rows changed, added or
// removed in place keep the offset. No robot, task or map data live here.

#include "toolkit/Input/HeaderView.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QColor>
#include <QPen>
#include <QRect>
#include <QStyledItemDelegate>

class QTableWidget;

namespace Qarvel {

class CExportHeaderView : public QarvelGUIToolKit::CHeaderView
{
    Q_OBJECT
public:
    CExportHeaderView(int iExportSection, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CExportHeaderView() override;

    // -1 removes the button; the header is not repainted here.
    void SetExportSection(int iSection);
    int GetExportSection() const { return m_iExportSection; }
    void SetVisibleColumns(int iFirst, int iLast);
    int GetFirstSection() const { return m_iFirstSection; }
    int GetLastSection() const { return m_iLastSection; }
    bool IsHover() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }

    // The export button in header coordinates: 24 x 24, its right side 5 px left of the
    // export section's right end.
    QRect ExportButtonRect() const;

signals:
    void SignalBtnClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    bool CursorOnButton() const;
    void UpdateExportSection();

    int m_iExportSection = -1;
    bool m_bHover = false;
    bool m_bPressed = false;
    int m_iFirstSection = 0;
    int m_iLastSection = 0;
    QPen m_penSeparator;
    QPen m_penBottom;
};

class CCommonListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_PROPERTY(QColor m_gridColor READ GetGridColor WRITE SetGridColor)
public:
    explicit CCommonListItemDelegate(QObject* parent = nullptr);
    ~CCommonListItemDelegate() override;

    void SetVisibleColumns(int iFirst, int iLast);
    int GetFirstColumn() const { return m_iFirstColumn; }
    int GetLastColumn() const { return m_iLastColumn; }
    QColor GetGridColor() const { return m_gridColor; }
    // Stores the colour; the pens built at construction stay as they are.
    void SetGridColor(const QColor& color) { m_gridColor = color; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // A text a little wider than its cell gets a narrower font rather than an ellipsis.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QPen m_penGrid;
    QTableWidget* m_pTable = nullptr;
    QColor m_gridColor{221, 224, 232};
    QPen m_penEnd;
    QColor m_endColor{248, 249, 251};
    int m_iFirstColumn = 0;
    int m_iLastColumn = 0;
};

class CCommonListWidget : public QarvelGUIToolKit::CTableWidget
{
    Q_OBJECT
public:
    explicit CCommonListWidget(QWidget* parent = nullptr);
    ~CCommonListWidget() override;

    void UpdateVisibleColumns();
    int GetFirstColumn() const { return m_iFirstColumn; }
    int GetLastColumn() const { return m_iLastColumn; }

private:
    int m_iFirstColumn = 0;
    int m_iLastColumn = 0;
};

} // namespace Qarvel
