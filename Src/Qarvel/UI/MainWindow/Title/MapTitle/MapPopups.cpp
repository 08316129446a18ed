/*
 * Builds the map bar's popups and ties their rows to stored map options and to map library calls.
 * Each COptionWidget row turns its check box's state change into SignalCheckedState. The popups'
 * handlers first write the choice to the settings singleton and then apply it to the map. When the
 * relay reports a map selection, both option popups reload the stored options; the option popup
 * creates the global info popup beside its button on first use, and the search chooser hides
 * itself and reports a kind number.
 */
#include "MainWindow/Title/MapTitle/MapPopups.h"

#include "MapView/MapLibCalls.h"
#include "SignalControlMrg.h"

#include "BasicParamManage/ParamSetupInfo.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "DbModule/DbModule.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"

#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Input/CheckBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

QFrame* HLine(const char* name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Writes one map option into the settings as an (option, checked) pair; StoredOption reads it
// back.
void StoreOption(enumMapOption option, bool checked)
{
    CXmlParamOperate::Instance().SetMapOption(std::make_pair(option, checked));
}

bool StoredOption(enumMapOption option)
{
    return CXmlParamOperate::Instance().GetMapOption(option);
}

} // namespace

// ---------------------------------------------------------------------------------------------
COptionWidget::COptionWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pCheckBox = new QarvelGUIToolKit::CCheckBox(this);
    m_pCheckBox->setObjectName("m_pCheckBox");
    m_pCheckBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_pCheckBox);
    setAttribute(Qt::WA_StyledBackground);
    connect(m_pCheckBox, &QCheckBox::stateChanged, this, &COptionWidget::OnCheckedStateChanged);
}

COptionWidget::~COptionWidget() = default;

void COptionWidget::SetText(const QString& text)
{
    m_pCheckBox->setText(text);
    m_pCheckBox->setToolTip(text);
}

void COptionWidget::SetCheckState(bool checked)
{
    // setCheckState signals only on a real change. Restoring a stored value that the box already
    // shows emits nothing, while a different value reaches the popup's handler, which stores it
    // again and applies it to the map.
    m_pCheckBox->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool COptionWidget::IsChecked() const
{
    return m_pCheckBox->isChecked();
}

void COptionWidget::OnCheckedStateChanged(int state)
{
    emit SignalCheckedState(state == Qt::Checked);
}

void COptionWidget::enterEvent(QEvent* event)
{
    // Changing the object name and polishing again lets style rules give the hovered row's check
    // box its own look; leaveEvent puts the plain name back.
    m_pCheckBox->setObjectName("m_pCheckBox_hover");
    style()->unpolish(m_pCheckBox);
    style()->polish(m_pCheckBox);
    QWidget::enterEvent(event);
}

void COptionWidget::leaveEvent(QEvent* event)
{
    m_pCheckBox->setObjectName("m_pCheckBox");
    style()->unpolish(m_pCheckBox);
    style()->polish(m_pCheckBox);
    QWidget::leaveEvent(event);
}

void COptionWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A press that reaches the row itself flips the box; the flip goes on through stateChanged to
    // SignalCheckedState, and SignalMouseClicked follows after it.
    m_pCheckBox->setChecked(!m_pCheckBox->isChecked());
    emit SignalMouseClicked();
}

