#pragma once
// What the robot card and the task card of the search result panel share: a four-column
// table of captions and values above a bar with one command button, the selected frame, and
// the selection on a left-button release inside the table, wherever it lands. Each card
// fills its own rows and gives the key the panel knows it by. GUI thread only.

#include "Monitor/SearchResult/SearchResultSources.h"

#include <QString>
#include <QWidget>

#include <initializer_list>

class QFont;

namespace QarvelGUIToolKit {
class CBtn01;
class CTableWidget;
}

namespace Qarvel {

class CLabelCopyWidget;

class CSearchResultCard : public QWidget
{
    Q_OBJECT
public:
    ~CSearchResultCard() override;

    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }

signals:
    void SignalSelected(const QString& strParam);
    void SignalAssociatedInfo(int iType, const QString& strTmpTitle, int iX, int iY, const QString& strNo);

protected:
    CSearchResultCard(QWidget* parent, CSearchResultSources sources);

    // The table and the command bar; from then on releases over the table select the card.
    void BuildCard();
    // A caption at (row, column) and "--" beside it.
    void AddPair(int row, int column, const QString& caption);
    // A caption in the first column and the label over the rest of the row.
    void AddCopyRow(int row, const QString& caption, CLabelCopyWidget* label);
    // Captions and values in their fonts and colours, the column widths, the labels in the
    // value font. Call once every row is in.
    void StyleCells(std::initializer_list<CLabelCopyWidget*> labels);
    void SetCell(int row, int column, const QString& text);
    // "--" for an empty value.
    static QString OrDash(const QString& text);
    // The key the card is selected by.
    virtual QString SelectionKey() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    CSearchResultSources m_sources;
    bool m_bSelected = false;
    QarvelGUIToolKit::CTableWidget* m_pTableWidget = nullptr;
    QarvelGUIToolKit::CBtn01* m_pBtn = nullptr;

private:
    void BuildForm();
    bool m_bWatching = false;
};

} // namespace Qarvel
