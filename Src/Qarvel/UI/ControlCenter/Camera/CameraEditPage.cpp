/*
 * Edits the cameras placed on the current map. The form shows one camera, map clicks choose which
 * one, and Save or Delete change the table of every map's cameras kept in m_mapCameraInfo. Each
 * change first rereads the table from the parameter store and changes the marks on the map.
 * WriteAndUpload then writes the whole table locally and uploads the current map's file. A camera
 * is known by its coordinates, and m_bCameraBusy stays set from a change until its upload answers,
 * so Refuse turns away further changes meanwhile.
 */
#include "ControlCenter/Camera/CameraEditPage.h"
#include "MapView/MapEventParam.h"

#include "ControlCenter/Camera/CameraFolder.h"
#include "ControlCenter/Camera/CameraMark.h"
#include "ControlCenter/Camera/CameraShowWidget.h"
#include "ControlCenter/Camera/RealPlayWidget.h"
#include "MapPanel/MapEditModeWidget.h"
#include "MapView/MapLibCalls.h"

#include "BasicParamManage/MapFileName.h"
#include "ElementManage/MapInfoMgr.h"
#include "NetworkAccessManager/NetworkAccessManager.h"

#include "base/Log.h"
#include "base/NetUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace Qarvel {

namespace {

// These are the map event types that OnMapEvent passes on; any other type is ignored.
const quint32 kEleClick = 2024;
const quint32 kEleDoubleClick = 2025;
const quint32 kMapClick = 2027;

std::string CurMap()
{
    return CMapInfoMgr::Instance().GetCurMapCode();
}

bool CameraOptionOn()
{
    return CXmlParamOperate::Instance().GetMapOption(MapOption_ShowCamera);
}

// Builds one form row: no spacing, 20 px at the sides, 6 px at the top, and a bottom margin that
// the caller may raise.
QHBoxLayout* Row(const char* name, int bottom = 6)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(name));
    row->setSpacing(0);
    row->setContentsMargins(20, 6, 20, bottom);
    return row;
}