// ---------------------------------------------------------------------------------------------
CMapGlobalInfoWidget::CMapGlobalInfoWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("CMapGlobalInfoWidget");
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(1, 1, 1, 1);
    m_pWidgetShowDeviceInfo = new COptionWidget(this);
    m_pWidgetShowDeviceInfo->setObjectName("m_pWidgetShowDeviceInfo");
    m_pWidgetShowTaskInfo = new COptionWidget(this);
    m_pWidgetShowTaskInfo->setObjectName("m_pWidgetShowTaskInfo");
    m_pWidgetShowKeyPointInfo = new COptionWidget(this);
    m_pWidgetShowKeyPointInfo->setObjectName("m_pWidgetShowKeyPointInfo");
    grid->addWidget(m_pWidgetShowDeviceInfo, 0, 0);
    grid->addWidget(HLine("line_7", this), 1, 0);
    grid->addWidget(m_pWidgetShowTaskInfo, 2, 0);
    // This separator is a child of the key-point row and is placed at the row's top by geometry,
    // not by the grid; the grid's rows 0 to 3 hold the device row, a line, the task row and the
    // key-point row.
    QFrame* line8 = HLine("line_8", m_pWidgetShowKeyPointInfo);
    line8->setGeometry(0, 0, 362, 3);
    grid->addWidget(m_pWidgetShowKeyPointInfo, 3, 0);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(160, 100);
    m_pWidgetShowDeviceInfo->SetText(tr("Show DeviceInfo"));
    m_pWidgetShowTaskInfo->SetText(tr("Show TaskInfo"));
    m_pWidgetShowKeyPointInfo->SetText(tr("Show Key Point Name"));

    // Without the relay, the popup keeps the options it loaded here and does not reload them on a
    // map change.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CMapGlobalInfoWidget::OnMapChanged);
    connect(m_pWidgetShowDeviceInfo, &COptionWidget::SignalCheckedState, this, &CMapGlobalInfoWidget::OnCheckedDeviceInfo);
    connect(m_pWidgetShowTaskInfo, &COptionWidget::SignalCheckedState, this, &CMapGlobalInfoWidget::OnCheckedTaskInfo);
    connect(m_pWidgetShowKeyPointInfo, &COptionWidget::SignalCheckedState, this,
            &CMapGlobalInfoWidget::OnCheckedKeyPointInfo);
    // Loading after the connections means that any stored value differing from the box's current
    // state is applied to the map at once through the handlers.
    LoadMapOption();
}

CMapGlobalInfoWidget::~CMapGlobalInfoWidget() = default;

void CMapGlobalInfoWidget::LoadMapOption()
{
    m_pWidgetShowDeviceInfo->SetCheckState(StoredOption(MapOption_ShowDeviceInfo));
    m_pWidgetShowTaskInfo->SetCheckState(StoredOption(MapOption_ShowTaskInfo));
    m_pWidgetShowKeyPointInfo->SetCheckState(StoredOption(MapOption_ShowKeyPointInfo));
}

void CMapGlobalInfoWidget::OnCheckedDeviceInfo(bool checked)
{
    StoreOption(MapOption_ShowDeviceInfo, checked);
    MapLib().ShowEleDetails(checked);
}

void CMapGlobalInfoWidget::OnCheckedTaskInfo(bool checked)
{
    StoreOption(MapOption_ShowTaskInfo, checked);
    MapLib().ShowPosDetails(checked);
}

void CMapGlobalInfoWidget::OnCheckedKeyPointInfo(bool checked)
{
    StoreOption(MapOption_ShowKeyPointInfo, checked);
    MapLib().ShowPosNameDetails(checked);
}

// The map code is unused; the options are read again from the settings whichever map was chosen.
void CMapGlobalInfoWidget::OnMapChanged(const std::string&)
{
    LoadMapOption();
}

