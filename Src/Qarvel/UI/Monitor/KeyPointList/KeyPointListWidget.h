#pragma once
// The Monitor tab's key point list where the robots' own tasks name their targets: the
// selector offers the cells the robots of the current map are heading to (or a cell
// clicked on the map), and the rows are the robots whose task targets the chosen cell,
// each unfolding the task card of its task. A double click on the map after a picked key
// point opens the point's details dialog. GUI thread only.

#include "Monitor/MonitorCommon/AbstractList.h"
#include "Monitor/MonitorCommon/KeyedRows.h"
#include "Monitor/WorkbenchList/WorkbenchSources.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>

struct RobotInfo;
class QTableWidgetItem;

namespace Qarvel {

class CCommonListWidget;
class CWorkbenchHeadWidget;
struct WorkbenchPoint;

class CKeyPointListWidget : public QWidget, public CAbstractList
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;

    explicit CKeyPointListWidget(QWidget* parent = nullptr);
    CKeyPointListWidget(QWidget* parent, CWorkbenchSources sources);
    ~CKeyPointListWidget() override;

    enumMonitorType GetListType() const override { return KeyPoint; }
    QString GetListTitle() const override;
    QWidget* GetListWidget() override { return this; }
    QWidget* GetHeadWidget() override;

    CCommonListWidget* Table() const { return m_pListWidget; }
    CWorkbenchHeadWidget* HeadWidget() const { return m_pHeadWidget; }
    int ChosenX() const { return m_iX; }
    int ChosenY() const { return m_iY; }
    bool PointClicked() const { return m_bPointClicked; }
    int UnfoldRobot() const { return m_rows.CardKey(); }
    QWidget* UnfoldWidget() const { return m_rows.CardWidget(); }

public slots:
    void OnKeyPoint(int iX, int iY, bool bClicked);
    void OnRobotInfo();
    void OnMapChanged(const std::string& strMapCode);
    void OnSelectedItem(QTableWidgetItem* item);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnSectionClicked(int logicalIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void InitHeadAndColumns();
    void RebuildRows();
    void AppendRow(const RobotInfo& robot);
    void SetRowTexts(int row, const RobotInfo& robot);
    void ToggleUnfold(QTableWidgetItem* item);
    int RobotIdOfRow(int row) const;

    CWorkbenchSources m_sources;
    CCommonListWidget* m_pListWidget = nullptr;
    CWorkbenchHeadWidget* m_pHeadWidget = nullptr;
    QStringList m_listColumnNames;
    int m_iX = -1;
    int m_iY = -1;
    bool m_bPointClicked = false;
    QFont m_fontNumber;
    // Rows by robot id; no card is keyed -1.
    CKeyedRows<int> m_rows{-1};
};

} // namespace Qarvel
