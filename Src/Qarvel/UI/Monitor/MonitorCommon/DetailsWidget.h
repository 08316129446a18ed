#pragma once
// The head of the object details dialogs (robot, charging pile, workbench and key point):
// a title row with the state ring, the title and a close button; the object and energy
// number blocks; a stop row hidden until a dialog asks for it. The embedding dialog fills
// it; dragging anywhere on it outside its buttons moves the dialog. GUI thread only.

#include <QPixmap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace QarvelGUIToolKit {
class CFancyTitle;
}

namespace Qarvel {

class CDashboardNumWidget;

class CDetailsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDetailsWidget(QWidget* parent = nullptr);
    ~CDetailsWidget() override;

    // 1 and 5 on line, 2 off-line, 3 abnormal, 4 in service; other values are stored and
    // change nothing on screen.
    void SetTitleState(int iState);
    int GetTitleState() const { return m_iTitleState; }
    QString GetStopBtnText() const;

signals:
    void SignalCloseClicked();
    void SignalStopClicked();

public slots:
    void OnSetStopBtnVisible(bool bShow = false);
    void OnSetStopBtnText(QString strText);
    void OnSetObject(QString strName, QString strValue);
    void OnSetObjectName(QString strName);
    void OnSetObjectValue(QString strValue);
    void OnSetObjectIcon(QPixmap pixmap);
    void OnSetEnergyVisible(bool bShow = true);
    void OnSetEnergy(QString strName, QString strValue);
    void OnSetEnergyIcon(QPixmap pixmap);
    void OnSetTitleIconVisible(bool bShow = true);
    void OnSetTitleName(QString strName);
    void OnSetTitleIcon(QPixmap pixmap);

private:
    void SetupUi();

    QGridLayout* gridLayout_2 = nullptr;
    QarvelGUIToolKit::CFancyTitle* widget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QToolButton* m_pBtnTitle = nullptr;
    QLabel* m_pLabel = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    CDashboardNumWidget* m_pWidgetObject = nullptr;
    CDashboardNumWidget* m_pWidgetEnergy = nullptr;
    QWidget* m_pWidgetStop = nullptr;
    QGridLayout* gridLayout = nullptr;
    QPushButton* m_pBtnStop = nullptr;
    int m_iTitleState = 1;
};

// The shadows of a robot's or a workbench's details dialog: under its title frame and under
// its central panel.
void CastDetailsShadows(QWidget* title, QWidget* central);

} // namespace Qarvel