// ---------------------------------------------------------------------------------------------
CMapOptionWidget::CMapOptionWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("CMapOptionWidget");
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(1, 1, 1, 1);
    auto row = [this](const char* name) {
        auto* w = new COptionWidget(this);
        w->setObjectName(name);
        return w;
    };
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        return b;
    };
    m_pWidgetShowCamera = row("m_pWidgetShowCamera");
    m_pWidgetShowMapGrid = row("m_pWidgetShowMapGrid");
    m_pWidgetShowMapPath = row("m_pWidgetShowMapPath");
    m_pWidgetEnableSimpleness = row("m_pWidgetEnableSimpleness");
    m_pBtnMapGlobalInfo = button("m_pBtnMapGlobalInfo");
    m_pBtnMapGlobalInfo->setCheckable(true);
    m_pBtnEditMapRoad = button("m_pBtnEditMapRoad");
    m_pBtnMapRecord = button("m_pBtnMapRecord");
    // r counts grid rows so that each entry is followed by a separator: 7 entries and 6 lines fill
    // rows 0 to 12.
    int r = 0;
    grid->addWidget(m_pWidgetShowCamera, r++, 0);
    grid->addWidget(HLine("m_lineShowCamera", this), r++, 0);
    grid->addWidget(m_pWidgetShowMapGrid, r++, 0);
    grid->addWidget(HLine("m_lineShowMapGrid", this), r++, 0);
    grid->addWidget(m_pWidgetShowMapPath, r++, 0);
    grid->addWidget(HLine("m_lineShowMapPath", this), r++, 0);
    grid->addWidget(m_pWidgetEnableSimpleness, r++, 0);
    grid->addWidget(HLine("m_lineEnableSimpleness", this), r++, 0);
    grid->addWidget(m_pBtnMapGlobalInfo, r++, 0);
    grid->addWidget(HLine("m_lineMapGlobalInfo", this), r++, 0);
    grid->addWidget(m_pBtnEditMapRoad, r++, 0);
    grid->addWidget(HLine("m_lineEditMapRoad", this), r++, 0);
    grid->addWidget(m_pBtnMapRecord, r++, 0);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(160, 248);
    m_pWidgetShowCamera->SetText(tr("Show Camera"));
    m_pWidgetShowMapGrid->SetText(tr("Show MapGrid"));
    m_pWidgetShowMapPath->SetText(tr("Show MapPath"));
    m_pWidgetEnableSimpleness->SetText(tr("Enable Simpleness"));
    m_pBtnMapGlobalInfo->setText(tr("Map Global Info"));
    m_pBtnEditMapRoad->setText(tr("Edit MapRoad"));
    m_pBtnMapRecord->setText(tr("Map Record"));

    if (CSignalControlMrg* relay = CSignalControlMrg::Instance()) {
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CMapOptionWidget::OnMapChanged);
        // The popup's record request is forwarded as the relay's own SignalStartRecord, so
        // listeners attach to the relay rather than to this popup.
        connect(this, &CMapOptionWidget::SignalStartRecord, relay, &CSignalControlMrg::SignalStartRecord);
    }
    connect(m_pWidgetShowCamera, &COptionWidget::SignalCheckedState, this, &CMapOptionWidget::OnCheckedCamera);
    connect(m_pWidgetShowMapGrid, &COptionWidget::SignalCheckedState, this, &CMapOptionWidget::OnCheckedMapGrid);
    connect(m_pWidgetShowMapPath, &COptionWidget::SignalCheckedState, this, &CMapOptionWidget::OnCheckedMapPath);
    connect(m_pWidgetEnableSimpleness, &COptionWidget::SignalCheckedState, this, &CMapOptionWidget::OnCheckedSimpleness);
    connect(m_pBtnEditMapRoad, &QPushButton::clicked, this, &CMapOptionWidget::OnClickedMapRoad);
    connect(m_pBtnMapRecord, &QPushButton::clicked, this, &CMapOptionWidget::OnClickedMapRecord);
    connect(m_pBtnMapGlobalInfo, &QPushButton::toggled, this, &CMapOptionWidget::OnClickedMapGlobalInfo);
    LoadMapOption();
}

CMapOptionWidget::~CMapOptionWidget() = default;

