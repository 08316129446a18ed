/*
 * Holds the handling tips for alarm types and the dialog that shows them. CAlarmTipsXML is a
 * lazily built singleton whose constructor fills two maps, one keyed by main type and subtype and
 * one by main type and motor word. GetTips chooses between the maps from the module, main type and
 * subtype. CAlarmTipsDialog::ShowTips builds a frameless, draggable dialog on the stack, puts the
 * tip in a read-only text edit and runs it modally. With a show hook installed, it instead shows
 * the dialog, hands it to the hook and closes it.
 */
#include "AlarmCenter/AlarmTips.h"

#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Dialog/DropShadow.h"
#include "toolkit/Input/TextEdit.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <initializer_list>
#include <vector>

namespace Qarvel {

namespace {

// Empty until SetShowHook is called; while it is set, ShowTips does not block in exec.
CAlarmTipsDialog::ShowHook& Hook()
{
    static CAlarmTipsDialog::ShowHook hook;
    return hook;
}

// Lowest subtype that GetTips treats as a motor alarm instead of a plain subtype.
constexpr int kMotorFirst = 0x10000000;

} // namespace

CAlarmTipsXML& CAlarmTipsXML::Instance()
{
    static CAlarmTipsXML instance;
    return instance;
}

CAlarmTipsXML::CAlarmTipsXML() : QObject(nullptr)
{
    InitTips();
}

void CAlarmTipsXML::InitTips()
{
    // Maps each listed subtype of a main type to one tip; a later call for the same pair
    // overwrites the earlier tip.
    auto add = [this](int mainType, std::initializer_list<int> subs, const QString& tip) {
        for (int sub : subs)
            m_mapTips[{mainType, sub}] = tip;
    };
    // Inclusive range: range(13, 18) gives the six subtypes 13 through 18.
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    };
    auto addRange = [this](int mainType, const std::vector<int>& subs, const QString& tip) {
        for (int sub : subs)
            m_mapTips[{mainType, sub}] = tip;
    };

    // Main type 1: control board and communication.
    add(1, {1}, tr("1. program upgrade failed, need to restart the burning write MCU program; \n2. attempt to power off reboot."));
    add(1, {3}, tr("1. survey network."));
    add(1, {4}, tr("1. all the AGV offline, confirm the network environment, ZOR server, open platform (whether there is a ZOR process running on the server); \n2. single AGV lost cannot be recovered, try to restart the power; \n3. for AGV platform wireless antenna physical frequent connection is normal."));
    add(1, {6}, tr("1. parking and waiting for self recovery; \n2. lasts 10 seconds without self recovery (try to close PLC serial print)."));
    add(1, {7, 11}, tr("1. check the serial connection of the main control board; \n2. try to restart AGV."));
    add(1, {12}, tr("1. confirm that it is not artificial shutdown, it needs to confirm the battery situation."));
    add(1, {13}, tr("1. check the emergency stop button; \n2. release it and recover through urgent stop."));
    add(1, {15}, tr("1. take emergency stop, decentralization manual lifting mechanism, push pull shelf to restart the starting and braking; \n2. investigation of lifting mechanism and the corresponding sensor is normal."));
    add(1, {16, 18}, tr("1. check the obstacle sensor and clear the way; \n2. try to recover through urgent stop."));
    add(1, {19, 20, 22}, tr("1. try to restart AGV; \n2. if it recurs, contact the maintenance staff."));

    // Main type 2: motion control.
    add(2, {1, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17}, tr("1. try to recover through urgent stop."));
    add(2, {2}, tr("1. try to restart AGV."));
    add(2, {7, 9}, tr("1. try to restart AGV and update the AGV firmware."));
    add(2, {10}, tr("1. try to restart AGV; \n2. modify the acceleration parameters by the client."));

    // Main type 3: battery and charging.
    add(3, {1, 7, 8, 9}, tr("1. check the battery connection; \n2. try to restart AGV."));
    add(3, {2, 3, 4, 27}, tr("1. platform has a charging task; \n2. manual charge is used to complete the battery maintenance."));
    add(3, {5, 6, 22, 24, 28}, tr("1. the environment and the use of battery."));
    add(3, {11, 12, 13}, tr("1. check the situation of the charging station; \n2. try to restart the charging station."));
    add(3, {15, 16, 17, 19}, tr("1. check the charging contacts of AGV and charging station; \n2. try to charge again."));
    add(3, {20, 21, 23, 31, 32}, tr("1. manual charge to complete battery maintenance."));
    add(3, {25, 26, 29, 30}, tr("1. battery connection and use."));

