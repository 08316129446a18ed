// The robot panel of the player's window: the selected robot's number, state, battery and
// address, its two pictures, and the robot status table, a running log of the selected
// robot's values with the newest row on top. Also the one-time set-up of both tables.

#include "Tovrel/UI/MainWindow/MainWindow.h"
#include "Tovrel/UI/MainWindow/PathItemDelegate.h"

#include "Tovrel/Controller/ElementControl.h"
#include "Tovrel/Public/robot/robot_hash.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTableWidget>

#include <functional>

namespace Tovrel {

// A Qt resource prefix: ":/" reads from resources compiled into the program. Every picture file
// name below is appended to it.
const char CMainWindow::kPictureFolder[] = ":/Tovrel/Images/Tovrel/";

namespace {

// Horizontal scroll-bar style: 16 px high, with a transparent track and arrow buttons and a
// rounded light-gray handle that turns gray on hover.
const char kScrollBarStyle[] =
    "QScrollBar{background:transparent; height:16px;}QScrollBar::handle{background:lightgray; border:4px solid "
    "transparent; border-radius:5px;}QScrollBar::handle:hover{background:gray;}QScrollBar::sub-line{background:"
    "transparent;}QScrollBar::add-line{background:transparent;}";

// The same style for vertical bars, with the 16 px applied to width instead of height. replace
// matches the exact text "height:16px;", so the style string must keep that spelling.
QString VerticalScrollBarStyle()
{
    QString style = QString::fromLatin1(kScrollBarStyle);
    style.replace(QStringLiteral("height:16px;"), QStringLiteral("width: 16px;"));
    return style;
}

void SetCell(QTableWidget* table, int column, const QString& text)
{
    // Always row 0, the newest row inserted by ShowRobotPanel. The table takes ownership of the
    // item and deletes any item it replaces.
    table->setItem(0, column, new QTableWidgetItem(text));
}

} // namespace

// Sort systems get 14 columns and every other type 9. The order must match the column numbers that
// ShowSortRobotStatus and ShowRobotStatus write.
QStringList CMainWindow::RobotStatusHeader(int sysType)
{
    if (sysType == kSortSysType)
        return {tr("Device No"),    tr("CoordinateX"),    tr("CoordinateY"), tr("Run Status"),
                tr("Extra Status"), tr("TargetTaskType"), tr("Direction"),   tr("OrderNumber"),
                tr("Rack Direction"), tr("Energy"),       tr("TargetX"),     tr("TargetY"),
                tr("Battery Temperature"), tr("TaskId")};
    return {tr("CoordinateX"), tr("CoordinateY"), tr("Direction"),   tr("Run Status"), tr("Rack No"),
            tr("Rack Direction"), tr("Energy"),   tr("Rack Weight"), tr("TaskId")};
}

// Bands by percentage: below 5, including negative values, gives battery0; exactly 5 has its own
// picture; then 6–19, 20–49, 50–59, 60–79 and 80–99; 100 or more gives battery100. For example, 37
// gives "pic_battery20-49.png".
std::string CMainWindow::BatteryPictureFile(int battery)
{
    if (battery < 5)
        return "pic_battery0.png";
    if (battery == 5)
        return "pic_battery5.png";
    if (battery < 20)
        return "pic_battery6-19.png";
    if (battery < 50)
        return "pic_battery20-49.png";
    if (battery < 60)
        return "pic_battery50-59.png";
    if (battery < 80)
        return "pic_battery60-79.png";
    if (battery < 100)
        return "pic_battery80-99.png";
    return "pic_battery100.png";
}

// State 2 (offline) wins over charging and load. Otherwise charging wins over loaded, and state 3
// adds "_exception". For example, pod, state 3, loaded gives "pic_pod_carry_exception.png", and
// parking, loaded gives "pic_parking_execute.png". Any sysType that is neither sort nor parking
// uses the pod set.
std::string CMainWindow::RobotPictureFile(int sysType, int deviceState, bool charging, bool loaded)
{
    enum { Pod, Sort, Parking };
    const int set = sysType == kSortSysType ? Sort : (sysType == kParkingSysType ? Parking : Pod);
    // The sort robots' pictures never show a load.
    if (set == Sort)
        loaded = false;
    // Both tables are indexed by the enum above, so their order must stay Pod, Sort, Parking.
    static const char* const kPrefix[] = {"pic_pod_", "pic_sort_", "pic_parking_"};
    static const char* const kCarry[] = {"carry", "carry", "execute"};
    std::string name = kPrefix[set];
    if (deviceState == 2)
        return name + "off_line.png";
    const bool exception = deviceState == 3;
    if (charging)
        name += "charging";
    else if (loaded)
        name += kCarry[set];
    else
        name += "empty";
    return name + (exception ? "_exception.png" : ".png");
}

void CMainWindow::InitTables()
{
    // Read-only, one whole row selectable at a time, alternating row colours, no row numbers, and
    // both scroll bars always shown.
    QTableWidget* table = m_pTbwRobotStatus;
    table->setWindowTitle(tr("RobotStatus"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setMouseTracking(true);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->setVisible(false);
    table->setShowGrid(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetRobotStatusTableStyle();

    QTableWidget* files = m_pTbwFileName;
    files->setWindowTitle(tr("Played File Names"));
    files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    files->setSelectionBehavior(QAbstractItemView::SelectRows);
    files->setSelectionMode(QAbstractItemView::SingleSelection);
    files->setAlternatingRowColors(false);
    files->setFrameShape(QFrame::NoFrame);
    files->setShowGrid(true);
    files->verticalHeader()->setVisible(false);
    files->setMouseTracking(true);
    files->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    files->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    files->setStyleSheet(QStringLiteral(
        "QTableWidget{background: rgba(248,249,251,0.38);gridline-color: rgb(221, 224, 232);border: 1px solid rgb(221, "
        "224, 232);}QAbstractItemView::item { padding-left:10px; border: none; font:Bold 13px Microsoft "
        "YaHei;color:rgb(45,45,45);background:rgba(248, 249, 251,0.38);}QAbstractItemView::item:selected "
        "{color:rgb(45,45,45);background:rgb(208, 211, 219)}"));
    files->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section{color:rgb(101,101,101);border:none;font:Bold 13px Microsoft "
        "YaHei;/*border-radius:5px;*/height:23px;margin-left:1px;background:rgba(248,249,251,0.38);}"));
    files->horizontalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));
    files->verticalScrollBar()->setStyleSheet(VerticalScrollBarStyle());

    // Builds the status table's columns from m_iSysType after its style is set.
    InitRobotStatusHeader();

    files->clear();
    // Column 1 is hidden below, so the list shows only the path column.
    files->setColumnCount(2);
    files->setRowCount(0);
    files->verticalHeader()->setVisible(false);
    files->setHorizontalHeaderLabels({tr("Played File Path"), tr("")});
    files->horizontalHeader()->setFixedHeight(42);
    files->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    files->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The files of one run differ only at the end of their paths: the path column takes the
    // list's width, and a long path keeps its file name in sight there, on one line.
    files->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    files->setColumnHidden(1, true);
    files->setWordWrap(false);
    // This is the view-wide default. The delegate on column 0 draws its own folder-only elision
    // and turns the style's eliding off for that column.
    files->setTextElideMode(Qt::ElideMiddle);
    auto* paths = new CPathItemDelegate(files);
    files->setItemDelegateForColumn(0, paths);
    // Attached after the delegate: it hooks the model's row signals so the path column's minimum
    // width follows the rows' file names, measured with the view's font and row height.
    paths->KeepNamesWhole(files, 0);
    files->clearContents();
    files->setRowCount(0);
}

void CMainWindow::SetRobotStatusTableStyle()
{
    m_pTbwRobotStatus->setStyleSheet(QStringLiteral(
        "QTableWidget{background:rgba(248,249,251,0.38);alternate-background-color:rgba(223, 225, "
        "230,0.96);gridline-color: rgb(206, 211, 219);border: 1px solid rgb(206, 211, 219);}QAbstractItemView::item { "
        "padding-left:12px; border: none; font:Bold 13px Microsoft YaHei;color:rgb(90,90,90);/*background:rgb(248, "
        "249, 251);*/}QAbstractItemView::item:selected{padding-left:12px; border: none;font:Bold 13px Microsoft "
        "YaHei;color:rgb(255,255,255);background:rgb(74, 95, 145)}"));
    m_pTbwRobotStatus->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section{color:rgb(101,101,101);border:none;font:Bold 13px Microsoft "
        "YaHei;height:30px;background:rgba(248,249,251,0.38);}"));
    m_pTbwRobotStatus->horizontalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));
    m_pTbwRobotStatus->verticalScrollBar()->setStyleSheet(VerticalScrollBarStyle());
}

