/*
 * Lays items out in wrapping rows. Items are kept in a list that the layout owns; doLayout walks
 * them once, either placing each (from setGeometry) or only measuring the height a width needs
 * (from heightForWidth). Spacing comes from the constructor arguments when non-negative, otherwise
 * from the parent's style or the parent layout's spacing.
 */
#include "FlowLayout.h"

#include <QWidget>

namespace QarvelGUIToolKit {

CFlowLayout::CFlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

CFlowLayout::CFlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

CFlowLayout::~CFlowLayout()
{
    // takeAt returns nullptr once the list is empty, which ends the loop; each item is deleted
    // because the layout owns it.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void CFlowLayout::addItem(QLayoutItem* item)
{
    m_itemList.append(item);
}

int CFlowLayout::horizontalSpacing() const
{
    if (m_hSpace >= 0)
        return m_hSpace;
    return smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int CFlowLayout::verticalSpacing() const
{
    if (m_vSpace >= 0)
        return m_vSpace;
    return smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int CFlowLayout::count() const
{
    return m_itemList.size();
}

QLayoutItem* CFlowLayout::itemAt(int index) const
{
    return m_itemList.value(index);
}

QLayoutItem* CFlowLayout::takeAt(int index)
{
    if (index >= 0 && index < m_itemList.size())
        return m_itemList.takeAt(index);
    return nullptr;
}

Qt::Orientations CFlowLayout::expandingDirections() const
{
    // No direction: the layout never asks for more than its size hint.
    return {};
}

bool CFlowLayout::hasHeightForWidth() const
{
    return true;
}

int CFlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

void CFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize CFlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize CFlowLayout::minimumSize() const
{
    QSize size;
    // The largest minimum over all items, plus twice the left and top margins.
    for (const QLayoutItem* item : m_itemList)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    size += QSize(2 * margins.left(), 2 * margins.top());
    return size;
}

int CFlowLayout::doLayout(const QRect& rect, bool testOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(+left, +top, -right, -bottom);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;

    for (QLayoutItem* item : m_itemList) {
        const QWidget* widget = item->widget();
        // A widgetless item (a spacer) has no style to ask for an automatic gap: it gets 0.
        int spaceX = horizontalSpacing();
        if (spaceX == -1)
            spaceX = widget ? widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal) : 0;
        int spaceY = verticalSpacing();
        if (spaceY == -1)
            spaceY = widget ? widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical) : 0;

        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // The lineHeight test keeps the first item of a row on that row even when it alone is too
        // wide. Example: content 100 wide from x 0, items 40 wide, gap 10: items start at 0 and
        // 50, and the third would end at 140, so it wraps.
        if (x + hint.width() > effective.right() && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Height relative to rect: with rect at y 0, top margin 5, two rows of 20, gap 6 and bottom
    // margin 5 give 5+20+6+20+5 = 56.
    return y + lineHeight - rect.y() + bottom;
}

int CFlowLayout::smartSpacing(QStyle::PixelMetric pm) const
{
    QObject* parentObject = parent();
    // A layout not yet given a parent reports -1, which doLayout then resolves per widget.
    if (!parentObject)
        return -1;
    if (parentObject->isWidgetType()) {
        auto* parentWidget = static_cast<QWidget*>(parentObject);
        return parentWidget->style()->pixelMetric(pm, nullptr, parentWidget);
    }
    return static_cast<QLayout*>(parentObject)->spacing();
}

} // namespace QarvelGUIToolKit
