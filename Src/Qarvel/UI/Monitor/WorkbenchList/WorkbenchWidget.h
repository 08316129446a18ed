#pragma once
// The popup of the point selector: every point as one label, in rows that wrap, the
// selected one marked; and one such label. The skin styles them by object name and by the
// dynamic properties "selected" and "bHover". GUI thread only.

#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace QarvelGUIToolKit {
class CFlowLayout;
class CLabel;
}

namespace Qarvel {

class CWorkbenchLabel : public QWidget
{
    Q_OBJECT
public:
    CWorkbenchLabel(int iIndex, const QString& name, const QString& coordinates, QWidget* parent = nullptr);
    ~CWorkbenchLabel() override;

    void SetHover(bool bHover);
    int GetIndex() const { return m_iIndex; }
    QSize sizeHint() const override;

signals:
    void SignalBtnClicked(int iIndex);

public slots:
    void OnBtnClicked();
    void OnSetSelected(int i);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Repolish();

    QarvelGUIToolKit::CLabel* m_pLabelLeft = nullptr;
    QarvelGUIToolKit::CLabel* m_pLabelRight = nullptr;
    int m_iIndex = 0;
    QHBoxLayout* m_pLayout = nullptr;
};

class CWorkbenchWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 315;

    CWorkbenchWidget(const std::vector<WorkbenchPoint>& points, QWidget* parent = nullptr);
    ~CWorkbenchWidget() override;

    // Fixes the height to what the labels need at the popup's width.
    void AdjustHeight();

signals:
    void SignalBtnClicked(int iIndex);
    void SignalSelected(int iIndex);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QarvelGUIToolKit::CFlowLayout* m_pFlowLayout = nullptr;
};

} // namespace Qarvel
