#pragma once
// The Monitor tab's list of the current map's platform tasks, filtered by task state
// through a status bar with counts. A click on a row unfolds the task card under it and
// selects the task's robot on the map; tasks waiting to be re-sent carry a "ReSend" button.
// While shown, the rows follow the task controller's refresh in place; a filter or map
// change rebuilds them. GUI thread only.

#include "Monitor/MonitorCommon/AbstractList.h"
#include "Monitor/MonitorCommon/KeyedRows.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <string>

class QGridLayout;
class QTableWidgetItem;
struct TaskInfo;

namespace Qarvel {

class CCommonListWidget;
class CHeadWidget;
class CTaskUnfoldWidget;

class CTaskListWidget : public QWidget, public CAbstractList
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;

    enum Column
    {
        ColIndex = 0,
        ColRackNo,
        ColDeviceNo,
        ColTaskType,
        ColTaskStatus,
        ColTaskNo,
        ColOperation,
        ColCount
    };

    explicit CTaskListWidget(QWidget* parent = nullptr);
    ~CTaskListWidget() override;

    enumMonitorType GetListType() const override { return Task; }
    QString GetListTitle() const override;
    QWidget* GetListWidget() override { return this; }
    QWidget* GetHeadWidget() override;

    CCommonListWidget* Table() const { return m_pListWidget; }
    int CurrentStatus() const { return m_iCurrentStatus; }
    QString UnfoldTask() const { return m_rows.CardKey(); }
    CTaskUnfoldWidget* UnfoldWidget() const { return m_rows.CardWidget(); }
    // The row of a sub task on display, -1 when it has none.
    int RowOf(const QString& strTaskId) const;

signals:
    void SignalRobtoInfo(int);

public slots:
    void OnTaskInfo();
    void OnTaskStatus(int index);
    void OnMapChanged(const std::string& strMapCode);
    void OnSelectedItem(QTableWidgetItem* item);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnSectionClicked(int logicalIndex);
    void OnBtnResend();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void InitHeadAndColumns(bool bBoxNo);
    void ApplyColumnVisibility();
    void RebuildRows();
    void AppendRow(const TaskInfo& task, bool bControlRight, bool bStale);
    void FillRow(int iRow, const TaskInfo& task);
    void ToggleUnfold(QTableWidgetItem* item);
    void UpdateCounts();

    CCommonListWidget* m_pListWidget = nullptr;
    CHeadWidget* m_pHeadWidget = nullptr;
    QStringList m_listStatusNames;
    QStringList m_listColumnNames;
    int m_iCurrentStatus = 0;
    QFont m_fontNumber;
    CKeyedRows<QString, CTaskUnfoldWidget> m_rows;   // by sub task id
    QGridLayout* m_pLayout = nullptr;
};

} // namespace Qarvel
