#pragma once
// The "Workbench Details" dialog: one workbench or key point of the current map with its
// name and coordinates, and what is at that point: the tasks whose start or stop cell it
// is, or, where the robots' own tasks name their targets, the robots heading there with
// their tasks. One instance, owned by the details-dialog manager; it follows the task or
// robot refresh while shown. GUI thread only.

#include "Monitor/WorkbenchList/WorkbenchSources.h"

#include "toolkit/Window/Dialog.h"

class QGridLayout;
class QVBoxLayout;

namespace QarvelGUIToolKit {
class CTableWidget;
}

namespace Qarvel {

class CDetailsWidget;

class CWorkbenchDetailsWidget : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT
public:
    // The coordinates are not used: the point arrives with SetPosition.
    CWorkbenchDetailsWidget(int iX, int iY, QWidget* parent = nullptr);
    CWorkbenchDetailsWidget(int iX, int iY, QWidget* parent, CWorkbenchSources sources);
    ~CWorkbenchDetailsWidget() override;

    // Makes the details-dialog manager create this dialog for workbenches and key points.
    static void Register();

    void SetPosition(int iX, int iY);
    // 3 workbench, 4 key point; names the point and refreshes the table.
    void SetPointType(int iType);

    int GetX() const { return m_iX; }
    int GetY() const { return m_iY; }
    int GetPointType() const { return m_iPointType; }
    QarvelGUIToolKit::CTableWidget* Table() const { return m_pTableWidget; }
    CDetailsWidget* TitleWidget() const { return m_pWidgetTitle; }

public slots:
    void OnTaskInfo();
    void OnRobotInfo();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupUi();
    void InitColumns(bool bBoxNo);
    void FormatRow(int iRow);
    void InitWindow();
    void InitObjectIcon();
    int PlatformType() const;
    int FindRow(const QString& key) const;
    void SetCellText(int row, int column, const QString& text);

    CWorkbenchSources m_sources;
    QGridLayout* gridLayout = nullptr;
    QWidget* m_pWidgetCentral = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    CDetailsWidget* m_pWidgetTitle = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QarvelGUIToolKit::CTableWidget* m_pTableWidget = nullptr;

    int m_iX = -1;
    int m_iY = -1;
    int m_iPointType = 3;
};

} // namespace Qarvel
