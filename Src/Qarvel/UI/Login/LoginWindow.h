#pragma once
// The first window of the client: platform type, user, password, address and port of the
// web service. It offers the logins remembered in the login history, checks the inputs in a
// fixed order (the first fault shows in the error label), digests the password, records
// the attempt and hands the login to its worker on the window's own thread, so that it
// stays responsive with a turning spinner while the web service answers.
//
// The history keeps a password only for a login whose "Remember password" box is checked.

#include "LoginManage/LoginManage.h"
#include "LoginManage/RabbitmqInfoDef.h"

#include "toolkit/Window/Dialog.h"

#include <QPixmap>
#include <QPoint>
#include <QThread>
#include <QTimer>

#include <map>
#include <string>

class QCompleter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace QarvelGUIToolKit {
class CCheckBox;
}

namespace Qarvel {

class CDoLogInZorWeb;

// A login named at start (command line): it fills the window in; the password is typed.
struct CLoginPrefill
{
    int platformType = 0;   // 0: none given
    QString address;
    int port = 0;           // 0: none given
    QString user;
};

// --server ADDRESS --port PORT --user NAME --platform-type TYPE: each one optional; values
// that are not numbers or not offered types are left out.
CLoginPrefill ParseLoginPrefill(const QStringList& arguments);

class CLoginWindow : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT
public:
    explicit CLoginWindow(QWidget* parent = nullptr);
    ~CLoginWindow() override;

    // Ends the login thread (a login under way is dropped); the window itself stays. Safe to
    // call again.
    void StopLoginThread();

    // True at once when a platform type is stored; otherwise asks for one (false: cancelled).
    bool SelectPlatformType();
    // Starts the remembered automatic login once (first call only); true when it already
    // succeeded (in practice the answer comes later, while the window runs).
    bool AutoLogin();
    // Fills the window with a login named at start.
    void ApplyPrefill(const CLoginPrefill& prefill);

    int LoginResult() const { return m_nLoginResult; }
    int PlatformType() const { return m_nPlatformType; }
    bool IsBusy() const;

    // The error texts of the input checks and of the web-service answers.
    static QString Tr(const char* text);

signals:
    void SignalDoLogInZorWeb(bool bLoginECS, QString qsUsername, QString qsPwd, QString qsIP, QString qsPort);

public slots:
    void OnSetCurrentPlatformType(int ePlatformType);
    void OnModifyIPPortText(QString text);
    void OnLoadingIconTimerOut();
    void OnLogin();
    void OnServiceInfo();
    void OnShowPassword();
    void OnHidePassword();
    void OnClearUserInfo();
    void OnSystemIndexChanged(int index);
    void OnUserIndexChanged(int index);
    void OnIPIndexChanged(int index);
    void OnFormatIpPort(QString text);
    void OnLoginReturn(int iRet, QString qsIP, int nPort, QString qsInformation, RabbitmqInfoDef stRabbitmqInfoDef);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildForm();
    void InitLoginThread();
    void InitLoginInfo();
    void LoadHistoryInfo(int type, const std::string& address, int port, const std::string& user);
    void ClearComboBox();
    void SetLoginEnabled(bool enabled);
    void ShowError(const QString& text);
    static QString RemoveSpace(const QString& text);
    static QString FormatIpPort(const QString& text);

    // Form
    QLabel* m_pLabelBackground = nullptr;
    QWidget* m_pWidgetLeft = nullptr;
    QLabel* m_pLabelIcon = nullptr;
    QLabel* m_pLabelName = nullptr;
    QLabel* m_pLabelCompany = nullptr;
    QWidget* m_pWidgetRight = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QComboBox* m_pComboBoxSystem = nullptr;
    QLabel* m_pLabelUserIcon = nullptr;
    QComboBox* m_pComboBoxUserName = nullptr;
    QPushButton* m_pBtnClearUser = nullptr;
    QLabel* m_pLabelPasswordIcon = nullptr;
    QLineEdit* m_pLineEditPassword = nullptr;
    QPushButton* m_pBtnShowPassword = nullptr;
    QPushButton* m_pBtnHidePassword = nullptr;
    QLabel* m_pLabelErrorMsg = nullptr;
    QPushButton* m_pBtnLogin = nullptr;
    QarvelGUIToolKit::CCheckBox* m_pCheckBoxPassword = nullptr;
    QarvelGUIToolKit::CCheckBox* m_pCheckBoxAutoLogin = nullptr;
    QarvelGUIToolKit::CCheckBox* m_pCheckBoxECS = nullptr;
    QPushButton* m_pBtnServiceInfo = nullptr;
    QComboBox* m_pComboBoxIP = nullptr;
    QLineEdit* m_pLineEditPort = nullptr;

    QCompleter* m_pCompleter = nullptr;
    std::string m_strUserName;
    std::string m_strPassword;
    int m_nLoginResult = -1;
    int m_nPlatformType = PlatformType_TamselA;
    bool m_bFirstPass = true;
    bool m_bUnattended = false;   // the automatic login of the first pass is running
    bool m_bEcs = false;
    bool m_bRememberPassword = false;
    bool m_bAutoLogin = false;
    std::map<int, int> m_platformMap;
    std::map<int, std::string> m_addressMap;
    std::map<int, std::string> m_userMap;
    QThread m_loginThread;
    CDoLogInZorWeb* m_pWorker = nullptr;
    QTimer m_loadingTimer;
    QPoint m_dragAnchor{-1, -1};
    QPixmap m_loadingPixmap;
    int m_nAngle = 0;
};

} // namespace Qarvel