QLabel* Label(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

CCameraEditPage::CCameraEditPage(QWidget* parent) : QWidget(parent)
{
    // The player is a window of its own with no parent, so the destructor hides and deletes it.
    m_pRealPlayWidget = new CRealPlayWidget(nullptr);
    SetupUi();
    InitCameraPage();
    InitCameraPageText();
    connect(m_pBtnCameraSave, &QPushButton::clicked, this, &CCameraEditPage::OnSaveCameraInfo);
    connect(m_pBtnCameraDelete, &QPushButton::clicked, this, &CCameraEditPage::OnDeleteCameraInfo);
    connect(m_pBtnStylePic, &QPushButton::clicked, this, &CCameraEditPage::OnChangeCameraStyle);
    // The style chooser is shared, and the style it reports becomes the picture of the next saved
    // camera.
    connect(CCameraShowWidget::Instance(), &CCameraShowWidget::SignalSelectCamera, this,
            &CCameraEditPage::OnSelectCamera);
}

CCameraEditPage::~CCameraEditPage()
{
    if (m_pRealPlayWidget) {
        m_pRealPlayWidget->hide();
        delete m_pRealPlayWidget;
        m_pRealPlayWidget = nullptr;
    }
}

void CCameraEditPage::SetupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("m_pPageCameraEdit"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout_camera"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout();
    outer->setObjectName(QStringLiteral("verticalLayout_camera"));
    auto* box = new QHBoxLayout();
    auto* rows = new QVBoxLayout();
    rows->setSpacing(0);

    QHBoxLayout* row = Row("horizontalLayout_CameraName");
    m_pLbCameraName = Label(this, "m_pLbCameraName");
    m_pEdtCameraName = Edit(this, "m_pEdtCameraName");
    row->addWidget(m_pLbCameraName);
    row->addWidget(m_pEdtCameraName);
    rows->addLayout(row);

    row = Row("horizontalLayout_Coordinate");
    m_pLbCameraCoordinate = Label(this, "m_pLbCameraCoordinate");
    auto* coordinate = new QHBoxLayout();
    coordinate->setSpacing(0);
    m_pEdtCameraCoordinateX = Edit(this, "m_pEdtCameraCoordinateX");
    m_pEdtCameraCoordinateX->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLbComma = new QLabel(this);
    m_pLbComma->setObjectName(QStringLiteral("m_pLbComma"));
    m_pLbComma->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pLbComma->setAlignment(Qt::AlignCenter);
    m_pEdtCameraCoordinateY = Edit(this, "m_pEdtCameraCoordinateY");
    m_pEdtCameraCoordinateY->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    coordinate->addWidget(m_pEdtCameraCoordinateX);
    coordinate->addWidget(m_pLbComma);
    coordinate->addWidget(m_pEdtCameraCoordinateY);
    row->addWidget(m_pLbCameraCoordinate);
    row->addLayout(coordinate);
    rows->addLayout(row);

    row = Row("horizontalLayout_ShowStyle");
    m_pLbShowStyle = Label(this, "m_pLbShowStyle");
    m_pBtnStylePic = new QPushButton(this);
    m_pBtnStylePic->setObjectName(QStringLiteral("m_pBtnStylePic"));
    m_pBtnStylePic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(m_pLbShowStyle);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_pBtnStylePic);
    rows->addLayout(row);

    // The five plain label-and-edit rows are built from this table, and each row writes its
    // widgets back through the member pointers.
    struct Field { const char* row; const char* label; const char* edit; QLabel** pLabel; QLineEdit** pEdit; };
    const Field fields[] = {
        {"horizontalLayout_UserName", "m_pLbUserName", "m_pEdtUserName", &m_pLbUserName, &m_pEdtUserName},
        {"horizontalLayout_Password", "m_pLbPassword", "m_pEdtPassword", &m_pLbPassword, &m_pEdtPassword},
        {"horizontalLayout_IpAddr", "m_pLbIpAddr", "m_pEdtIpAddr", &m_pLbIpAddr, &m_pEdtIpAddr},
        {"horizontalLayout_Port", "m_pLbPort", "m_pEdtPort", &m_pLbPort, &m_pEdtPort},
        {"horizontalLayout_Passageway", "m_pLbPassageway", "m_pEdtPassageway", &m_pLbPassageway, &m_pEdtPassageway},
    };
    for (const Field& field : fields) {
        // The last row, the channel, gets 8 px below it instead of 6.
        const bool last = std::string(field.row) == "horizontalLayout_Passageway";
        row = Row(field.row, last ? 8 : 6);
        *field.pLabel = Label(this, field.label);
        *field.pEdit = Edit(this, field.edit);
        row->addWidget(*field.pLabel);
        row->addWidget(*field.pEdit);
        rows->addLayout(row);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_CameraButtons"));
    buttons->setSpacing(8);
    buttons->setContentsMargins(20, 8, 20, 6);
    m_pBtnCameraDelete = new QPushButton(this);
    m_pBtnCameraDelete->setObjectName(QStringLiteral("m_pBtnCameraDelete"));
    m_pBtnCameraDelete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pBtnCameraSave = new QPushButton(this);
    m_pBtnCameraSave->setObjectName(QStringLiteral("m_pBtnCameraSave"));
    m_pBtnCameraSave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_pBtnCameraDelete);
    buttons->addWidget(m_pBtnCameraSave);
    // The spacer takes half the row and the two buttons a quarter each.
    buttons->setStretch(0, 2);
    buttons->setStretch(1, 1);
    buttons->setStretch(2, 1);
    rows->addLayout(buttons);

    box->addLayout(rows);
    outer->addLayout(box);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The rows get 8 parts of the height and the bottom spacer gets 6.
    outer->setStretch(0, 8);
    outer->setStretch(1, 6);
    gridLayout->addLayout(outer, 0, 0, 1, 1);
}

void CCameraEditPage::InitCameraPage()
{
    // Validators limit what can be typed, but text they only deem intermediate can remain in a
    // field, so Save checks the port and channel ranges again.
    m_pEdtCameraCoordinateX->setValidator(new QIntValidator(-100000000, 100000000, m_pEdtCameraCoordinateX));
    m_pEdtCameraCoordinateY->setValidator(new QIntValidator(-100000000, 100000000, m_pEdtCameraCoordinateY));
    m_pEdtPort->setValidator(new QIntValidator(0, 65535, m_pEdtPort));
    m_pEdtPassageway->setValidator(new QIntValidator(1, 32, m_pEdtPassageway));
    m_pEdtPassword->setEchoMode(QLineEdit::Password);
    // These defaults match the ones FreshCamera gives a new camera.
    m_pEdtPort->setText(QStringLiteral("8000"));
    m_pEdtPassageway->setText(QStringLiteral("1"));
    // The button shows the neutral picture until a style is chosen; style 1 is current.
    SetStylePicture(CameraFolder::PicturePath("pic.png"));
    m_strCameraPicPath = CameraFolder::StylePicturePath(1);
}

