#pragma once
// The card the charging pile list opens in an extra row below a clicked pile: the pile's
// position and, for a pile with a robot at it, "Cancel Charger" (ends the robot's trip to
// the charger) and "Device Details"; for a pile without robot, "More Details" (the pile's
// own details dialog). The list feeds it at every refresh; the table deletes it with its
// row. GUI thread only.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Qarvel {

class CChargingPileUnfoldWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CChargingPileUnfoldWidget(const QString& strName, QWidget* parent = nullptr);
    ~CChargingPileUnfoldWidget() override;

    // A value below 1 means no robot is at the pile.
    void SetRobotId(int iRobotId);
    void SetCurrentPosition(int x, int y);

    QString GetPileName() const { return m_strPileName; }
    int GetRobotId() const { return m_iRobotId; }

public slots:
    void OnBtnClicked();

private:
    void SetupUi();
    void InitTexts();

    QLabel* m_pLabelCurrentPosition = nullptr;
    QLabel* m_pLabelCurrentPositionValue = nullptr;
    QPushButton* m_pBtnCancelCharger = nullptr;
    QPushButton* m_pBtnMoreDetails = nullptr;

    QString m_strPileName;
    int m_iRobotId = -1;
};

} // namespace Qarvel
