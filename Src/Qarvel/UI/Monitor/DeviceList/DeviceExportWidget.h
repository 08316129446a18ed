#pragma once
// The "List Export" dialog: the current map's robots of one chosen device state, kept
// current while open, written to a spreadsheet file under a name the operator picks.
// Created once by the Monitor panel and opened with ShowExportDialog. GUI thread only.

#include "Monitor/DeviceList/DeviceListSources.h"

#include "toolkit/Dialog/BaseDialog.h"

#include <QStringList>
#include <QStyledItemDelegate>

#include <map>

class QGridLayout;
class QHBoxLayout;
class QTableWidgetItem;
struct RobotInfo;

namespace QarvelGUIToolKit {
class CComboBox;
class CLabel;
class CPushButton;
class CTableWidget;
}

namespace Qarvel {

// Draws each cell 10 pixels in from its left edge.
class CExportItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class CDeviceExportWidget : public QarvelGUIToolKit::CBaseDialog
{
    Q_OBJECT
public:
    explicit CDeviceExportWidget(QWidget* parent = nullptr);
    CDeviceExportWidget(QWidget* parent, CDeviceListSources sources);
    ~CDeviceExportWidget() override;

    // Fills the table with the chosen state's robots and runs the dialog modally.
    int ShowExportDialog();
    // The same filling without running the dialog (the panel shows it its own way).
    void FillTable();

    QarvelGUIToolKit::CTableWidget* Table() const { return m_pTableWidgetExport; }
    QarvelGUIToolKit::CComboBox* StatusBox() const { return m_pComBoxStatus; }
    QarvelGUIToolKit::CPushButton* ExportButton() const { return m_pBtnExport; }

public slots:
    void OnBtnClicked();
    void OnRobotInfo();
    void OnSectionClicked(int iColumn);
    void OnCurrentStatusChanged(int);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct RowEntry
    {
        QTableWidgetItem* pItem = nullptr;
        bool bStale = false;
    };

    void SetupUi();
    void Init();
    int CurrentState() const;
    void AppendRow(const RobotInfo& info, RowEntry& entry);
    void SetRowTexts(int row, const RobotInfo& info);

    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QarvelGUIToolKit::CLabel* m_pLableStatus = nullptr;
    QarvelGUIToolKit::CComboBox* m_pComBoxStatus = nullptr;
    QarvelGUIToolKit::CPushButton* m_pBtnExport = nullptr;
    QarvelGUIToolKit::CTableWidget* m_pTableWidgetExport = nullptr;

    CDeviceListSources m_sources;
    QStringList m_listLabels;
    int m_iSortColumn = 0;
    std::map<int, RowEntry> m_mapRows;
};

} // namespace Qarvel
