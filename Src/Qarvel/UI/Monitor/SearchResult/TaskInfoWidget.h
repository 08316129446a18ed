#pragma once
// The task card of the search result panel: one platform task's type, status, rack,
// positions, robot and number in a table, one command button (cancel the task, or re-send
// a task that waits to be re-sent), and, while selected, the map element at the task's stop
// cell. A left-button release inside its table, wherever it lands, asks the panel to select
// the card. GUI thread only.

#include "Controller/TaskControl/TaskControl.h"
#include "Monitor/SearchResult/SearchResultSources.h"

#include <QWidget>

namespace QarvelGUIToolKit {
class CBtn01;
class CTableWidget;
}

namespace Qarvel {

class CLabelCopyWidget;

class CTaskInfoWidget : public QWidget
{
    Q_OBJECT
public:
    CTaskInfoWidget(const TaskInfo& info, QWidget* parent = nullptr);
    CTaskInfoWidget(const TaskInfo& info, QWidget* parent, CSearchResultSources sources);
    ~CTaskInfoWidget() override;

    void SetTaskInfo(const TaskInfo& info);
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    QString GetSubTaskId() const { return m_info.strSubTaskId; }

signals:
    void SignalSelected(const QString& strParam);
    void SignalAssociatedInfo(int iType, const QString& strTmpTitle, int iX, int iY, const QString& strNo);

public slots:
    void OnBtnClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildForm();
    void SetCell(int row, int column, const QString& text);

    CSearchResultSources m_sources;
    bool m_bSelected = false;
    TaskInfo m_info;
    QarvelGUIToolKit::CTableWidget* m_pTableWidget = nullptr;
    QarvelGUIToolKit::CBtn01* m_pBtn = nullptr;
    CLabelCopyWidget* m_pCopyTaskNo = nullptr;
};

} // namespace Qarvel