void CMainWindow::InitRobotStatusHeader()
{
    // Taken like the row writers, so the columns are not rebuilt while a row is being filled.
    std::lock_guard<std::recursive_mutex> rows(m_csRobotTable);
    QTableWidget* table = m_pTbwRobotStatus;
    // clear() removes the header labels along with the items; the column count is then taken from
    // the new header.
    table->clear();
    const QStringList header = RobotStatusHeader(m_iSysType);
    table->setColumnCount(header.size());
    table->setRowCount(0);
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels(header);
    table->horizontalHeader()->setFixedHeight(40);
    table->verticalHeader()->setVisible(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int column = 0; column < header.size(); ++column)
        table->setColumnWidth(column, 80);
    table->clearContents();
    table->setRowCount(0);
}

void CMainWindow::ClearRobotStatusTable()
{
    std::lock_guard<std::recursive_mutex> rows(m_csRobotTable);
    // Removes every item and row; the columns and the header stay.
    m_pTbwRobotStatus->clearContents();
    m_pTbwRobotStatus->setRowCount(0);
}

void CMainWindow::ResetRobotPanel()
{
    m_pEdtRobotIndex->setText(QString());
    m_pLbDevCode->setText(QStringLiteral("0000"));
    m_pLbDevIPValue->setText(QStringLiteral("0.0.0.0"));
    m_pLbDevStatus->setText(tr("Device Status"));
    m_pLbDevPowerValue->setText(QStringLiteral("0"));
    m_pEdtRobotIndex->setText(QString());
}

