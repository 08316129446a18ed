// Timed boot and shut-down page: books a shut-down and a later start-up for robots chosen on
// the map.
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"

#include "Common/RobotCommand.h"

#include "Controller/ElementControl.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "MapView/MapLibCalls.h"
#include "zor/ZorObject.h"

#include "base/StringUtil.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

namespace Qarvel {

using QarvelGUIToolKit::CWarnDialog;

// The button groups make each pair of radio buttons exclusive. The defaults are an immediate
// shut-down and no booked boot, and both time edits start at m_now().
void CControlOperateWidget::InitBookBootPage()
{
    m_pShutDownGroup = new QButtonGroup(this);
    m_pShutDownGroup->addButton(ui.m_pRdbShutDownpCurTime);
    m_pShutDownGroup->addButton(ui.m_pRdbShutDownTimeSet);
    m_pBootStrapGroup = new QButtonGroup(this);
    m_pBootStrapGroup->addButton(ui.m_pRdbBootStrapCancel);
    m_pBootStrapGroup->addButton(ui.m_pRdbBootStrapTimeSet);
    ui.m_pRdbShutDownpCurTime->setChecked(true);
    ui.m_pRdbBootStrapCancel->setChecked(true);
    const QDateTime now = m_now();
    ui.m_pTimeEdtShutDown->setDateTime(now);
    ui.m_pTimeEdtBootStrap->setDateTime(now);
}

void CControlOperateWidget::InitBookBootText()
{
    ui.m_pLbOrderShutDownTime->setText(tr("Order Shut Down Time"));
    ui.m_pRdbShutDownpCurTime->setText(tr("Current Time"));
    ui.m_pRdbShutDownTimeSet->setText(tr("Set Time"));
    ui.m_pLbOrderBootStrapTime->setText(tr("Order Boot Strap Time"));
    ui.m_pRdbBootStrapCancel->setText(tr("Cancel Time"));
    ui.m_pRdbBootStrapTimeSet->setText(tr("Set Time"));
    ui.m_pBtnBookBootOk->setText(tr("Confirm"));
}

// A robot is chosen when the grid cell under its position matches a marked cell: iXpos divided by
// unitWidth (2600 / 1000 = 2.6 for example) goes through Base::GetLatestInt to give the column,
// and likewise for the row. A cell marked twice adds the robot twice.
void CControlOperateWidget::SelectRobotsOnCells()
{
    MapLib().UnSelectMapEle(false);
    m_vtSelectedCells = ReadMarkedCells();
    m_vtSelectedRobots.clear();
    std::vector<RobotInfo> robots;
    CElementControl::Instance().GetRobotInfoList(robots, 1);
    for (const RobotInfo& robot : robots) {
        const MapConfigInfo config = CMapInfoMgr::Instance().GetCurMapConfig();
        // A zero unit size would divide by zero, so with such a map config no robot is chosen.
        if (config.unitWidth == 0 || config.unitHeight == 0)
            continue;
        const int cellX = Base::GetLatestInt(static_cast<float>(robot.iXpos) / static_cast<float>(config.unitWidth));
        const int cellY = Base::GetLatestInt(static_cast<float>(robot.iYpos) / static_cast<float>(config.unitHeight));
        for (const _CLIENT_POINT& cell : m_vtSelectedCells)
            if (cell.x == cellX && cell.y == cellY)
                m_vtSelectedRobots.push_back(robot.iRobotId);
    }
    std::vector<int> elements;
    for (int robotId : m_vtSelectedRobots) {
        const int element = CElementManage::Instance().GetRobotMapEle(robotId);
        // A robot without a map element (-1) stays chosen but is left out of the map highlight.
        if (element != -1)
            elements.push_back(element);
    }
    MapLib().SelectMapEleEx(elements, true, false);
}

void CControlOperateWidget::OnBookBootOk()
{
    const QString key = QStringLiteral("book shut-down");
    if (!MayRunRobotCommand(key))
        return;
    std::vector<int> libraryRobots;
    MapLib().GetSelectedRobot(libraryRobots);
    // The map library's selection is cleared before the empty check, so it is gone even when the
    // prompt stops the booking.
    MapLib().SetSelectedRobotEmpty();
    if (m_vtSelectedRobots.empty() && libraryRobots.empty()) {
        CWarnDialog::ShowPromptInfo(tr("Please select robot"), QString(), this);
        return;
    }
    const QTime now = m_now().time();
    const int h0 = now.hour();
    const int m0 = now.minute();
    const int s0 = now.second();

    // The appointment is counted in seconds from now; an immediate shut-down is 0, as the
    // fleet-wide shut-down sends it.
    int appointment = 0;
    if (!ui.m_pRdbShutDownpCurTime->isChecked()) {
        const QTime at = ui.m_pTimeEdtShutDown->time();
        const int h = at.hour();
        const int m = at.minute();
        const int s = at.second();
        const int nowSeconds = (h0 * 60 + m0) * 60 + s0;
        // A set time earlier than now counts as the next day once the user confirms. Example: now
        // 22:00:00 and set 06:00:00 gives (30 * 60 * 60) - 79200 = 28800 seconds. Equal times give
        // 0.
        if (h0 > h || (h0 == h && m0 > m) || (h0 == h && m0 == m && s0 > s)) {
            if (!CWarnDialog::ShowInquiryInfo(tr("Warn:Shut-down time over 12 hours"), this))
                return;
            appointment = ((h + 24) * 60 + m) * 60 + s - nowSeconds;
        } else {
            appointment = (h * 60 + m) * 60 + s - nowSeconds;
        }
    }

    int hibernation = 0;
    if (!ui.m_pRdbBootStrapCancel->isChecked()) {
        const QTime at = ui.m_pTimeEdtBootStrap->time();
        const int h = at.hour();
        const int m = at.minute();
        int minutes = 0;
        // The boot time is measured from now, not from the shut-down, and its seconds are ignored.
        // Example: now 22:00 and boot at 06:30 gives 1830 - 1320 = 510 minutes.
        if (h0 > h || (h0 == h && m0 > m)) {
            if (!CWarnDialog::ShowInquiryInfo(tr("Warn:Start-up time over 12 hours"), this))
                return;
            minutes = (h + 24) * 60 + m - (h0 * 60 + m0);
        } else {
            minutes = h * 60 + m - (h0 * 60 + m0);
        }
        // Integer division counts whole six-minute steps and drops the rest, so 510 minutes gives
        // 85 and 5 minutes gives 0.
        hibernation = minutes / 6;
    }

    // Robots chosen on marked cells take precedence; the map library's selection is used only when
    // none were chosen.
    const std::vector<int> robots = m_vtSelectedRobots.empty() ? libraryRobots : m_vtSelectedRobots;
    RunRobotCommand(
        this, key,
        [robots, appointment, hibernation](CZorObject& zor) { return zor.BookCloseRobot(robots, appointment, hibernation); },
        ToastOutcome(this));
}

} // namespace Qarvel
