#pragma once
// The charging pile list of the Monitor tab: the piles of the current map filtered by
// state, refreshed in place from the element controller while shown, counted per state
// into the filter bar, tied to pile clicks on the map, with a card below a clicked row and
// the command that takes a pile out of service or puts it back. GUI thread only.

#include "Monitor/MonitorCommon/AbstractList.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <string>

struct ChargingPileInfo;
class QTableWidgetItem;

namespace Qarvel {

class CCommonListWidget;
class CHeadWidget;
class CChargingPileUnfoldWidget;

class CChargingPileListWidget : public QWidget, public CAbstractList
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kCardRowHeight = 128;
    enum Column
    {
        ColumnName = 0,
        ColumnNumber,
        ColumnRobot,
        ColumnStatus,
        ColumnOperation,
        ColumnCount
    };

    explicit CChargingPileListWidget(QWidget* parent = nullptr);
    ~CChargingPileListWidget() override;

    enumMonitorType GetListType() const override { return ChargingPile; }
    QString GetListTitle() const override;
    QWidget* GetListWidget() override { return this; }
    QWidget* GetHeadWidget() override;

    CCommonListWidget* Table() const { return m_pListWidget; }
    int CurrentStatus() const { return m_iCurrentStatus; }
    QString UnfoldPile() const { return m_strUnfoldPile; }
    CChargingPileUnfoldWidget* UnfoldWidget() const { return m_pUnfoldWidget; }
    QString SelectedPile() const { return m_strSelectedPile; }
    // The row of a pile on display, -1 when it has none.
    int RowOf(const QString& strName) const;

public slots:
    void OnChargingPileInfo();
    void OnChargingPileStatus(int index);
    void OnMapChanged(const std::string& strMapCode);
    void OnSelectedItem(QTableWidgetItem* item);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnSectionClicked(int logicalIndex);
    void OnBtnOperate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct PileRow
    {
        QTableWidgetItem* pItem = nullptr;   // the row's name item; follows the row when it moves
        bool bStale = false;
    };

    void InitHeadAndColumns();
    void RebuildRows();
    void AppendRow(const ChargingPileInfo& info);
    void UpdateRow(int row, const ChargingPileInfo& info);
    void SetStatusCell(QTableWidgetItem* item, const ChargingPileInfo& info) const;
    QWidget* MakeOperationCell(const ChargingPileInfo& info);
    void SetOperationButton(QWidget* holder, const ChargingPileInfo& info);
    QTableWidgetItem* FindRowItem(const QString& strName) const;
    void ToggleUnfold(QTableWidgetItem* item);
    void OpenCard(const QString& strName);
    void CloseCard();
    // Removes the card row below the pile's row, when there is one.
    void RemoveCardRow(const QString& strName);
    void ForgetCard();
    void UpdateHeadCounts();

    CCommonListWidget* m_pListWidget = nullptr;
    CHeadWidget* m_pHeadWidget = nullptr;
    QStringList m_listStatusNames;
    QStringList m_listColumnNames;
    QString m_strSelectedPile;
    int m_iCurrentStatus = 1;
    CChargingPileUnfoldWidget* m_pUnfoldWidget = nullptr;
    QString m_strUnfoldPile;
    QFont m_fontNumber;
    std::map<QString, PileRow> m_mapPileRows;
    QPixmap m_pixBattery;
};

} // namespace Qarvel
