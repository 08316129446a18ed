// Running parameters page: twelve parameters of the current map's robot control server,
// shown from its reply and sent back one request per parameter.
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"

#include "Common/RobotCommand.h"

#include "zor/ZorObject.h"

#include "toolkit/Button/SwitchButton.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QHBoxLayout>
#include <functional>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace Qarvel {

using QarvelGUIToolKit::CWarnDialog;
using QarvelGUIToolKit::SwitchButton;

namespace {

// Parameter keys of the robot control server.
enum ParamKey {
    // Each key pairs one parameter with one edit (or with the boot time edit) in both OnZorParam
    // and OnRunningParamSave.
    kAutoCharge = 1,
    kGoRest = 4,
    kElectricQuantity = 5,
    kAutoShutDownThreshold = 6,
    kArmOverTime = 7,
    kParcelsOverTime = 8,
    kShutDownBegin = 9,
    kShutDownEnd = 10,
    kAbnormalShutDown = 11,
    kWeight = 12,
    kMaxSpeed = 13,
    kBootTime = 15,
};

// Items of the parameter column that the switch's off state flattens.
constexpr int kSwitchedRows[] = {5, 6, 7, 8};

} // namespace

// Gives each number edit an integer validator for its range, then adds the auto-shutdown switch
// beside its label.
void CControlOperateWidget::InitRunningParamPage()
{
    struct Range
    {
        QLineEdit* edit;
        int bottom;
        int top;
    };
    // A validator blocks typing outside its range but keeps partial input. For max speed
    // [100,5000], typing 5 is kept as a possible start of 500, so CheckRunningParamInput must
    // still reject it at save time.
    const Range ranges[] = {
        {ui.m_pEdtAutoChargeThreshold, 0, 100},  {ui.m_pEdtGoRestThreshold, 0, 100},
        {ui.m_pEdtElectricQuantity, 0, 100},     {ui.m_pEdtMaxSpeed, 100, 5000},
        {ui.m_pEdtAutoShutDownTimeBegin, 0, 25}, {ui.m_pEdtAutoShutDownTimeEnd, 0, 25},
        {ui.m_pEdtAutoShutDownThreshold, 0, 100}, {ui.m_pEdtAbnormalShutDownTime, 10, 15000},
        {ui.m_pEdtWeightThreshold, 10, 300},     {ui.m_pEdtParcelsOverTime, 500, 100000000},
        {ui.m_pEdtArmOverTime, 500, 100000000},
    };
    // Each validator is parented to this widget, which owns it.
    for (const Range& r : ranges)
        r.edit->setValidator(new QIntValidator(r.bottom, r.top, this));

    m_pSwitchAutoShutDown = new SwitchButton(this);
    m_pSwitchAutoShutDown->setObjectName(QStringLiteral("m_pSwitchAutoShutDown"));
    m_pSwitchAutoShutDown->setButtonStyle(SwitchButton::Picture);
    m_pSwitchAutoShutDown->setFixedSize(44, 30);
    m_pSwitchAutoShutDown->setImage(QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_off.png"),
                                    QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_on.png"));
    ui.horizontalLayout_ShutDownSwitch->addWidget(m_pSwitchAutoShutDown);
    // The label takes three parts of the row's width and the switch one part.
    ui.horizontalLayout_ShutDownSwitch->setStretchFactor(ui.m_pLbIfAutoShutDown, 3);
    ui.horizontalLayout_ShutDownSwitch->setStretchFactor(m_pSwitchAutoShutDown, 1);
    // Starts checked, so a save includes the shutdown parameters until the operator turns the
    // switch off.
    m_pSwitchAutoShutDown->setChecked(true);
    m_pSwitchAutoShutDown->show();
}

void CControlOperateWidget::InitRunningParamTexts()
{
    ui.m_pLbAutoChargeThreshold->setText(tr("Auto Charging Threshold(%)"));
    ui.m_pLbGoRestThreshold->setText(tr("Go Resting Threshold(%)"));
    ui.m_pLbElectricQuantity->setText(tr("Electric Quantity Threshold(%)"));
    ui.m_pLbMaxSpeed->setText(tr("Max Speed(mm/s)"));
    ui.m_pLbIfAutoShutDown->setText(tr("If Auto Shut Down"));
    ui.m_pLbAutoShutDownTime->setText(tr("Auto Shut Down Time(h)"));
    ui.m_pLbLine->setText(tr("-"));
    ui.m_pLbBootStrapTime->setText(tr("Boot Strap Time"));
    ui.m_pLbAutoShutDownThreshold->setText(tr("Auto Shut Down Threshold(%)"));
    ui.m_pLbAbnormalShutDownTime->setText(tr("Abnormal Shut Down Time(s)"));
    ui.m_pLbWeightThreshold->setText(tr("Weight Threshold(g)"));
    ui.m_pLbParcelsOverTime->setText(tr("Parcels OverTime(ms)"));
    ui.m_pLbArmOverTime->setText(tr("Arm OverTime(ms)"));
    ui.m_pBtnRunningParamSave->setText(tr("Save"));
}

// Fills every edit from a reply map, and a key missing from the map shows as 0.
void CControlOperateWidget::OnZorParam(std::map<int, int> mpZorParam)
{
    auto value = [&mpZorParam](int key) {
        auto it = mpZorParam.find(key);
        return it == mpZorParam.end() ? 0 : it->second;
    };
    const std::pair<QLineEdit*, int> edits[] = {
        {ui.m_pEdtAutoChargeThreshold, kAutoCharge},     {ui.m_pEdtGoRestThreshold, kGoRest},
        {ui.m_pEdtElectricQuantity, kElectricQuantity},  {ui.m_pEdtMaxSpeed, kMaxSpeed},
        {ui.m_pEdtAutoShutDownTimeBegin, kShutDownBegin}, {ui.m_pEdtAutoShutDownTimeEnd, kShutDownEnd},
        {ui.m_pEdtAutoShutDownThreshold, kAutoShutDownThreshold},
        {ui.m_pEdtAbnormalShutDownTime, kAbnormalShutDown}, {ui.m_pEdtWeightThreshold, kWeight},
        {ui.m_pEdtParcelsOverTime, kParcelsOverTime},    {ui.m_pEdtArmOverTime, kArmOverTime},
    };
    for (const auto& e : edits)
        e.first->setText(QString::number(value(e.second), 10));
    // The boot time arrives as hours times 100 plus minutes, so 830 becomes 08:30. A value such as
    // 975 gives minute 75, which is an invalid time, and the edit keeps its old time. A missing
    // key gives 0, which is midnight.
    const int boot = value(kBootTime);
    const QTime time(boot / 100, boot % 100, 0, 0);
    if (time.isValid())
        ui.m_pTimeEdtRunParamBootStrap->setTime(time);
}

// Shows or hides the shutdown time, threshold, abnormal shutdown time and boot time rows together
// with the switch.
void CControlOperateWidget::OnAutoShutDownSwitchChanged(bool on)
{
    QWidget* rows[] = {ui.m_pLbAutoShutDownTime,      ui.m_pEdtAutoShutDownTimeBegin, ui.m_pLbLine,
                       ui.m_pEdtAutoShutDownTimeEnd,  ui.m_pLbAutoShutDownThreshold,  ui.m_pEdtAutoShutDownThreshold,
                       ui.m_pLbAbnormalShutDownTime,  ui.m_pEdtAbnormalShutDownTime,  ui.m_pLbBootStrapTime,
                       ui.m_pTimeEdtRunParamBootStrap};
    for (QWidget* w : rows)
        w->setVisible(on);
    // When the switch is off, the vertical layout's items at indexes 5 to 8 get stretch 0, so the
    // hidden rows take no share of spare height.
    if (!on)
        for (int item : kSwitchedRows)
            ui.verticalLayout_RunParam->setStretch(item, 0);
}

// Runs a table of checks in order and stops at the first failure. It shows that check's message,
// focuses its edit and returns false. An empty field is therefore reported before its range on the
// same edit.
bool CControlOperateWidget::CheckRunningParamInput()
{
    struct Check
    {
        QLineEdit* edit;
        std::function<bool(const QString&)> fails;
        const char* message;
    };
    // Empty means no text at all. Text that is not a number reads as 0 in the range checks.
    const auto empty = [](const QString& t) { return t == QString(); };
    // outside(low, high) fails below low or above high, with both ends allowed: for [10,300], 10
    // and 300 pass and 9 fails. below(low) checks only the lower end.
    const auto outside = [](int low, int high) {
        return [low, high](const QString& t) { return t.toInt() < low || t.toInt() > high; };
    };
    const auto below = [](int low) { return [low](const QString& t) { return t.toInt() < low; }; };
    QLineEdit* const begin = ui.m_pEdtAutoShutDownTimeBegin;
    // The end-time check reads the begin edit when it runs. Begin 8 with end 6 fails, and equal
    // times pass.
    const Check checks[] = {
        {ui.m_pEdtAutoChargeThreshold, empty, QT_TR_NOOP("Auto Charging Threshold cannot be null")},
        {ui.m_pEdtGoRestThreshold, empty, QT_TR_NOOP("Go Resting Threshold cannot be null")},
        {ui.m_pEdtElectricQuantity, empty, QT_TR_NOOP("Electric Quantity Threshold cannot be null")},
        {ui.m_pEdtMaxSpeed, empty, QT_TR_NOOP("Max speed cannot be null")},
        {ui.m_pEdtMaxSpeed, outside(100, 5000), QT_TR_NOOP("Max speed input error:[100,5000]")},
        {ui.m_pEdtAutoShutDownTimeBegin, empty, QT_TR_NOOP("Auto shutdown time cannot be null")},
        {ui.m_pEdtAutoShutDownTimeEnd, empty, QT_TR_NOOP("Auto shutdown time cannot be null")},
        {ui.m_pEdtAutoShutDownTimeEnd, [begin](const QString& t) { return t.toInt() < begin->text().toInt(); },
         QT_TR_NOOP("Auto shutdown end-time can not later than start-time")},
        {ui.m_pEdtAutoShutDownThreshold, empty, QT_TR_NOOP("Auto shutdown threshold cannot be null")},
        {ui.m_pEdtAbnormalShutDownTime, empty, QT_TR_NOOP("Abnormal shutdown time cannot be null")},
        {ui.m_pEdtAbnormalShutDownTime, outside(10, 15000), QT_TR_NOOP("Abnormal shutdown time input error:[10,15000]")},
        {ui.m_pEdtWeightThreshold, empty, QT_TR_NOOP("Weight threshold cannot be null")},
        {ui.m_pEdtWeightThreshold, outside(10, 300), QT_TR_NOOP("Weight threshold input error:[10,300]")},
        {ui.m_pEdtParcelsOverTime, empty, QT_TR_NOOP("Parcels overtime cannot be null")},
        {ui.m_pEdtParcelsOverTime, below(500), QT_TR_NOOP("Parcels overtime input cannot be less than 500")},
        {ui.m_pEdtArmOverTime, empty, QT_TR_NOOP("Arm overtime cannot be null")},
        {ui.m_pEdtArmOverTime, below(500), QT_TR_NOOP("Arm overtime input cannot be less than 500")},
    };
    for (const Check& check : checks) {
        if (!check.fails(check.edit->text()))
            continue;
        // QT_TR_NOOP only marks the messages for translation, and tr looks each one up here when
        // it is shown.
        CWarnDialog::ShowPromptInfo(tr(check.message), QString(), this);
        check.edit->setFocus();
        return false;
    }
    return true;
}

// Saves only when MayRunRobotCommand allows the command and every input check passes. The shutdown
// begin, end, threshold, abnormal time and boot time go into the map only while the switch is on;
// the other values are always sent.
void CControlOperateWidget::OnRunningParamSave()
{
    const QString key = QStringLiteral("running parameters");
    if (!MayRunRobotCommand(key) || !CheckRunningParamInput())
        return;
    // toUInt gives 0 for text it cannot read, but the checks above have already rejected empty
    // fields.
    auto number = [](const QLineEdit* edit) { return static_cast<int>(edit->text().toUInt(nullptr, 10)); };
    std::map<int, int> params;
    params[kAutoCharge] = number(ui.m_pEdtAutoChargeThreshold);
    params[kGoRest] = number(ui.m_pEdtGoRestThreshold);
    params[kElectricQuantity] = number(ui.m_pEdtElectricQuantity);
    params[kMaxSpeed] = number(ui.m_pEdtMaxSpeed);
    if (m_pSwitchAutoShutDown->getChecked()) {
        params[kShutDownBegin] = number(ui.m_pEdtAutoShutDownTimeBegin);
        params[kShutDownEnd] = number(ui.m_pEdtAutoShutDownTimeEnd);
        params[kAutoShutDownThreshold] = number(ui.m_pEdtAutoShutDownThreshold);
        params[kAbnormalShutDown] = number(ui.m_pEdtAbnormalShutDownTime);
        const QTime boot = ui.m_pTimeEdtRunParamBootStrap->time();
        // Packs the boot time as hours times 100 plus minutes, the form OnZorParam reads back, so
        // 08:30 becomes 830.
        params[kBootTime] = boot.toString(QStringLiteral("hh")).toInt() * 100 + boot.toString(QStringLiteral("mm")).toInt();
    }
    params[kWeight] = number(ui.m_pEdtWeightThreshold);
    params[kParcelsOverTime] = number(ui.m_pEdtParcelsOverTime);
    params[kArmOverTime] = number(ui.m_pEdtArmOverTime);
    // The adapter sends every value and answers with the first failure, so a partly lost
    // save is reported as failed.
    RunRobotCommand(this, key, [params](CZorObject& zor) { return zor.SetConfigPara(params); }, ToastOutcome(this));
}

} // namespace Qarvel
