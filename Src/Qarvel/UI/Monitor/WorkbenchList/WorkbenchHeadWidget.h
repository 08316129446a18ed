#pragma once
// The point selector that heads the workbench and key point lists: a strip of up to three
// entries showing a window of the points around the selected one, and a drop-down button
// that opens a popup with every point. Whenever a point is selected, by the user or by the
// owner, the head emits SignalWorkbench with the point's cell and whether the user picked
// it. The owner hands the points in; the head never asks for them. GUI thread only.

#include <QString>
#include <QWidget>

#include <vector>

class QGridLayout;
class QHBoxLayout;
class QToolButton;

namespace Qarvel {

class CIconWidget;
class CWorkbenchWidget;

// One selectable point. iIndex must be the point's position in the list handed to
// CWorkbenchHeadWidget::SetPoints: entries report it and selection takes it as a position.
struct WorkbenchPoint
{
    int iX = -1;
    int iY = -1;
    int iIndex = 0;
    QString strName;
};

class CWorkbenchHeadWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWorkbenchHeadWidget(QWidget* parent = nullptr);
    ~CWorkbenchHeadWidget() override;

    // Replaces the points; with at least one point the first is selected without a click.
    void SetPoints(const std::vector<WorkbenchPoint>& points);
    // Selects the first point at exactly (iX, iY); false, and nothing changes, without one.
    bool SelectPoint(int iX, int iY, bool bClicked);
    // Selects the point at that position; a position outside the list changes nothing.
    void SetCurrentIndex(int iIndex, bool bClicked);
    void SetDropDownVisible(bool bVisible);

    const std::vector<WorkbenchPoint>& GetPoints() const { return m_vecPoints; }
    int GetCurrentIndex() const { return m_iCurrentIndex; }
    CWorkbenchWidget* GetPopup() const { return m_pWorkbenchWidget; }

signals:
    void SignalWorkbench(int iX, int iY, bool bClicked);
    void SignalIndex(int iIndex);

public slots:
    void OnBtnClicked(int iIndex);
    void OnBtnDropDownClicked();
    void OnSelecledClicked(int iIndex);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetupUi();
    void UpdateLabels(int iIndex);
    void HighlightLabel(int iPos);
    CIconWidget* Entry(int iPos) const;

    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    CIconWidget* m_pWidgetLeft = nullptr;
    CIconWidget* m_pWidgetMiddle = nullptr;
    CIconWidget* m_pWidgetRight = nullptr;
    QToolButton* m_pBtnDropDown = nullptr;

    CWorkbenchWidget* m_pWorkbenchWidget = nullptr;
    std::vector<WorkbenchPoint> m_vecPoints;
    int m_iCurrentIndex = -1;
    QString m_strNormalStyle;
    QString m_strSelectedStyle;
};

} // namespace Qarvel