void CCameraEditPage::InitCameraPageText()
{
    m_pLbCameraName->setText(tr("Camera Name"));
    m_pLbCameraCoordinate->setText(tr("Coordinate"));
    m_pLbComma->setText(QStringLiteral(","));
    m_pLbShowStyle->setText(tr("Show Style"));
    m_pLbUserName->setText(tr("User Name"));
    m_pLbPassword->setText(tr("Password"));
    m_pLbIpAddr->setText(tr("Ip Addr"));
    m_pLbPort->setText(tr("Port"));
    m_pLbPassageway->setText(tr("Passageway"));
    m_pBtnCameraDelete->setText(tr("Delete"));
    m_pBtnCameraSave->setText(tr("Save"));
}

void CCameraEditPage::SetStylePicture(const std::string& path)
{
    // A path that does not load gives a null pixmap and so an empty button icon.
    m_cameraPixmap = QPixmap(QarvelGUIToolKit::ConvertToUnicode(path.c_str()));
    QIcon icon;
    icon.addPixmap(m_cameraPixmap, QIcon::Normal, QIcon::Off);
    m_pBtnStylePic->setIcon(icon);
    m_pBtnStylePic->setIconSize(QSize(48, 48));
}

void CCameraEditPage::ReloadCameras()
{
    // Reads the stored cameras into m_mapCameraInfo, so that a change starts from what was last
    // stored.
    CXmlParamOperate::Instance().GetCameraInfo(m_mapCameraInfo);
    // A camera file may come from another client: its pictures are this program's files of
    // the same name.
    for (auto& entry : m_mapCameraInfo) {
        for (CameraItem& camera : entry.second)
            camera.strImgPath = CameraFolder::ResolvePicture(camera.strImgPath);
    }
}

CameraItem CCameraEditPage::FreshCamera(int x, int y) const
{
    CameraItem camera;
    camera.iX = x;
    camera.iY = y;
    camera.strImgPath = m_strCameraPicPath;
    camera.iPort = 8000;
    camera.iChannel = 1;
    // The value -1 stands for no mark on the map. OnMapEleClick and the deletes use this field as
    // the mark's map element.
    camera.iPlayHandle = -1;
    return camera;
}

void CCameraEditPage::EnterPage()
{
    if (m_pMapEditModeWidget)
        m_pMapEditModeWidget->SetCameraMode(true);
    m_bPageShown = true;
    ReloadCameras();
    // The copy taken here, with the pictures that ReloadCameras resolved, is what gets written
    // back after the marks are laid out again.
    CameraTable table = m_mapCameraInfo;
    const auto found = table.find(CurMap());
    // When this map has no cameras, nothing is laid out or written.
    if (found == table.end())
        return;
    RelayCameraMarks(found->second, [](const CameraItem& camera) { return camera.strImgPath; });
    CXmlParamOperate::Instance().SetCameraInfo(table);
}

void CCameraEditPage::LeavePage()
{
    m_bPageShown = false;
}

void CCameraEditPage::OnChangeMap(const std::string& /*mapCode*/)
{
    // A map change while the page is hidden is picked up by the next EnterPage.
    if (m_bPageShown)
        EnterPage();
}

// The map view's events reach the page through this one entry. OnMapEleClick and OnMapDBClick
// reread the cameras first, while OnMapClick uses the table as it stands.
void CCameraEditPage::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    switch (uType) {
    case kEleClick:
        OnMapEleClick(wParam, lParam);
        break;
    case kEleDoubleClick:
        OnMapDBClick(wParam, lParam);
        break;
    case kMapClick:
        OnMapClick(wParam, lParam);
        break;
    default:
        break;
    }
}

void CCameraEditPage::OnMapClick(const quintptr wParam, const qintptr lParam)
{
    // With the camera option on, clicks are recorded even while the page is hidden, so a later
    // double click can still play the camera at that point.
    if (!CameraOptionOn() && !m_bPageShown)
        return;
    m_ptLastClick.x = SignedParam(wParam);
    m_ptLastClick.y = SignedParam(lParam);
    if (m_bPageShown)
        ShowCameraAt(m_ptLastClick.x, m_ptLastClick.y);
}