void CMainWindow::ResetRobotPictures()
{
    // Placeholder names; the labels change only at the next paint.
    m_strRobotPicture = std::string(kPictureFolder) + "pic_pod_empty.png";
    m_strBatteryPicture = std::string(kPictureFolder) + "pic_battery0.png";
}

int CMainWindow::OnSlotSetRobotStatusRcd(const ROBOT_DATA& stRobotInfo)
{
    // The picture comes from the raw value, even when it is out of range: -1 shows battery0 while
    // the text shows the no-battery string.
    SetBatteryPicture(stRobotInfo.iBattery);
    if (m_iSysType == kSortSysType)
        ShowSortRobotStatus(stRobotInfo);
    else
        ShowRobotStatus(stRobotInfo);
    // The pictures are shown at the next paint.
    update();
    // Always 0.
    return 0;
}

QString CMainWindow::RunStatusText(int status) const
{
    RobotInfo info;
    // The status text is whatever CElementControl's conversion leaves in strStatus for this code.
    CElementControl::Instance().RobotStatusConvert(status, info);
    return info.strStatus;
}

QString CMainWindow::DeviceStateText(int deviceState) const
{
    // The same codes as RobotPictureFile: 2 is offline and 3 abnormal. Any code outside 1–5 clears
    // the label.
    switch (deviceState) {
    case 1: return tr("Online");
    case 2: return tr("Offline");
    case 3: return tr("Abnormal");
    case 4: return tr("Exclude");
    case 5: return tr("Maintain");
    default: return QString();
    }
}

