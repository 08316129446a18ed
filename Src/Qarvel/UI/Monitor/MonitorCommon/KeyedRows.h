#pragma once
// The rows of a Monitor list keyed by what they show (a task id, a robot id) and the one
// card that can stand unfolded under a row. A row's first-column item is its handle: the
// item follows the row through inserts, removals and sorting. A refresh marks the rows it
// lists as seen; the sweep after it removes the rows that no refresh has seen since the
// sweep before, with the card under a removed row. The card always stands in the row
// right below its row, in column 0. GUI thread only.

#include <QString>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QWidget>

#include <map>

namespace Qarvel {

// Keys that name no row: no robot id, no task id.
inline bool IsNoRowKey(int iId)
{
    return iId <= 0;
}

inline bool IsNoRowKey(const QString& strId)
{
    return strId.isEmpty();
}

template <typename Key, typename Card = QWidget>
class CKeyedRows
{
public:
    struct Row
    {
        QTableWidgetItem* pItem = nullptr;
        bool bStale = false;
    };

    // noCard is the card key while no card is open.
    explicit CKeyedRows(Key noCard = Key()) : m_noCard(noCard), m_cardKey(noCard) {}

    std::map<Key, Row>& Rows() { return m_rows; }
    Row& Entry(const Key& key) { return m_rows[key]; }
    void Clear() { m_rows.clear(); }

    QTableWidgetItem* Find(const Key& key) const
    {
        if (IsNoRowKey(key))
            return nullptr;
        auto it = m_rows.find(key);
        return it == m_rows.end() ? nullptr : it->second.pItem;
    }

    // The first row, in key order, whose cell in column shows the number value; null
    // when none does.
    typename std::map<Key, Row>::value_type* FindByNumber(QTableWidget* table, int column, long long value)
    {
        for (auto& entry : m_rows) {
            QTableWidgetItem* item = entry.second.pItem;
            if (!item)
                continue;
            QTableWidgetItem* cell = table->item(item->row(), column);
            bool ok = false;
            if (cell && cell->text().toInt(&ok) == value && ok)
                return &entry;
        }
        return nullptr;
    }

    // A robot picked on the map: selects the first row whose cell in column shows its id and
    // unfolds that row's card unless it is open; with no such row, clears the selection and
    // folds the open card. toggle(item) unfolds or folds the card of item (null: the open one).
    template <typename Toggle>
    void FollowNumber(QTableWidget* table, int column, long long value, Toggle toggle)
    {
        if (value > 0) {
            if (auto* entry = FindByNumber(table, column, value)) {
                table->selectRow(entry->second.pItem->row());
                if (!IsCardOf(entry->first))
                    toggle(entry->second.pItem);
                return;
            }
        }
        table->setCurrentItem(nullptr);
        toggle(nullptr);
    }

    Card* CardWidget() const { return m_pCard; }
    const Key& CardKey() const { return m_cardKey; }
    bool IsCardOf(const Key& key) const { return m_pCard && key == m_cardKey; }

    void ForgetCard()
    {
        m_pCard = nullptr;
        m_cardKey = m_noCard;
    }

    // Removes the card's row from the table, when it stands where it belongs.
    void RemoveCardRow(QTableWidget* table)
    {
        if (!m_pCard)
            return;
        if (QTableWidgetItem* item = Find(m_cardKey)) {
            const int cardRow = item->row() + 1;
            if (cardRow < table->rowCount() && table->cellWidget(cardRow, 0) == m_pCard)
                table->removeRow(cardRow);
        }
    }

    // Closes the open card, if any; true when it was the card of the row keyed by key.
    bool CloseCard(QTableWidget* table, const Key& key)
    {
        if (!m_pCard)
            return false;
        const bool same = key == m_cardKey;
        RemoveCardRow(table);
        ForgetCard();
        return same;
    }

    // Puts card into a new spanning row under item's row.
    void OpenCard(QTableWidget* table, QTableWidgetItem* item, const Key& key, Card* card, int iHeight)
    {
        m_cardKey = key;
        m_pCard = card;
        const int cardRow = item->row() + 1;
        table->insertRow(cardRow);
        table->setSpan(cardRow, 0, 1, table->columnCount());
        table->setRowHeight(cardRow, iHeight);
        table->setCellWidget(cardRow, 0, card);
    }

    // Before a sort: the card goes, and the row that took its place gets a row's height.
    void CloseCardForSort(QTableWidget* table, int iRowHeight)
    {
        if (!m_pCard)
            return;
        QTableWidgetItem* item = Find(m_cardKey);
        const int cardRow = item ? item->row() + 1 : -1;
        RemoveCardRow(table);
        if (cardRow >= 0 && cardRow < table->rowCount())
            table->setRowHeight(cardRow, table->rowCount() > 0 ? table->rowHeight(0) : iRowHeight);
        ForgetCard();
    }

    // After a refresh that listed rows: drops the rows it did not list, and marks the
    // others for the next one.
    void SweepStale(QTableWidget* table)
    {
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (!it->second.bStale) {
                it->second.bStale = true;
                ++it;
                continue;
            }
            if (IsCardOf(it->first)) {
                RemoveCardRow(table);
                ForgetCard();
            }
            if (it->second.pItem)
                table->removeRow(it->second.pItem->row());
            it = m_rows.erase(it);
        }
    }

    // After a refresh that listed nothing.
    void DropAll(QTableWidget* table)
    {
        ForgetCard();
        table->setRowCount(0);
        m_rows.clear();
    }

private:
    Key m_noCard;
    std::map<Key, Row> m_rows;
    Card* m_pCard = nullptr;
    Key m_cardKey;
};

} // namespace Qarvel