void CMapOptionWidget::ApplyCameras(bool show, bool keepUndeletable)
{
    // Reads the whole camera table, works on the list for the current map code and writes the
    // table back; if that map has no entry, it returns without writing. Every camera's element is
    // deleted first and its handle cleared. The exception is when keepUndeletable is set and
    // DelMapEle returns nonzero: the old handle is then kept and no element is added. When show is
    // set, each camera with a cleared handle is added again and its new handle stored.
    CXmlParamOperate::CameraTable cameras;
    CXmlParamOperate::Instance().GetCameraInfo(cameras);
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    auto entry = cameras.find(mapCode);
    if (entry == cameras.end())
        return;
    const bool grid = CMapInfoMgr::Instance().GetCurMapConfig().typeCode == 1;
    for (CameraItem& camera : entry->second) {
        const int deleted = MapLib().DelMapEle(camera.iPlayHandle);
        if (!keepUndeletable || deleted == 0)
            camera.iPlayHandle = -1;
        if (show && camera.iPlayHandle < 0) {
            // With map type code 1 the stored coordinates go to the map as they are; otherwise
            // they are divided by 1000, so an iX of 12500 becomes 12.5.
            const float x = grid ? static_cast<float>(camera.iX) : camera.iX / 1000.0f;
            const float y = grid ? static_cast<float>(camera.iY) : camera.iY / 1000.0f;
            camera.iPlayHandle = MapLib().AddMapEle(0, x, y, 360, 0, 1.0f, 1.0f, camera.strImgPath.c_str(), "", "");
        }
    }
    CXmlParamOperate::Instance().SetCameraInfo(cameras);
}

void CMapOptionWidget::LoadMapOption()
{
    // Cameras and map path are applied here directly, while grid and simpleness reach the map only
    // through their handlers, which run only when the restored state differs from the box. Setting
    // the camera box can run OnCheckedCamera first; the ApplyCameras call after it then deletes
    // and re-adds from the stored value either way.
    m_pWidgetShowCamera->SetCheckState(StoredOption(MapOption_ShowCamera));
    ApplyCameras(StoredOption(MapOption_ShowCamera), false);
    m_pWidgetShowMapGrid->SetCheckState(StoredOption(MapOption_ShowMapGrid));
    m_pWidgetShowMapPath->SetCheckState(StoredOption(MapOption_ShowMapPath));
    MapLib().ShowMapDir(StoredOption(MapOption_ShowMapPath));
    m_pWidgetEnableSimpleness->SetCheckState(StoredOption(MapOption_EnableSimpleness));
}

void CMapOptionWidget::OnCheckedCamera(bool checked)
{
    StoreOption(MapOption_ShowCamera, checked);
    // On checking, cameras for which DelMapEle returns nonzero keep their handle and are not added
    // a second time; on unchecking, every handle is cleared and nothing is added.
    ApplyCameras(checked, checked);
}

void CMapOptionWidget::OnCheckedMapGrid(bool checked)
{
    StoreOption(MapOption_ShowMapGrid, checked);
    MapLib().ClearMapBlckCoor(0);
}

void CMapOptionWidget::OnCheckedMapPath(bool checked)
{
    StoreOption(MapOption_ShowMapPath, checked);
    MapLib().ShowMapDir(checked);
}

void CMapOptionWidget::OnCheckedSimpleness(bool checked)
{
    StoreOption(MapOption_EnableSimpleness, checked);
    MapLib().SetMapMode(checked ? 1 : 0);
}

void CMapOptionWidget::OnClickedMapRoad()
{
    // The popup hides before acting, then switches the map mode and asks the relay for edit widget
    // 1; without a relay only the mode changes.
    hide();
    MapLib().SetMapMode(5);
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        emit relay->SignalShowEditWidget(1);
}

void CMapOptionWidget::OnClickedMapRecord()
{
    hide();
    // With no save path set, a prompt is shown and no recording is requested.
    if (CXmlParamOperate::Instance().GetVedioSavePath().empty()) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(
            tr("The save path Of the record file is not setted, Please set up the path first."), QString(), this);
        return;
    }
    emit SignalStartRecord(true);
}