void CCameraEditPage::ShowCameraAt(int x, int y)
{
    m_ptLastClick.x = x;
    m_ptLastClick.y = y;
    const auto found = m_mapCameraInfo.find(CurMap());
    if (found != m_mapCameraInfo.end()) {
        for (const CameraItem& camera : found->second) {
            // Only an exact hit counts. A click at (100, 201) does not find a camera at (100,
            // 200), and a new camera is shown instead.
            if (camera.iX == x && camera.iY == y) {
                ShowCameraItem(camera);
                return;
            }
        }
    }
    ShowCameraItem(FreshCamera(x, y));
}

void CCameraEditPage::OnMapEleClick(const quintptr wParam, const qintptr /*lParam*/)
{
    if (!CameraOptionOn() && !m_bPageShown)
        return;
    ReloadCameras();
    const int element = SignedParam(wParam);
    const auto found = m_mapCameraInfo.find(CurMap());
    if (found == m_mapCameraInfo.end())
        return;
    for (const CameraItem& camera : found->second) {
        // The clicked element is matched against each camera's mark. That camera's point becomes
        // the last click, so a following double click plays it.
        if (camera.iPlayHandle == element) {
            m_ptLastClick.x = camera.iX;
            m_ptLastClick.y = camera.iY;
            if (m_bPageShown)
                ShowCameraItem(camera);
            return;
        }
    }
}

void CCameraEditPage::OnMapDBClick(const quintptr /*wParam*/, const qintptr /*lParam*/)
{
    // The double click's own parameters are unused; the camera played is the one at the point of
    // the click before it.
    if (!CameraOptionOn() && !m_bPageShown)
        return;
    ReloadCameras();
    const auto found = m_mapCameraInfo.find(CurMap());
    if (found == m_mapCameraInfo.end())
        return;
    for (const CameraItem& camera : found->second) {
        if (camera.iX == m_ptLastClick.x && camera.iY == m_ptLastClick.y) {
            PlayCamera(camera);
            return;
        }
    }
}

void CCameraEditPage::PlayCamera(const CameraItem& camera)
{
    if (!m_pRealPlayWidget)
        return;
    m_pRealPlayWidget->PlayCamera(camera);
    // The player is shown and activated on every play, also when it is already open.
    m_pRealPlayWidget->show();
    m_pRealPlayWidget->activateWindow();
}

void CCameraEditPage::ShowCameraItem(const CameraItem& camera)
{
    m_ptLastClick.x = camera.iX;
    m_ptLastClick.y = camera.iY;
    // Every field is overwritten, including any the user typed but did not save.
    m_pEdtCameraName->setText(QString::fromStdString(camera.strName));
    m_pEdtUserName->setText(QString::fromStdString(camera.strUser));
    m_pEdtPassword->setText(QString::fromStdString(camera.strPassword));
    m_pEdtIpAddr->setText(QString::fromStdString(camera.strIP));
    m_pEdtCameraCoordinateX->setText(QString::number(camera.iX));
    m_pEdtCameraCoordinateY->setText(QString::number(camera.iY));
    m_pEdtPort->setText(QString::number(camera.iPort));
    m_pEdtPassageway->setText(QString::number(camera.iChannel));
    SetStylePicture(camera.strImgPath);
}

CameraItem CCameraEditPage::GetCameraItemFromUi() const
{
    CameraItem camera;
    camera.strName = m_pEdtCameraName->text().toStdString();
    camera.strUser = m_pEdtUserName->text().toStdString();
    camera.strPassword = m_pEdtPassword->text().toStdString();
    camera.strIP = m_pEdtIpAddr->text().toStdString();
    // Text that is not a number becomes 0; for the channel, that fails the [1,32] check in Save.
    camera.iX = m_pEdtCameraCoordinateX->text().toInt(nullptr, 10);
    camera.iY = m_pEdtCameraCoordinateY->text().toInt(nullptr, 10);
    camera.iPort = m_pEdtPort->text().toInt(nullptr, 10);
    camera.iChannel = m_pEdtPassageway->text().toInt(nullptr, 10);
    // The picture is the style last chosen, not the one shown on the button for a loaded camera.
    camera.strImgPath = m_strCameraPicPath;
    camera.iPlayHandle = -1;
    return camera;
}

bool CCameraEditPage::CheckMapCode() const
{
    const std::string code = CurMap();
    // The code forms the name of the uploaded file camera_info_<code>.xml. An empty code, or one
    // that IsSafeMapCode rejects, stops the change with a failure toast.
    if (MapFileName::IsSafeMapCode(code) && !code.empty())
        return true;
    QLOG_WARN("Qarvel", "Camera file of map code %s refused", code.c_str());
    CHoverDialog::ShowInfoOperate(false, const_cast<CCameraEditPage*>(this));
    return false;
}

