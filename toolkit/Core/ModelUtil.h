#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QModelIndex>
#include <QVariant>

class QAbstractItemModel;
class QStandardItemModel;

namespace QarvelGUIToolKit {

// Copies the rows under sourceParent, with their subtrees, under targetParent: at `row`
// and on (clamped to the row count), or appended when row is the all-ones value.
QARVELGUITOOLKIT_EXPORT void CopyModelData(QStandardItemModel* source, const QModelIndex& sourceParent,
                                           QStandardItemModel* target, const QModelIndex& targetParent,
                                           unsigned int row = static_cast<unsigned int>(-1));
// Checked rows (partly checked counts) in the tree, descending only into checked rows.
// role -1 with an invalid value counts every checked row; another role counts the checked
// rows whose data for it equals value.
QARVELGUITOOLKIT_EXPORT int GetCheckCount(QAbstractItemModel* model, const QModelIndex& parent,
                                          int role = -1, const QVariant& value = QVariant());
QARVELGUITOOLKIT_EXPORT bool SortIndexByRow(const QModelIndex& a, const QModelIndex& b);

} // namespace QarvelGUIToolKit