// The task of the robot shown in the panel: the first one met in the store's walk.
QString CMainWindow::FindTaskId(const std::vector<_ROBOT_TASK>& tasks) const
{
    // Reads the number written at the start of ShowRobotPanel, so it must run after that write. A
    // label of "0000" gives 0.
    const int shown = m_pLbDevCode->text().toInt();
    for (const _ROBOT_TASK& task : tasks)
        if (task.iRobotId == shown)
            return QString::fromLocal8Bit(task.strTaskId.c_str());
    // A null string means no task, and EndStatusRow then leaves the task cell without an item.
    return QString();
}

// Shows the robot in the panel above the table and opens a new top row in the table; gives
// the texts both kinds of row share.
CMainWindow::RobotRow CMainWindow::ShowRobotPanel(const ROBOT_DATA& data, const QString& noBattery)
{
    m_pLbDevCode->setText(QString::number(data.iRobotId));
    RobotRow row;
    row.status = RunStatusText(data.iStatus);
    std::vector<_ROBOT_TASK> tasks;
    // Walks the whole store to collect every robot's tasks; FindTaskId later takes the first task
    // with the shown robot's id.
    CRobotHash::Instance().do_something_to_all(std::bind(get_all_robot_task, std::placeholders::_1, std::ref(tasks)));
    m_pLbDevStatus->setText(DeviceStateText(data.iDeviceStatus));
    // 0 to 100 inclusive is shown as a number; 101 or -1 shows noBattery instead.
    const bool batteryKnown = data.iBattery >= 0 && data.iBattery <= 100;
    row.battery = batteryKnown ? QString::number(data.iBattery) : noBattery;
    m_pLbDevPowerValue->setText(row.battery);
    m_pLbDevIPValue->setText(QString::fromLocal8Bit(data.strIp.c_str()));
    row.task = FindTaskId(tasks);
    // The new row is inserted after the panel texts are set and before the caller fills it,
    // because every SetCell writes row 0.
    m_pTbwRobotStatus->insertRow(0);
    return row;
}

// Puts the robot's task into the new row, if it has one, and starts the log afresh once it
// holds maxRows rows.
void CMainWindow::EndStatusRow(int taskColumn, const QString& task, int maxRows)
{
    QTableWidget* table = m_pTbwRobotStatus;
    if (!task.isNull())
        SetCell(table, taskColumn, task);
    // Checked after the new row is filled. With maxRows 3, the third row written empties the
    // table, so the log holds between 0 and maxRows-1 rows.
    if (table->rowCount() >= maxRows) {
        table->clearContents();
        table->setRowCount(0);
    }
}

void CMainWindow::ShowRobotStatus(const ROBOT_DATA& data)
{
    std::lock_guard<std::recursive_mutex> rows(m_csRobotTable);
    const RobotRow row = ShowRobotPanel(data, QStringLiteral("NO Battet UP"));
    QTableWidget* table = m_pTbwRobotStatus;
    SetCell(table, 0, QString::number(data.iXpos));
    SetCell(table, 1, QString::number(data.iYpos));
    SetCell(table, 2, QString::number(data.iDirection));
    SetCell(table, 4, QString::fromStdString(data.strPodId));
    SetCell(table, 5, QString::number(data.iPodDirection));
    // Column numbers follow the 9-column header: 3 is Run Status, 6 Energy, 8 TaskId.
    SetCell(table, 3, row.status);
    SetCell(table, 6, row.battery);
    SetCell(table, 7, QString::number(data.iWeight));
    EndStatusRow(8, row.task, kMaxStatusRows);
    // Status 7 counts as charging; a non-empty pod id counts as loaded.
    const bool charging = data.iStatus == 7;
    const bool loaded = !data.strPodId.empty();
    if (m_iSysType == kParkingSysType)
        SetParkingRobotPicture(data.iDeviceStatus, charging, loaded);
    else
        SetPodRobotPicture(data.iDeviceStatus, charging, loaded);
}

