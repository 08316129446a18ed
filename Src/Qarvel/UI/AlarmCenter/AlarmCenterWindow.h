#pragma once
// The "Alarm Center" dialog: every alarm the alarm manager signals, newest on top, at most
// 1000 rows, one row per alarm key, with filters by map, alarm type, level, main type, sub
// type and status, a tip button on device alarms that have a tip, and row selection that
// selects the alarm's robot on the map. It talks to no server: confirming applies the
// filter, clearing empties the local table.
//
// Incoming rows and a confirm use one filter rule, by type keys, so that a row never shows
// or hides differently depending on when it arrived.

#include "AlarmManager/AlarmManager.h"

#include "toolkit/Dialog/BaseDialog.h"

#include <QMap>
#include <QString>

#include <string>

class QLabel;
class QModelIndex;
class QPushButton;
class QTableWidgetItem;
class QWidget;

namespace QarvelGUIToolKit {
class CComboBox;
class CTableWidget;
} // namespace QarvelGUIToolKit

namespace Qarvel {

class CAlarmCenterWindow : public QarvelGUIToolKit::CBaseDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxRows = 1000;
    enum EColumn
    {
        ColKey = 0, ColMap, ColLevel, ColType, ColStatus, ColStart, ColEnd, ColSource, ColMainType,
        ColSubType, ColDescription, ColTips, ColCount
    };

    explicit CAlarmCenterWindow(QWidget* parent = nullptr);
    ~CAlarmCenterWindow() override;

    // Rows (shown or hidden) of this map whose alarm is ongoing and serious.
    int GetSeriousAlarmCount(const QString& strMapName) const;

    QarvelGUIToolKit::CTableWidget* Table() const { return m_pTableWidget; }

signals:
    void SignalAlarmChangeMap(const std::string& strMapCode);
    void SignalCurrentRobotId(int iRobotId);
    void SignalClearAlarm();

public slots:
    void OnBtnTip();
    void OnPackUp();
    void OnMoreFilterCondition();
    void OnAlarmInfo(const AlarmInfo& struAlarmInfo);
    void OnRowDoubleClicked(const QModelIndex& index);
    void OnSelectedItem(QTableWidgetItem* item);
    void OnReset();
    void OnConfirm();
    void OnClear();
    void OnAlarmTypeFilter(int index);
    void OnAlarmMainTypeFilter(int index);
    void OnSectionClicked(int logicalIndex);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm(QWidget* host);
    void InitUi();
    void ApplyFilter();
    void SetRowStyle(int row, int level);
    void ShowMoreFilter(bool more);
    void SetCurrentMap(const QString& strMapName);
    bool RowPasses(int row) const;
    void FillRow(int row, const AlarmInfo& info);

    QString m_strMapFilter;
    int m_iTypeFilter = 0;
    int m_iMainTypeFilter = 0;
    int m_iSubTypeFilter = 0;
    int m_iLevelFilter = 0;
    int m_iStatusFilter = 0;

    QWidget* m_pWidgetCentral = nullptr;
    QWidget* m_pWidgetContition = nullptr;
    QWidget* m_pWidgetMain = nullptr;
    QWidget* m_pWidgetMore = nullptr;
    QLabel* m_pLabelMap = nullptr;
    QLabel* m_pLabelType = nullptr;
    QLabel* m_pLabelLevel = nullptr;
    QLabel* m_pLabelMainType = nullptr;
    QLabel* m_pLabelSubType = nullptr;
    QLabel* m_pLabelStatus = nullptr;
    QarvelGUIToolKit::CComboBox* m_pComboBoxMap = nullptr;
    QarvelGUIToolKit::CComboBox* m_pComboBoxType = nullptr;
    QarvelGUIToolKit::CComboBox* m_pComboBoxLevel = nullptr;
    QarvelGUIToolKit::CComboBox* m_pComboBoxMainType = nullptr;
    QarvelGUIToolKit::CComboBox* m_pComboBoxSubType = nullptr;
    QarvelGUIToolKit::CComboBox* m_pComboBoxStatus = nullptr;
    QPushButton* m_pBtnMoreFilterCondition = nullptr;
    QPushButton* m_pBtnPackUp = nullptr;
    QPushButton* m_pBtnConfirm = nullptr;
    QPushButton* m_pBtnReset = nullptr;
    QPushButton* m_pBtnClear = nullptr;
    QarvelGUIToolKit::CTableWidget* m_pTableWidget = nullptr;

    QMap<QString, QTableWidgetItem*> m_mapAlarmItem;
};

} // namespace Qarvel
