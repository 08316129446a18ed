/*
 * Builds the status filter bar as one grid row of CIconWidget items, kept in order in m_listItems,
 * with m_pCurrentItem marking the one drawn in the bold selected style. Items are appended by
 * InitItems, and the first one appended becomes current. The owner changes the selection through
 * OnSetCurrentSelected, which emits nothing. A click reaches OnSelectClicked, which emits
 * SignalClicked with the new position. Both restyle the old and new current items and clear the
 * selected flag and line of every other item, and positions are found by walking the list.
 */
#include "Monitor/MonitorCommon/HeadWidget.h"

#include "Common/IconWidget.h"

#include <QGridLayout>

namespace Qarvel {

CHeadWidget::CHeadWidget(QWidget* parent)
    : QWidget(parent),
      m_strNormalStyle("font:Normal 14px Microsoft YaHei; color: rgb(211,217,230);"),
      m_strSelectedStyle("font:Bold 16px Microsoft YaHei; color: rgb(242,242,242);")
{
    // Zero margins and a 5-pixel column gap, so the items' spacing comes only from the layout.
    m_pLayout = new QGridLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setHorizontalSpacing(5);
}

CHeadWidget::~CHeadWidget() = default;

void CHeadWidget::InitItems(int iCount)
{
    for (int i = 0; i < iCount; ++i)
        AddItem();
}

void CHeadWidget::AddItem()
{
    auto* item = new CIconWidget(this);
    // The bar's spacing keeps the captions apart; inner margins would cut six of them short.
    item->SetContentsMargins(0, 0, 0, 0);
    item->setStyleSheet(QString::fromStdString(m_strNormalStyle));
    connect(item, &CIconWidget::SignalMouseClicked, this, &CHeadWidget::OnSelectClicked);
    m_listItems.push_back(item);
    // An empty grid reports one column; the first item goes to column 0.
    const int column = m_listItems.size() == 1 ? 0 : m_pLayout->columnCount();
    m_pLayout->addWidget(item, 0, column);
    // Only the first item added becomes current, and it gets just the selected style here;
    // SetSelected and SetLineVisible are left untouched until a selection is made.
    if (!m_pCurrentItem) {
        m_pCurrentItem = item;
        item->setStyleSheet(QString::fromStdString(m_strSelectedStyle));
    }
}

CIconWidget* CHeadWidget::Item(int iIndex) const
{
    // Out-of-range indices give null, so every slot that looks an item up ignores them.
    if (iIndex < 0 || iIndex >= ItemCount())
        return nullptr;
    // std::list has no indexing, so the iterator is stepped iIndex times.
    auto it = m_listItems.begin();
    std::advance(it, iIndex);
    return *it;
}

void CHeadWidget::SetNames(const QStringList& names)
{
    int i = 0;
    for (CIconWidget* item : m_listItems) {
        if (i >= names.size())
            break;
        item->SetIconText(names[i]);
        ++i;
    }
}

void CHeadWidget::OnSetName(int iIndex, QString strName)
{
    if (CIconWidget* item = Item(iIndex))
        item->SetIconText(strName);
}

void CHeadWidget::OnSetValue(int iIndex, QString Value)
{
    if (CIconWidget* item = Item(iIndex))
        item->SetText(Value);
}

void CHeadWidget::OnSetCurrentSelected(int iIndex)
{
    // Unlike a click, this path emits no SignalClicked, and it reapplies the selection even when
    // iIndex is already current.
    CIconWidget* chosen = Item(iIndex);
    if (!chosen)
        return;
    chosen->SetSelected(true);
    chosen->SetLineVisible(true);
    if (m_pCurrentItem)
        m_pCurrentItem->setStyleSheet(QString::fromStdString(m_strNormalStyle));
    m_pCurrentItem = chosen;
    chosen->setStyleSheet(QString::fromStdString(m_strSelectedStyle));
    for (CIconWidget* item : m_listItems) {
        if (item == chosen)
            continue;
        item->SetSelected(false);
        item->SetLineVisible(false);
    }
}

void CHeadWidget::OnSelectClicked(int)
{
    auto* sender = qobject_cast<CIconWidget*>(QObject::sender());
    // A click on the current item emits nothing, so the owner sees a signal only when the
    // selection moves.
    if (!sender || sender == m_pCurrentItem)
        return;
    if (m_pCurrentItem)
        m_pCurrentItem->setStyleSheet(QString::fromStdString(m_strNormalStyle));
    m_pCurrentItem = sender;
    sender->SetSelected(true);
    sender->SetLineVisible(true);
    sender->setStyleSheet(QString::fromStdString(m_strSelectedStyle));
    // The new current item's position is found in the same pass that clears the others; with three
    // items and the second clicked, current ends as 1.
    int index = 0;
    int current = -1;
    for (CIconWidget* item : m_listItems) {
        if (item == m_pCurrentItem) {
            current = index;
        } else {
            item->SetSelected(false);
            item->SetLineVisible(false);
        }
        ++index;
    }
    emit SignalClicked(current);
}

int CHeadWidget::GetCurrentSelected() const
{
    int index = -1;
    for (CIconWidget* item : m_listItems) {
        ++index;
        if (item == m_pCurrentItem)
            return index;
    }
    return -1;
}

} // namespace Qarvel
