// Picking-orifice switch page: opens or closes the spaces selected on the map; the web
// service answers on the commands' call thread.
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"
#include "ControlCenter/ControlOperate/SpaceSwitch.h"

#include "ElementManage/ElementManage.h"
#include "web/WebServerCall.h"

#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QLabel>
#include <QPushButton>

namespace Qarvel {

using QarvelGUIToolKit::CWarnDialog;

void CControlOperateWidget::InitPickingOrificeText()
{
    ui.m_pLbPickingOrificeSwitchOn->setText(tr("Set Picking Orifice Switch On"));
    ui.m_pLbPickingOrificeSwitchOff->setText(tr("Set Picking Orifice Switch Off"));
    ui.m_pBtnPickingOrificeSwitchOn->setText(tr("Open"));
    ui.m_pBtnPickingOrificeSwitchOff->setText(tr("Close"));
}

// Open sends switch value 0 and close sends 1. Each passes the text to show when the service
// answers with no message.
void CControlOperateWidget::OnPickingOrificeSwitchOn()
{
    SwitchPickingOrifices(0, tr("The picking orifices open failed"));
}

void CControlOperateWidget::OnPickingOrificeSwitchOff()
{
    SwitchPickingOrifices(1, tr("The picking orifices closed failed"));
}

// Reads the marked map cells and turns them into space names, then runs the switch request on the
// commands lane. The answer handler puts the buttons back, shows the service's message and updates
// the map with the spaces that were switched.
void CControlOperateWidget::SwitchPickingOrifices(int switchValue, const QString& failure)
{
    // While a switch is out its buttons are off and a second click sends nothing.
    if (m_bSpaceSwitchOut)
        return;
    // The selection is kept in the member as well as turned into names below.
    m_vtSelectedSpaces = ReadMarkedCells();
    std::vector<std::string> names;
    for (const _CLIENT_POINT& cell : m_vtSelectedSpaces)
        names.push_back(CElementManage::Instance().GetSpaceName(cell.x, cell.y));
    // An empty selection only shows a prompt: nothing is sent, and the buttons and the outstanding
    // flag stay as they were.
    if (names.empty()) {
        CWarnDialog::ShowPromptInfo(tr("Please select picking orifice"), QString(), this);
        return;
    }
    m_bSpaceSwitchOut = true;
    // Both buttons' enabled states are saved before they are disabled, so the answer restores
    // whatever each button had rather than enabling both.
    const bool onEnabled = ui.m_pBtnPickingOrificeSwitchOn->isEnabled();
    const bool offEnabled = ui.m_pBtnPickingOrificeSwitchOff->isEnabled();
    ui.m_pBtnPickingOrificeSwitchOn->setEnabled(false);
    ui.m_pBtnPickingOrificeSwitchOff->setEnabled(false);
    // The names and switch value are captured by copy, so the request keeps its own list after
    // this method returns.
    CWebServerCall::Run(
        this, [names, switchValue] { return SwitchSpaces(names, switchValue); },
        [this, failure, onEnabled, offEnabled](SpaceSwitchAnswer answer) {
            m_bSpaceSwitchOut = false;
            ui.m_pBtnPickingOrificeSwitchOn->setEnabled(onEnabled);
            ui.m_pBtnPickingOrificeSwitchOff->setEnabled(offEnabled);
            // An empty message means the call failed, so the caller's failure text is shown in its
            // place.
            const QString shown =
                answer.message.empty() ? failure : QarvelGUIToolKit::ConvertToUnicode(answer.message.c_str());
            CWarnDialog::ShowPromptInfo(shown, QString(), this);
            ChangeMapSpaceInfo(answer.switched);
        },
        CWebServerCall::Lane::Commands);
}

} // namespace Qarvel