void CMapOptionWidget::OnClickedMapGlobalInfo(bool checked)
{
    // Unchecking only hides the info popup; it is kept for the next check.
    if (!checked) {
        if (m_pGlobalInfo)
            m_pGlobalInfo->hide();
        return;
    }
    QWidget* main = parentWidget();
    // Created once, on the first check, as a child of this popup's parent, so that it sits beside
    // this popup rather than inside it.
    if (!m_pGlobalInfo)
        m_pGlobalInfo = new CMapGlobalInfoWidget(main);
    // The corner is the button's top-right point in this popup's coordinates, so an x of 1 and a
    // width of 158 give x 159. It is mapped into the parent's coordinates, or to the screen when
    // there is no parent and the info popup is a window of its own.
    const QPoint corner(m_pBtnMapGlobalInfo->x() + m_pBtnMapGlobalInfo->width(), m_pBtnMapGlobalInfo->y());
    m_pGlobalInfo->move(main ? mapTo(main, corner) : mapToGlobal(corner));
    m_pGlobalInfo->show();
    m_pGlobalInfo->raise();
}

void CMapOptionWidget::OnMapChanged(const std::string&)
{
    LoadMapOption();
}

void CMapOptionWidget::SetGlobalInfoChecked(bool checked)
{
    m_pBtnMapGlobalInfo->setChecked(checked);
}

void CMapOptionWidget::UpdateRecordEnabled()
{
    m_pBtnMapRecord->setEnabled(!CDbModule::Instance().IsRecording());
}

// ---------------------------------------------------------------------------------------------
CMapSearchWidget::CMapSearchWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("CMapSearchWidget");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        return b;
    };
    m_pBtnSearchRobot = button("m_pBtnSearchRobot");
    m_pBtnSearchPod = button("m_pBtnSearchPod");
    m_pBtnSearchOthers = button("m_pBtnSearchOthers");
    m_pBtnSearchCoordinate = button("m_pBtnSearchCoordinate");
    m_pLineSearchPod = HLine("m_pLineSearchPod", this);
    // Stretch 50 for each button against 1 for each line gives nearly all of the fixed 120-pixel
    // height to the buttons.
    column->addWidget(m_pBtnSearchRobot, 50);
    column->addWidget(HLine("m_pLineSearchRobot", this), 1);
    column->addWidget(m_pBtnSearchPod, 50);
    column->addWidget(m_pLineSearchPod, 1);
    column->addWidget(m_pBtnSearchOthers, 50);
    column->addWidget(HLine("m_pLineSearchOthers", this), 1);
    column->addWidget(m_pBtnSearchCoordinate, 50);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(100, 120);
    // With platform type 3 the rack button and its separator are hidden, and the other three
    // buttons take the freed height.
    const bool noPods = CLoginManage::Instance().GetPlatformType() == 3;
    m_pBtnSearchPod->setVisible(!noPods);
    m_pLineSearchPod->setVisible(!noPods);
    m_pBtnSearchRobot->setText(tr("Device"));
    m_pBtnSearchPod->setText(tr("Rack"));
    m_pBtnSearchOthers->setText(tr("Others"));
    m_pBtnSearchCoordinate->setText(tr("Coordinate"));
    connect(m_pBtnSearchRobot, &QPushButton::clicked, this, &CMapSearchWidget::OnSearchRobotClicked);
    connect(m_pBtnSearchPod, &QPushButton::clicked, this, &CMapSearchWidget::OnSearchPodClicked);
    connect(m_pBtnSearchOthers, &QPushButton::clicked, this, &CMapSearchWidget::OnSearchOthersClicked);
    connect(m_pBtnSearchCoordinate, &QPushButton::clicked, this, &CMapSearchWidget::OnSearchCoordinateClicked);
}

CMapSearchWidget::~CMapSearchWidget() = default;

void CMapSearchWidget::OnSearchRobotClicked()
{
    hide();
    // Each entry hides the chooser first and then reports its kind: 0 Device, 1 Rack, 2 Others, 3
    // Coordinate.
    emit SignalMapSearchSelect(0);
}

void CMapSearchWidget::OnSearchPodClicked()
{
    hide();
    emit SignalMapSearchSelect(1);
}

void CMapSearchWidget::OnSearchOthersClicked()
{
    hide();
    emit SignalMapSearchSelect(2);
}

void CMapSearchWidget::OnSearchCoordinateClicked()
{
    hide();
    emit SignalMapSearchSelect(3);
}

} // namespace Qarvel
