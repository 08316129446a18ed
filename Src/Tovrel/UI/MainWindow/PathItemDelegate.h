#pragma once
// Cells that hold file paths: a path wider than its cell (or than the part of it the list
// shows) loses letters from the middle of its folders only, so that the file's name (the
// map's and the time) stays whole and in sight (the files of one run differ only there). The
// cell keeps the whole path; only what is drawn is shortened, and the style is told not to
// shorten it again.

#include <QStyledItemDelegate>

class QTableView;

namespace Tovrel {

class CPathItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CPathItemDelegate(QObject* parent = nullptr);

    // Keeps the view's column at least as wide as each row's name behind an elided folder
    // needs, as its rows change: a name wider than the list makes the list scroll sideways
    // rather than lose letters.
    void KeepNamesWhole(QTableView* view, int column);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // The least width of a cell that shows the row's name whole.
    int LeastWidth(const QTableView& view, const QModelIndex& index) const;
};

} // namespace Tovrel
