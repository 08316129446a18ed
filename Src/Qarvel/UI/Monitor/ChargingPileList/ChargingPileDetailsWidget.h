#pragma once
// The details dialog of one charging pile: its state as title and state ring, its picture,
// number and coordinate, and the one button that takes the pile out of service or puts it
// back. One instance for the whole run, created, refilled and placed by the details dialog
// manager; closing only hides it. While shown it follows the pile refresh. GUI thread only.

#include "toolkit/Window/Dialog.h"

#include <QString>

class QGridLayout;

namespace Qarvel {

class CDetailsWidget;
class CDetailsDialogMgr;

class CChargingPileDetailsWidget : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT
public:
    explicit CChargingPileDetailsWidget(const QString& strName, QWidget* parent = nullptr);
    ~CChargingPileDetailsWidget() override;

    // Shows another pile.
    void SetChargingPile(const QString& strName);

    QString GetPileName() const { return m_strPileName; }
    int GetX() const { return m_iX; }
    int GetY() const { return m_iY; }
    int GetRobotId() const { return m_iRobotId; }
    // False while the current map has no pile of the shown name: no command is offered then.
    bool IsPileKnown() const { return m_bPileKnown; }
    CDetailsWidget* Frame() const { return m_pWidgetTitle; }
    // The resource path of the object picture shown.
    QString ObjectPicture() const { return m_strObjectPicture; }

    // Plugs this dialog into the manager as its charging pile details dialog.
    static void Register(CDetailsDialogMgr* mgr);

public slots:
    void OnBtnStopClicked();
    void OnChargingPileInfo();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupUi();
    void SetCoordinate(int x, int y);
    void SetPileState(int iState, bool bEnabled);
    void SetObjectPicture(const char* name);

    QGridLayout* gridLayout = nullptr;
    CDetailsWidget* m_pWidgetTitle = nullptr;

    QString m_strPileName;
    int m_iX = -1;
    int m_iY = -1;
    int m_iRobotId = 0;
    bool m_bPileKnown = false;
    QString m_strObjectPicture;
};

} // namespace Qarvel