    // Main type 4: lifting mechanism.
    add(4, {1, 2, 3, 4, 7}, tr("1. check up the lifting mechanism and the sensor."));

    // Main type 5: camera, motors and drives.
    add(5, {1, 7}, tr("1. long time video loss will restart the system; \n2. confirms the video connection line."));
    add(5, {4, 10, 25}, tr("1. check the camera and its connection line; \n2. try to restart AGV."));
    add(5, {16, 17}, tr("1. check motor, driver connection, power supply; \n2. check whether the wheel, the drive wheel is stuck."));
    add(5, {18, 19}, tr("1. try to restart the power supply."));
    add(5, {20}, tr("1. check motor, driver connection, power supply; \n2. check whether the turntable is stuck."));

    // Main type 6: navigation codes and shelves.
    add(6, {1, 7, 19, 21}, tr("1. check the ground two-dimensional code; \n2. move AGV back onto the code and recover."));
    add(6, {6, 8, 17, 25}, tr("1. beat up to the code, pull up the recovery."));
    add(6, {18, 20, 22}, tr("1. search shelf position and shelf two-dimensional code."));

    // Main type 7: drives and display.
    add(7, {3, 7, 12, 20, 21, 23, 24, 25}, tr("1. check the driver and its connection; \n2. try to restart AGV."));
    add(7, {9, 10, 11, 22}, tr("1. view the motor can line connection."));
    addRange(7, range(13, 18), tr("1. see if the load is too heavy; \n2. wheel is withheld."));
    add(7, {26, 27}, tr("1. check display and main control connection."));

    // Main type 8: structure parts.
    addRange(8, range(16, 28), tr("1. structure parts, empty maintenance data."));

    // Motor tips are keyed by main type 5 and a word, matching the words GetTips derives from the
    // subtype.
    const QString motor = tr("1. check motor, driver connection and power supply.");
    for (const char* word : {"left", "right", "up"})
        m_mapMotorTips[{5, word}] = motor;
}

QString CAlarmTipsXML::GetTips(int iModule, int iMainType, int iSubType) const
{
    // Module 2 alarms get no tips, so their tip buttons stay hidden.
    if (iModule == 2)
        return QString();
    // For module 1 and main type 5, subtypes from kMotorFirst up are bucketed by range. 0x25000000
    // is below 0x30000000 and gives "right"; 0x40000000 and above give "unknown", which has no
    // entry, so the tip is empty.
    if (iMainType == 5 && iModule == 1 && iSubType >= kMotorFirst) {
        const char* word = iSubType < 0x20000000 ? "left" : iSubType < 0x30000000 ? "right"
                                                            : iSubType < 0x40000000 ? "up" : "unknown";
        return GetTipsByMotor(iMainType, word);
    }
    // Everything else is looked up by the exact main type and subtype pair; a missing pair gives
    // an empty string.
    return GetTipsBySubType(iMainType, iSubType);
}

QString CAlarmTipsXML::GetTipsBySubType(int iMainType, int iSubType) const
{
    auto it = m_mapTips.find({iMainType, iSubType});
    return it == m_mapTips.end() ? QString() : it->second;
}

QString CAlarmTipsXML::GetTipsByMotor(int iMainType, const std::string& strMotor) const
{
    auto it = m_mapMotorTips.find({iMainType, strMotor});
    return it == m_mapMotorTips.end() ? QString() : it->second;
}

// ---------------------------------------------------------------------------------------

CAlarmTipsDialog::CAlarmTipsDialog(QWidget* parent)
    : QarvelGUIToolKit::CDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // Translucent top-level background, with the shadow cast on the inner content widget.
    setAttribute(Qt::WA_TranslucentBackground);
    BuildForm();
    QarvelGUIToolKit::CastDialogShadow(m_pWidgetContent);
    // The filter swaps the cursor while the pointer is over the text.
    m_pLabelText->installEventFilter(this);
    m_pLabelTips->setText(tr("Alarm deal with Tips") + tr(":"));
    connect(m_pBtnConfirm, &QPushButton::clicked, this, &QDialog::accept);
}

CAlarmTipsDialog::~CAlarmTipsDialog() = default;