bool CCameraEditPage::Refuse(const char* what) const
{
    // This is checked before each change and again after the delete question, since an upload may
    // have started while the question was open.
    if (!m_bCameraBusy)
        return false;
    // An upload of an earlier change is still out; this change would race it.
    QLOG_WARN("Qarvel", "Camera %s refused: an upload is still running", what);
    return true;
}

void CCameraEditPage::OnSaveCameraInfo()
{
    // A save made while the previous change is still uploading is dropped; it is logged but not
    // shown to the user.
    if (Refuse("save"))
        return;
    struct Check { bool failed; const char* message; QLineEdit* focus; };
    // The fields are checked in this order. The first failing field is named in the prompt and
    // gets the focus.
    const Check required[] = {
        {m_pEdtCameraName->text().isEmpty(), QT_TR_NOOP("Camera name is not null"), m_pEdtCameraName},
        {m_pEdtUserName->text().isEmpty(), QT_TR_NOOP("User name is not null"), m_pEdtUserName},
        {m_pEdtPassword->text().isEmpty(), QT_TR_NOOP("Password is not null"), m_pEdtPassword},
        {Base::CheckInputIP(m_pEdtIpAddr->text().toLatin1().constData()) != 0, QT_TR_NOOP("IP input error"), m_pEdtIpAddr},
        {m_pEdtPort->text().isEmpty(), QT_TR_NOOP("Port is not null"), m_pEdtPort},
        {m_pEdtPassageway->text().isEmpty(), QT_TR_NOOP("Passageway is not null"), m_pEdtPassageway},
    };
    for (const Check& check : required) {
        if (check.failed) {
            CWarnDialog::ShowPromptInfo(tr(check.message), QString(), this);
            check.focus->setFocus();
            return;
        }
    }
    CameraItem camera = GetCameraItemFromUi();
    if (camera.iPort < 0 || camera.iPort > 65535) {
        CWarnDialog::ShowPromptInfo(tr("Port input error:[0,65535]"), QString(), this);
        m_pEdtPort->setFocus();
        return;
    }
    if (camera.iChannel < 1 || camera.iChannel > 32) {
        CWarnDialog::ShowPromptInfo(tr("Passageway input error:[1,32]"), QString(), this);
        m_pEdtPassageway->setFocus();
        return;
    }
    if (!CheckMapCode())
        return;

    // The table is reread before the change, so the save is merged into the stored table rather
    // than into an older copy.
    ReloadCameras();
    // The guard holds m_mutexCamera to the end of the method, over the table change and the start
    // of the upload.
    KRT_Guard guard(m_mutexCamera);
    m_bCameraBusy = true;
    const std::string map = CurMap();
    auto found = m_mapCameraInfo.find(map);
    if (found != m_mapCameraInfo.end()) {
        std::vector<CameraItem>& cameras = found->second;
        for (auto it = cameras.begin(); it != cameras.end(); ++it) {
            // A camera already at the same point is removed together with its map mark, so the
            // save replaces it. Saving at (100, 200) twice leaves one camera there.
            if (it->iX == camera.iX && it->iY == camera.iY) {
                MapLib().DelMapEle(it->iPlayHandle);
                cameras.erase(it);
                break;
            }
        }
        PlaceCameraMark(camera, camera.strImgPath);
        cameras.push_back(camera);
    } else {
        PlaceCameraMark(camera, camera.strImgPath);
        // For the first camera on this map, the map gets a new entry.
        m_mapCameraInfo[map] = std::vector<CameraItem>{camera};
    }
    WriteAndUpload();
}

bool CCameraEditPage::BeginDelete(int& x, int& y)
{
    if (Refuse("delete"))
        return false;
    // The camera to delete is the one at the coordinates in the form, not the last clicked point.
    x = m_pEdtCameraCoordinateX->text().toInt(nullptr, 10);
    y = m_pEdtCameraCoordinateY->text().toInt(nullptr, 10);
    // The table is reread so that the delete works on the stored data. BeginDelete returns false
    // only when a change is still out.
    ReloadCameras();
    return true;
}

