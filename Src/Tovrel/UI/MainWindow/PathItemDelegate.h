#pragma once
// Cells that hold file paths: a path wider than its cell loses letters from the middle of its
// folders, so that the file's name stays in sight (the files of one run differ only there).
// The cell keeps the whole path; only what is drawn is shortened.

#include <QStyledItemDelegate>

namespace Tovrel {

class CPathItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CPathItemDelegate(QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace Tovrel