void CMainWindow::ShowSortRobotStatus(const ROBOT_DATA& data)
{
    std::lock_guard<std::recursive_mutex> rows(m_csRobotTable);
    const RobotRow row = ShowRobotPanel(data, tr("NO Battet UP"));
    QTableWidget* table = m_pTbwRobotStatus;
    SetCell(table, 0, QString::number(data.iRobotId));
    SetCell(table, 1, QString::number(data.iXpos));
    SetCell(table, 2, QString::number(data.iYpos));
    SetCell(table, 6, QString::number(data.iDirection));
    // By header order, the pod id fills the OrderNumber column and the pod direction fills the
    // Rack Direction column.
    SetCell(table, 7, QString::fromStdString(data.strPodId));
    SetCell(table, 8, QString::number(data.iPodDirection));
    SetCell(table, 10, QString::number(data.iAuxValue1));
    SetCell(table, 11, QString::number(data.iAuxValue2));
    SetCell(table, 5, QString());   // recordings hold no task type
    // 'g' with the default precision of 6: 36.5f gives "36.5".
    SetCell(table, 12, QString::number(static_cast<double>(data.fBatteryTemp), 'g'));
    SetCell(table, 3, row.status);
    // Extra Status shows the raw status code; Run Status, in column 3, shows its text.
    SetCell(table, 4, QString::number(data.iStatus));
    SetCell(table, 9, row.battery);
    EndStatusRow(13, row.task, kMaxSortStatusRows);
    SetSortRobotPicture(data.iDeviceStatus, data.iStatus == 7, false);
}

void CMainWindow::SetBatteryPicture(int battery)
{
    m_strBatteryPicture = kPictureFolder + BatteryPictureFile(battery);
}

void CMainWindow::SetPodRobotPicture(int deviceState, bool charging, bool loaded)
{
    // Passes 1 as the system type; any type that is neither sort nor parking selects the pod set.
    m_strRobotPicture = kPictureFolder + RobotPictureFile(1, deviceState, charging, loaded);
}

void CMainWindow::SetSortRobotPicture(int deviceState, bool charging, bool loaded)
{
    m_strRobotPicture = kPictureFolder + RobotPictureFile(kSortSysType, deviceState, charging, loaded);
}

void CMainWindow::SetParkingRobotPicture(int deviceState, bool charging, bool loaded)
{
    m_strRobotPicture = kPictureFolder + RobotPictureFile(kParkingSysType, deviceState, charging, loaded);
}

// A label is redrawn over its parent, so setting a picture again at every paint would keep
// the window painting: a picture goes to its label only when it changed.
void CMainWindow::ShowRobotPicture()
{
    if (m_strShownRobotPicture == m_strRobotPicture)
        return;
    m_strShownRobotPicture = m_strRobotPicture;
    // The name is cached before the pixmap is loaded, so a file that fails to load is not tried
    // again until the name changes.
    m_pLbRobotStatus->setPixmap(QPixmap(QString::fromStdString(m_strRobotPicture)));
}

void CMainWindow::ShowBatteryPicture()
{
    if (m_strShownBatteryPicture == m_strBatteryPicture)
        return;
    m_strShownBatteryPicture = m_strBatteryPicture;
    m_pLbRobotBattery->setPixmap(QPixmap(QString::fromStdString(m_strBatteryPicture)));
}

void CMainWindow::paintEvent(QPaintEvent*)
{
    // The pictures reach their labels only here, which is why a status update only needs update().
    ShowRobotPicture();
    ShowBatteryPicture();
}

} // namespace Tovrel