void CCameraEditPage::OnDeleteCameraInfo()
{
    int x = 0;
    int y = 0;
    if (!BeginDelete(x, y))
        return;
    auto found = m_mapCameraInfo.find(CurMap());
    if (found == m_mapCameraInfo.end())
        return;
    std::vector<CameraItem>& cameras = found->second;
    auto it = cameras.begin();
    // When nothing is at the form's point, the delete ends silently, before any question is asked.
    while (it != cameras.end() && !(it->iX == x && it->iY == y))
        ++it;
    if (it == cameras.end())
        return;
    if (!CheckMapCode())
        return;
    // Only an answer of 1 goes on; any other answer leaves the table as it was.
    if (CWarnDialog::ShowInquiryInfo(tr("Please make sure that the camera is deleted?"), QString(), this) != 1)
        return;
    // The question ran an event loop: the table is looked up again.
    found = m_mapCameraInfo.find(CurMap());
    // Refuse is asked again, because another change may have started while the question was open.
    if (found == m_mapCameraInfo.end() || Refuse("delete"))
        return;
    // The iterator from before the question is not reused; the camera is searched for again by its
    // point.
    it = std::find_if(found->second.begin(), found->second.end(),
                      [x, y](const CameraItem& camera) { return camera.iX == x && camera.iY == y; });
    if (it == found->second.end())
        return;
    m_bCameraBusy = true;
    MapLib().DelMapEle(it->iPlayHandle);
    found->second.erase(it);
    // The form is cleared to a new camera at the same point.
    ShowCameraItem(FreshCamera(x, y));
    WriteAndUpload();
}

void CCameraEditPage::DeleteAllCameras()
{
    int x = 0;
    int y = 0;
    if (!BeginDelete(x, y))
        return;
    auto found = m_mapCameraInfo.find(CurMap());
    // Every mark on this map is removed, then the map's whole entry, so the written table no
    // longer lists the map.
    if (found != m_mapCameraInfo.end() && CheckMapCode()) {
        m_bCameraBusy = true;
        for (CameraItem& camera : found->second) {
            MapLib().DelMapEle(camera.iPlayHandle);
            camera.iPlayHandle = -1;
        }
        m_mapCameraInfo.erase(found);
        // The form is cleared only after the upload answers. With no cameras or a refused map
        // code, it is cleared at once below.
        WriteAndUpload([this, x, y] { ShowCameraItem(FreshCamera(x, y)); });
        return;
    }
    ShowCameraItem(FreshCamera(x, y));
}

void CCameraEditPage::OnChangeCameraStyle()
{
    CCameraShowWidget* chooser = CCameraShowWidget::Instance();
    const QPoint global = m_pBtnStylePic->mapToGlobal(QPoint(0, 0));
    // The chooser opens under the button, starting 128 px left of the button's left edge.
    chooser->move(global.x() - 128, global.y() + m_pBtnStylePic->height());
    chooser->show();
}

void CCameraEditPage::OnSelectCamera(int style)
{
    const std::string path = CameraFolder::StylePicturePath(style);
    // An empty path, meaning a style with no picture, leaves both the button and the chosen style
    // unchanged.
    if (path.empty())
        return;
    SetStylePicture(path);
    m_strCameraPicPath = path;
}

void CCameraEditPage::WriteAndUpload(const std::function<void()>& then)
{
    const std::string map = CurMap();
    QString reason;
    // The whole table, covering all maps, is written locally, but only the current map's file is
    // uploaded.
    if (!CXmlParamOperate::Instance().SetCameraInfo(m_mapCameraInfo, &reason)) {
        // The server gets no file this client failed to write: it would be the former one.
        m_bCameraBusy = false;
        CWarnDialog::ShowPromptInfo(tr("The cameras were not saved"), reason, this);
        return;
    }
    m_bCameraBusy = true;
    const QString name = QStringLiteral("camera_info_") + QString::fromStdString(map) + QStringLiteral(".xml");
    // The upload reads the file from the program's folder and puts it under the same name on the
    // server.
    const QString local = QCoreApplication::applicationDirPath() + "/" + name;
    const QString remote = QStringLiteral("/update/monitor/bin/") + name;
    CNetworkAccessManager::Instance().StartUploadFiles(remote, local, this, [this, then](bool ok, const QString& error) {
        // A failure with an error text gets a prompt saying the cameras were only saved locally; a
        // failure without one gets the failure toast.
        if (ok)
            CHoverDialog::ShowInfoOperate(true, this);
        else if (error.isEmpty())
            CHoverDialog::ShowInfoOperate(false, this);
        else
            CWarnDialog::ShowPromptInfo(error + "(" + tr("Only save local") + ")", this);
        // The busy flag is cleared on either outcome before then runs, so a follow-up step sees
        // the page free.
        m_bCameraBusy = false;
        if (then)
            then();
    });
}

} // namespace Qarvel
