// Picking-orifice switch page: opens or closes the spaces selected on the map.
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"
#include "ControlCenter/ControlOperate/SpaceSwitch.h"

#include "ElementManage/ElementManage.h"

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

void CControlOperateWidget::OnPickingOrificeSwitchOn()
{
    SwitchPickingOrifices(0, tr("The picking orifices open failed"));
}

void CControlOperateWidget::OnPickingOrificeSwitchOff()
{
    SwitchPickingOrifices(1, tr("The picking orifices closed failed"));
}

void CControlOperateWidget::SwitchPickingOrifices(int switchValue, const QString& failure)
{
    m_vtSelectedSpaces = ReadMarkedCells();
    std::vector<std::string> names;
    for (const _CLIENT_POINT& cell : m_vtSelectedSpaces)
        names.push_back(CElementManage::Instance().GetSpaceName(cell.x, cell.y));
    if (names.empty()) {
        CWarnDialog::ShowPromptInfo(tr("Please select picking orifice"), QString(), this);
        return;
    }
    std::vector<ElementPointInfo> switched;
    std::string message;
    SwitchSpaces(names, switchValue, &switched, &message);
    const QString shown = message.empty() ? failure : QarvelGUIToolKit::ConvertToUnicode(message.c_str());
    CWarnDialog::ShowPromptInfo(shown, QString(), this);
    ChangeMapSpaceInfo(switched);
}

} // namespace Qarvel
