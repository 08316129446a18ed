#pragma once
// The Monitor tab's list of the tasks at one chosen point of the current map: a workbench
// chosen in the selector (list type 3), or a key point taken from the first task's stop
// cell and then from every click on a key point cell (list type 4). Rows follow the task
// controller while shown and unfold the task card; map clicks pick points and robots, and
// a double click after a picked point opens the point's details dialog. GUI thread only.

#include "Monitor/MonitorCommon/AbstractList.h"
#include "Monitor/MonitorCommon/KeyedRows.h"
#include "Monitor/WorkbenchList/WorkbenchSources.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>

struct TaskInfo;
class QTableWidgetItem;

namespace Qarvel {

class CCommonListWidget;
class CWorkbenchHeadWidget;
struct WorkbenchPoint;

class CWorkbenchListWidget : public QWidget, public CAbstractList
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;

    explicit CWorkbenchListWidget(QWidget* parent = nullptr);
    CWorkbenchListWidget(QWidget* parent, CWorkbenchSources sources);
    ~CWorkbenchListWidget() override;

    void SetListType(int type);

    enumMonitorType GetListType() const override { return static_cast<enumMonitorType>(m_iListType); }
    QString GetListTitle() const override;
    QWidget* GetListWidget() override { return this; }
    QWidget* GetHeadWidget() override;

    CCommonListWidget* Table() const { return m_pListWidget; }
    CWorkbenchHeadWidget* HeadWidget() const { return m_pHeadWidget; }
    int ChosenX() const { return m_iX; }
    int ChosenY() const { return m_iY; }
    bool PointClicked() const { return m_bPointClicked; }
    QString UnfoldTask() const { return m_rows.CardKey(); }
    QWidget* UnfoldWidget() const { return m_rows.CardWidget(); }

public slots:
    void OnTaskInfo();
    void OnWorkbench(int iX, int iY, bool bClicked);
    void OnMapChanged(const std::string& strMapCode);
    void OnSelectedItem(QTableWidgetItem* item);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnSectionClicked(int logicalIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void InitHeadAndColumns(bool bBoxNo);
    void RebuildRows();
    void AppendRow(const TaskInfo& task);
    void SetRowTexts(int row, const TaskInfo& task);
    void ToggleUnfold(QTableWidgetItem* item);
    void MarkChosenPoint(bool bCenter);

    CWorkbenchSources m_sources;
    CCommonListWidget* m_pListWidget = nullptr;
    int m_iListType = Workbench;
    CWorkbenchHeadWidget* m_pHeadWidget = nullptr;
    QStringList m_listColumnNames;
    int m_iX = -1;
    int m_iY = -1;
    bool m_bPointClicked = false;
    QFont m_fontNumber;
    CKeyedRows<QString> m_rows;   // by sub task id
};

} // namespace Qarvel