void CAlarmTipsDialog::BuildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CAlarmTipsDialog"));
    // Fixed 270 by 174 dialog. The text area is held at 58 px high and scrolls only vertically.
    setFixedSize(270, 174);
    auto* gridLayout2 = new QGridLayout(this);
    gridLayout2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout2->setSpacing(0);
    gridLayout2->setContentsMargins(4, 4, 4, 4);
    m_pWidgetContent = new QWidget(this);
    m_pWidgetContent->setObjectName(QStringLiteral("m_pWidgetContent"));
    gridLayout2->addWidget(m_pWidgetContent, 0, 0);

    auto* gridLayout = new QGridLayout(m_pWidgetContent);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(12);
    gridLayout->setContentsMargins(32, 32, 20, 14);
    auto* verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(12);
    m_pLabelTips = new QLabel(m_pWidgetContent);
    m_pLabelTips->setObjectName(QStringLiteral("m_pLabelTips"));
    m_pLabelTips->setSizeIncrement(0, 16);
    verticalLayout->addWidget(m_pLabelTips);
    m_pLabelText = new QarvelGUIToolKit::CTextEdit(m_pWidgetContent);
    m_pLabelText->setObjectName(QStringLiteral("m_pLabelText"));
    m_pLabelText->setMinimumHeight(58);
    m_pLabelText->setMaximumHeight(58);
    m_pLabelText->setFrameShape(QFrame::NoFrame);
    m_pLabelText->setFrameShadow(QFrame::Plain);
    m_pLabelText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pLabelText->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pLabelText->setUndoRedoEnabled(false);
    m_pLabelText->setReadOnly(true);
    m_pLabelText->setTextInteractionFlags(Qt::NoTextInteraction);
    m_pLabelText->setAcceptDrops(false);
    m_pLabelText->setInputMethodHints(Qt::ImhNone);
    m_pLabelText->setFont(QFont(QStringLiteral("SimSun"), 9));
    verticalLayout->addWidget(m_pLabelText);
    gridLayout->addLayout(verticalLayout, 0, 0);

    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->addItem(new QSpacerItem(60, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pBtnConfirm = new QPushButton(m_pWidgetContent);
    m_pBtnConfirm->setObjectName(QStringLiteral("m_pBtnConfirm"));
    m_pBtnConfirm->setFixedSize(86, 24);
    m_pBtnConfirm->setText(tr("Confirm"));
    horizontalLayout->addWidget(m_pBtnConfirm);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout, 1, 0);
}

void CAlarmTipsDialog::SetShowHook(ShowHook hook)
{
    Hook() = std::move(hook);
}

QString CAlarmTipsDialog::TipText() const
{
    return m_pLabelText->toPlainText();
}

void CAlarmTipsDialog::ShowTips(const QString& strTips, QWidget* parent)
{
    // The dialog lives on the stack and is destroyed when ShowTips returns, on both paths.
    CAlarmTipsDialog dialog(parent);
    dialog.m_pLabelText->setText(strTips);
    // With a hook, the dialog is shown non-modally and passed to the hook while visible, then
    // closed before returning.
    if (Hook()) {
        dialog.show();
        Hook()(&dialog);
        dialog.close();
        return;
    }
    dialog.exec();
}

bool CAlarmTipsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pLabelText) {
        // Override cursors stack, so the push on Enter must be balanced by the restore on Leave.
        // The arrow replaces the text cursor the edit would otherwise show.
        if (event->type() == QEvent::Enter)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        else if (event->type() == QEvent::Leave)
            QApplication::restoreOverrideCursor();
    }
    return QarvelGUIToolKit::CDialog::eventFilter(watched, event);
}

void CAlarmTipsDialog::mousePressEvent(QMouseEvent* event)
{
    // Only a left press starts a drag, recording the press point inside the dialog.
    if (event->button() == Qt::LeftButton)
        m_ptPress = event->pos();
    QarvelGUIToolKit::CDialog::mousePressEvent(event);
}

void CAlarmTipsDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // (-1, -1) marks that no drag is in progress.
    m_ptPress = QPoint(-1, -1);
    QarvelGUIToolKit::CDialog::mouseReleaseEvent(event);
}

void CAlarmTipsDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Drags only when both press coordinates are positive, so a press in column 0 or row 0 never
    // drags. The dialog moves so the pressed point follows the global pointer position as passed
    // through GetAvailablePoint.
    if (m_ptPress.x() > 0 && m_ptPress.y() > 0)
        move(QarvelGUIToolKit::GetAvailablePoint(event->globalPos()) - m_ptPress);
    QarvelGUIToolKit::CDialog::mouseMoveEvent(event);
}

} // namespace Qarvel
