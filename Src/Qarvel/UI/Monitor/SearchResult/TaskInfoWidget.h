#pragma once
// The task card of the search result panel: one platform task's type, status, rack,
// positions, robot and number in a table, one command button (cancel the task, or re-send
// a task that waits to be re-sent), and, while selected, the map element at the task's stop
// cell. A left-button release inside its table, wherever it lands, asks the panel to select
// the card. GUI thread only.

#include "Controller/TaskControl/TaskControl.h"
#include "Monitor/SearchResult/SearchResultCard.h"

namespace Qarvel {

class CLabelCopyWidget;

class CTaskInfoWidget : public CSearchResultCard
{
    Q_OBJECT
public:
    CTaskInfoWidget(const TaskInfo& info, QWidget* parent = nullptr);
    CTaskInfoWidget(const TaskInfo& info, QWidget* parent, CSearchResultSources sources);
    ~CTaskInfoWidget() override;

    void SetTaskInfo(const TaskInfo& info);
    QString GetSubTaskId() const { return m_info.strSubTaskId; }

public slots:
    void OnBtnClicked();

protected:
    QString SelectionKey() const override;

private:
    TaskInfo m_info;
    CLabelCopyWidget* m_pCopyTaskNo = nullptr;
};

} // namespace Qarvel
