/*
 * Helpers for Qt item models: a recursive copy of rows between standard item models, a count of
 * checked rows, and a row comparator for sorting indexes.
 */
#include "ModelUtil.h"

#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>

namespace QarvelGUIToolKit {

void CopyModelData(QStandardItemModel* source, const QModelIndex& sourceParent,
                   QStandardItemModel* target, const QModelIndex& targetParent, unsigned int row)
{
    if (!source || !target)
        return;
    // The all-ones value means append. The recursion always passes it, so children go after any
    // rows already under the new parent.
    const unsigned int append = static_cast<unsigned int>(-1);
    const int rows = source->rowCount(sourceParent);
    const int columns = source->columnCount(sourceParent);
    for (int i = 0; i < rows; ++i) {
        QList<QStandardItem*> clones;
        for (int column = 0; column < columns; ++column) {
            QStandardItem* item = source->itemFromIndex(source->index(i, column, sourceParent));
            if (item)
                clones << item->clone();
        }

        int insertAt = target->rowCount(targetParent);
        if (row != append) {
            // Clamps and then advances, so rows keep their order. Copying two rows at 1 into three
            // rows puts them at 1 and 2; a row of 10 there appends.
            insertAt = static_cast<int>(qMin<unsigned int>(row, static_cast<unsigned int>(insertAt)));
            ++row;
        }
        if (QStandardItem* parentItem = target->itemFromIndex(targetParent))
            parentItem->insertRow(insertAt, clones);
        else
            target->insertRow(insertAt, clones);

        // clone() does not copy children, so the subtree is copied by recursing from the new row's
        // first column.
        CopyModelData(source, source->index(i, 0, sourceParent),
                      target, target->index(insertAt, 0, targetParent), append);
    }
}

int GetCheckCount(QAbstractItemModel* model, const QModelIndex& parent, int role, const QVariant& value)
{
    if (!model)
        return 0;
    int count = 0;
    const int rows = model->rowCount(parent);
    for (int i = 0; i < rows; ++i) {
        const QModelIndex index = model->index(i, 0, parent);
        // Through toBool, Unchecked (0) is false, while PartiallyChecked and Checked are true.
        if (!index.data(Qt::CheckStateRole).toBool())
            continue;
        if (role == -1) {
            if (!value.isValid())
                ++count;
        } else {
            const QVariant data = index.data(role);
            if (data.isValid() && data == value)
                ++count;
        }
        if (model->hasChildren(index))
            count += GetCheckCount(model, index, role, value);
    }
    return count;
}

bool SortIndexByRow(const QModelIndex& a, const QModelIndex& b)
{
    // Compares only row numbers; parents and columns are ignored.
    return a.row() < b.row();
}

} // namespace QarvelGUIToolKit
