// The Control tab's commands on the whole fleet: robots, charging piles and picking orifices.
#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"
#include "ControlCenter/ControlOperate/SpaceSwitch.h"

#include "Common/RobotCommand.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "web/WebServerCall.h"
#include "zor/ZorObject.h"

#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QToolButton>

namespace Qarvel {

using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

// MayRunRobotCommand is checked first and the short-circuit skips the question, so the user is
// never asked about a command that cannot go out.
void CControlCenterWidget::RunSimpleCommand(const QString& key, const QString& question, RobotRequest request)
{
    if (!MayRunRobotCommand(key) || !CWarnDialog::ShowInquiryInfo(question, this))
        return;
    // The request is moved into RunRobotCommand under the same key, and the ToastOutcome object
    // built for this widget receives the outcome.
    RunRobotCommand(this, key, std::move(request), ToastOutcome(this));
}

void CControlCenterWidget::OnAllPause()
{
    // Each fleet command passes its own key string, and that key is what MayRunRobotCommand and
    // RunRobotCommand receive.
    RunSimpleCommand(QStringLiteral("pause all"), tr("Please make sure that all the robots is paused?"),
                     [](CZorObject& zor) { return zor.StopAllRobot(); });
}

void CControlCenterWidget::OnAllContinue()
{
    RunSimpleCommand(QStringLiteral("resume all"), tr("Would you please make sure that all the robots will continue?"),
                     [](CZorObject& zor) { return zor.ResumeAllRobot(); });
}

void CControlCenterWidget::OnAllChargingPileDisable()
{
    // ChargeRemoveAll takes 1 here to disable the piles and 0 in OnAllChargingPileEnable to enable
    // them.
    RunSimpleCommand(QStringLiteral("disable all piles"), tr("Please make sure that all the charging piles are disabled?"),
                     [](CZorObject& zor) { return zor.ChargeRemoveAll(1); });
}

void CControlCenterWidget::OnAllChargingPileEnable()
{
    RunSimpleCommand(QStringLiteral("enable all piles"), tr("Please make sure that the charging pile is all enabled?"),
                     [](CZorObject& zor) { return zor.ChargeRemoveAll(0); });
}

// The knock-off points come from a table keyed by map code, and only the current map's entry is
// used. Example: with 5 robots and 4 points listed, the prompt shows and nothing is sent. A map
// with no entry in the table gets the same prompt.
void CControlCenterWidget::OnAllKnockOff()
{
    std::vector<int> robots;
    CElementManage::Instance().GetRobotIdListAll(robots);
    CXmlParamOperate::PointTable table;
    CXmlParamOperate::Instance().GetKnockOffInfo(table);
    const auto entry = table.find(CMapInfoMgr::Instance().GetCurMapCode());
    if (entry == table.end() || entry->second.size() < robots.size()) {
        CWarnDialog::ShowPromptInfo(tr("It points less than effective device number, please edit the knock off area."),
                                    this);
        return;
    }
    // The points are copied out of the local table and captured by value, so the request does not
    // depend on the table after this function returns.
    const std::vector<_CLIENT_POINT> points = entry->second;
    RunSimpleCommand(QStringLiteral("knock off all"), tr("Would you please make sure that all the robots will knock off?"),
                     [points](CZorObject& zor) { return zor.MoveAllRobot(points); });
}

void CControlCenterWidget::OnAllShutDown()
{
    // Platform type 3 gets a real shut-down. Every other platform instead moves the robots to the
    // current map's knock-on points, under its own "knock on all" key.
    if (CLoginManage::Instance().GetPlatformType() == 3) {
        RunSimpleCommand(QStringLiteral("shut down all"), tr("Please make sure that all the robots is turned off?"),
                         [](CZorObject& zor) { return zor.ShutDownAllRobot(); });
        return;
    }
    std::vector<int> robots;
    CElementManage::Instance().GetRobotIdListAll(robots);
    std::vector<_CLIENT_POINT> points;
    CXmlParamOperate::Instance().ReadKnockOnInfo(points, CMapInfoMgr::Instance().GetCurMapCode());
    // This is the same rule as for knock-off: at least one point for each robot, checked before
    // the user is asked.
    if (points.size() < robots.size()) {
        CWarnDialog::ShowPromptInfo(tr("It points less than effective device number, please edit the knock on area."),
                                    this);
        return;
    }
    RunSimpleCommand(QStringLiteral("knock on all"), tr("Would you please make sure that all the robots will knock on?"),
                     [points](CZorObject& zor) { return zor.MoveAllRobot(points); });
}

void CControlCenterWidget::OnAllPickingOrificeOff()
{
    // Passing 1 closes the orifices and 0 opens them, as OnAllPickingOrificeOn passes.
    SwitchAllPickingOrifices(1, tr("Please make sure that all the picking orifices are closed?"));
}

void CControlCenterWidget::OnAllPickingOrificeOn()
{
    SwitchAllPickingOrifices(0, tr("Please make sure that all the picking orifices are open?"));
}

void CControlCenterWidget::SwitchAllPickingOrifices(int switchValue, const QString& question)
{
    // While a switch is out its buttons are off and a second click sends nothing.
    if (m_bSpaceSwitchOut)
        return;
    if (!CWarnDialog::ShowInquiryInfo(question, this))
        return;
    std::vector<_ELEMENT_DATA> spaces;
    // Every space on the current map is named in the request. With no spaces, the call still goes
    // out with an empty list.
    CElementManage::Instance().GetSpaceList(CMapInfoMgr::Instance().GetCurMapCode(), spaces);
    std::vector<std::string> names;
    for (const _ELEMENT_DATA& space : spaces)
        names.push_back(space.strName);
    m_bSpaceSwitchOut = true;
    // The buttons' enabled states are saved before disabling them, so the answer restores them as
    // they were and does not enable a button that was already off.
    const bool closeEnabled = m_pBtnAllClose->isEnabled();
    const bool openEnabled = m_pBtnAllOpen->isEnabled();
    m_pBtnAllClose->setEnabled(false);
    m_pBtnAllOpen->setEnabled(false);
    CWebServerCall::Run(
        this, [names, switchValue] { return SwitchSpaces(names, switchValue); },
        [this, closeEnabled, openEnabled](SpaceSwitchAnswer answer) {
            m_bSpaceSwitchOut = false;
            m_pBtnAllClose->setEnabled(closeEnabled);
            m_pBtnAllOpen->setEnabled(openEnabled);
            // An empty message means success and shows the short hover notice. Any other text is
            // converted and shown as a prompt.
            if (answer.message.empty())
                CHoverDialog::ShowInfoOperate(false, this);
            else
                CWarnDialog::ShowPromptInfo(QarvelGUIToolKit::ConvertToUnicode(answer.message.c_str()), this);
            // The operate page gets answer.switched whether or not a message came back.
            m_pPageOperate->ChangeMapSpaceInfo(answer.switched);
        },
        CWebServerCall::Lane::Commands);
}

} // namespace Qarvel
