#pragma once
// The camera page of the operate panel: places network cameras on the current map, edits a
// camera's name, position, style picture, login, address, port and channel, deletes one or
// all cameras of the map, and opens a camera's live view on a double click on its mark.
//
// Every change is written to the map's camera file beside the program and then uploaded to
// the server, from which the other clients fetch it. The panel that holds the page calls
// EnterPage when it shows the page (also after a change of map while it is shown),
// LeavePage when it shows another one, hands it the map events (OnMapEvent) and, once the
// operator confirmed the delete mode, DeleteAllCameras.

#include "BasicParamManage/ClientPoint.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "ControlCenter/ControlOperate/CameraPageSeam.h"

#include "krt/krt_sync.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <string>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Qarvel {

class CMapEditModeWidget;
class CRealPlayWidget;

class CCameraEditPage : public QWidget, public CCameraPageSeam
{
    Q_OBJECT
public:
    using CameraTable = CXmlParamOperate::CameraTable;

    explicit CCameraEditPage(QWidget* parent = nullptr);
    ~CCameraEditPage() override;

    // The panel's map edit toolbar: switched to camera mode on entering the page.
    void SetMapEditModeWidget(CMapEditModeWidget* toolbar) { m_pMapEditModeWidget = toolbar; }

    // The working copy of the camera table (the Control tab's camera refresh rewrites it).
    CameraTable& CameraInfo() { return m_mapCameraInfo; }
    CRealPlayWidget* RealPlayWidget() const { return m_pRealPlayWidget; }
    std::string CameraPicPath() const { return m_strCameraPicPath; }
    _CLIENT_POINT LastClick() const { return m_ptLastClick; }
    bool IsPageShown() const { return m_bPageShown; }
    // True from the start of a save, delete or delete-all to the end of its upload.
    bool IsBusy() const { return m_bCameraBusy; }

    // The form's controls.
    QLabel* m_pLbCameraName = nullptr;
    QLineEdit* m_pEdtCameraName = nullptr;
    QLabel* m_pLbCameraCoordinate = nullptr;
    QLineEdit* m_pEdtCameraCoordinateX = nullptr;
    QLabel* m_pLbComma = nullptr;
    QLineEdit* m_pEdtCameraCoordinateY = nullptr;
    QLabel* m_pLbShowStyle = nullptr;
    QPushButton* m_pBtnStylePic = nullptr;
    QLabel* m_pLbUserName = nullptr;
    QLineEdit* m_pEdtUserName = nullptr;
    QLabel* m_pLbPassword = nullptr;
    QLineEdit* m_pEdtPassword = nullptr;
    QLabel* m_pLbIpAddr = nullptr;
    QLineEdit* m_pEdtIpAddr = nullptr;
    QLabel* m_pLbPort = nullptr;
    QLineEdit* m_pEdtPort = nullptr;
    QLabel* m_pLbPassageway = nullptr;
    QLineEdit* m_pEdtPassageway = nullptr;
    QPushButton* m_pBtnCameraDelete = nullptr;
    QPushButton* m_pBtnCameraSave = nullptr;

    // What the operate panel asks of its camera page.
    void EnterCameraPage() override { EnterPage(); }
    void ShowCameraAt(int x, int y) override;
    void ShowCameraItem(const CameraItem& camera) override;
    void PlayCamera(const CameraItem& camera) override;

public slots:
    void EnterPage();
    void LeavePage();
    // Map host messages: 2024 element click, 2025 element double click, 2027 map click.
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnMapClick(const quintptr wParam, const qintptr lParam);
    void OnMapEleClick(const quintptr wParam, const qintptr lParam);
    void OnMapDBClick(const quintptr wParam, const qintptr lParam);
    // The shown map changed: a shown page is entered again on the new map.
    void OnChangeMap(const std::string& mapCode);
    void DeleteAllCameras() override;

    void OnSaveCameraInfo();
    void OnDeleteCameraInfo();
    void OnChangeCameraStyle();
    void OnSelectCamera(int style);

private:
    void SetupUi();
    void InitCameraPage();
    void InitCameraPageText();
    void ReloadCameras();
    CameraItem FreshCamera(int x, int y) const;
    CameraItem GetCameraItemFromUi() const;
    // The start of a delete: false when refused (see Refuse); else x and y are the edit
    // fields' place and the cameras are read afresh.
    bool BeginDelete(int& x, int& y);
    void SetStylePicture(const std::string& path);
    // Writes the camera file and sends it to the server; the page is busy until the answer,
    // whose toast comes before `then`.
    void WriteAndUpload(const std::function<void()>& then = std::function<void()>());
    // False (with a log line and a failure toast) when the current map code cannot name files.
    bool CheckMapCode() const;
    bool Refuse(const char* what) const;

    CameraTable m_mapCameraInfo;
    std::string m_strCameraPicPath;
    QPixmap m_cameraPixmap;
    _CLIENT_POINT m_ptLastClick;
    KRT_Mutex m_mutexCamera;
    bool m_bCameraBusy = false;
    bool m_bPageShown = false;
    CRealPlayWidget* m_pRealPlayWidget = nullptr;
    CMapEditModeWidget* m_pMapEditModeWidget = nullptr;

    QGridLayout* gridLayout = nullptr;
};

} // namespace Qarvel
