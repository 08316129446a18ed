/*
 * Builds and runs the frameless login dialog. The constructor lays out the form in code, fills the
 * platform list and starts a worker thread, then fills the server, user and password fields from
 * the stored login history. OnLogin checks the typed fields in a fixed order, records them as
 * history, digests the password and sends the request to the worker through a queued signal, with
 * the form disabled meanwhile. OnLoginReturn re-enables the form and either shows the error or
 * stores the server and accepts the dialog. m_bFirstPass is shared by AutoLogin and
 * OnSystemIndexChanged: only the first pass prefers the selected login and may log in unattended.
 */
#include "Login/LoginWindow.h"

#include "Login/DoLogInZorWeb.h"
#include "Login/PlatformTypeWindow.h"

#include "LoginManage/HistoryData.h"
#include "web/WebServerCall.h"

#include "base/CodePage.h"
#include "base/Digest.h"
#include "base/Log.h"
#include "base/LogConsole.h"
#include "base/NetUtil.h"
#include "base/StringUtil.h"
#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/DropShadow.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Input/CheckBox.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

#include <unistd.h>

#include <cstring>

namespace Qarvel {

namespace {

// One entry of the platform list: the value stored as combo item data, and its name, which is only
// marked for translation and is translated where it is used.
struct PlatformItem
{
    int type;
    const char* text;
};

// The order here gives the combo index, and the constructor maps index to type in m_platformMap.
// Type 4 is absent, so index and type differ: index 3 is type 5.
const PlatformItem kPlatforms[] = {{1, QT_TRANSLATE_NOOP("CLoginWindow", "Tamsel-A")},
                                   {2, QT_TRANSLATE_NOOP("CLoginWindow", "ZOR-B")},
                                   {3, QT_TRANSLATE_NOOP("CLoginWindow", "ZOR-C")},
                                   {5, QT_TRANSLATE_NOOP("CLoginWindow", "ZOR-D")}};

// The characters a user name must not hold.
const wchar_t kForbiddenNameCharacters[] = {0x20, 0x22, 0x25, 0x26, 0x27, 0x2C, 0x2F, 0x3B, 0x3C,
                                            0x3E, 0x3F, 0x40, 0x5C, 0x5E, 0x60, 0x5B, 0x5D, 0};

// The port field takes every port of the range the check allows.
const int kPortLength = 5;

// c_str() means the text ends at the first NUL byte even when the string holds more.
QString Decode(const std::string& utf8)
{
    return QString::fromUtf8(utf8.c_str());
}

QPushButton* NamedButton(const char* name, QWidget* parent)
{
    QPushButton* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* NamedLabel(const char* name, QWidget* parent)
{
    QLabel* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// A value is the argument right after its flag. A missing flag, or a flag given as the last
// argument, leaves the field empty or 0.
CLoginPrefill ParseLoginPrefill(const QStringList& arguments)
{
    const auto valueOf = [&arguments](const char* name) {
        const int at = arguments.indexOf(QString::fromLatin1(name));
        // at + 1 < size keeps a trailing flag with no value from reading past the list.
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    CLoginPrefill prefill;
    prefill.address = valueOf("--server");
    prefill.user = valueOf("--user");
    bool ok = false;
    const int port = valueOf("--port").toInt(&ok);
    // A port outside 1..65535, or one that is not a number, stays 0, which ApplyPrefill treats as
    // not given.
    if (ok && port > 0 && port <= 65535)
        prefill.port = port;
    const int type = valueOf("--platform-type").toInt(&ok);
    // Only a type that appears in kPlatforms is kept, so "--platform-type 4" leaves platformType
    // at 0.
    for (const PlatformItem& item : kPlatforms)
        if (ok && item.type == type)
            prefill.platformType = type;
    return prefill;
}

// Uses the same "CLoginWindow" context that QT_TRANSLATE_NOOP gave the kPlatforms names, so those
// names find their translations through here.
QString CLoginWindow::Tr(const char* text)
{
    return QCoreApplication::translate("CLoginWindow", text);
}

CLoginWindow::CLoginWindow(QWidget* parent)
    : QarvelGUIToolKit::CDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
{
    // Must come first: every statement below uses the widgets it creates.
    BuildForm();
    m_pLineEditPassword->setAttribute(Qt::WA_InputMethodEnabled, false);

    setWindowTitle(Tr("Login"));
    m_pLabelCompany->setText(Tr("Qarvel Robotics"));
    m_pLabelName->setText(QApplication::applicationDisplayName());
    m_pBtnClose->setToolTip(Tr("Close"));
    m_pCheckBoxPassword->setText(Tr("Remember password"));
    m_pCheckBoxAutoLogin->setText(Tr("Auto Login"));
    m_pCheckBoxECS->setText(Tr("ECS"));
    m_pBtnLogin->setText(Tr("Login"));
    m_pComboBoxSystem->clear();
    // m_platformMap maps combo index to platform type. OnSystemIndexChanged and OnLogin read the
    // type back through it.
    int index = 0;
    for (const PlatformItem& item : kPlatforms) {
        m_pComboBoxSystem->addItem(Tr(item.text), item.type);
        m_platformMap[index++] = item.type;
    }
    m_pComboBoxSystem->setCurrentIndex(0);
    m_pCheckBoxECS->setChecked(false);
    m_pCheckBoxECS->show();
    // Each 100 ms tick turns the spinner 90 degrees, so one full turn takes 400 ms.
    m_loadingTimer.setInterval(100);
    m_loadingTimer.setTimerType(Qt::PreciseTimer);
    m_loadingPixmap.load(QStringLiteral(":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_loading.svg"));
    connect(&m_loadingTimer, &QTimer::timeout, this, &CLoginWindow::OnLoadingIconTimerOut);

    new QarvelGUIToolKit::CDropShadow(m_pBtnLogin, {QPoint(0, 0), 10, QColor(25, 44, 88, 255)});
    new QarvelGUIToolKit::CDropShadow(m_pLabelBackground, {QPoint(0, 0), 10, QColor(40, 40, 43, 255)});

    // The address row stays hidden until the service button toggles it or a prefill supplies an
    // address.
    m_pComboBoxIP->hide();
    m_pLineEditPort->hide();
    m_pBtnHidePassword->hide();
    // Lowered so it stays behind both panels, which share its grid cell.
    m_pLabelBackground->setParent(this);
    m_pLabelBackground->lower();
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pBtnLogin->setAttribute(Qt::WA_StyledBackground);
    m_pComboBoxSystem->setView(new QListView(m_pComboBoxSystem));
    m_pComboBoxIP->setView(new QListView(m_pComboBoxIP));

    // The user icon and the clear button are laid out inside the user-name combo box itself, left
    // and right of a stretch. BuildForm creates them but never adds them to a row.
    QHBoxLayout* inner = new QHBoxLayout(m_pComboBoxUserName);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_pLabelUserIcon->setParent(m_pComboBoxUserName);
    m_pBtnClearUser->setParent(m_pComboBoxUserName);
    inner->addWidget(m_pLabelUserIcon);
    inner->addStretch(1);
    inner->addWidget(m_pBtnClearUser);
    m_pComboBoxUserName->setView(new QListView(m_pComboBoxUserName));

    QarvelGUIToolKit::MoveToScreenCenter(this);
    // The worker answers from another thread. The queued signal carrying RabbitmqInfoDef can only
    // deliver it once the type is registered.
    qRegisterMetaType<RabbitmqInfoDef>("RabbitmqInfoDef");

    m_pBtnServiceInfo->setText(Tr("Service Msg"));
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pBtnLogin, &QPushButton::clicked, this, &CLoginWindow::OnLogin);
    connect(m_pBtnServiceInfo, &QPushButton::clicked, this, &CLoginWindow::OnServiceInfo);
    connect(m_pBtnShowPassword, &QPushButton::clicked, this, &CLoginWindow::OnShowPassword);
    connect(m_pBtnHidePassword, &QPushButton::clicked, this, &CLoginWindow::OnHidePassword);
    connect(m_pBtnClearUser, &QPushButton::clicked, this, &CLoginWindow::OnClearUserInfo);
    connect(m_pComboBoxSystem, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CLoginWindow::OnSystemIndexChanged);
    connect(m_pComboBoxUserName, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CLoginWindow::OnUserIndexChanged);
    connect(m_pComboBoxIP, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CLoginWindow::OnIPIndexChanged);
    // Return in the password field logs in.
    connect(m_pLineEditPassword, &QLineEdit::returnPressed, this, [this] {
        // While a request is out the button is disabled, so Return cannot start a second login.
        if (m_pBtnLogin->isEnabled())
            OnLogin();
    });

    // The history must be loaded before InitLoginInfo reads the selected login from it.
    InitLoginThread();
    CLoginManage::Instance().LoadHistory();
    InitLoginInfo();
}

CLoginWindow::~CLoginWindow()
{
    // Stops the worker thread before the completer and timer are released.
    StopLoginThread();
    delete m_pCompleter;
    m_pCompleter = nullptr;
    m_loadingTimer.stop();
}

void CLoginWindow::StopLoginThread()
{
    // quit() ends the event loop only after the running slot returns, so wait() can block until an
    // ongoing login call finishes.
    if (m_loginThread.isRunning()) {
        m_loginThread.quit();
        m_loginThread.wait();
    }
}

void CLoginWindow::BuildForm()
{
    setObjectName(QStringLiteral("CLoginWindow"));
    resize(650, 516);
    m_pLabelBackground = NamedLabel("m_pLabelBackground", this);
    // The background fills the window behind the two panels (the window itself is clear).
    QGridLayout* window = new QGridLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(m_pLabelBackground, 0, 0);
    QHBoxLayout* panels = new QHBoxLayout();
    window->addLayout(panels, 0, 0);
    panels->setObjectName(QStringLiteral("horizontalLayout_9"));
    panels->setContentsMargins(0, 3, 20, 3);

    m_pWidgetLeft = new QWidget(this);
    m_pWidgetLeft->setObjectName(QStringLiteral("m_pWidgetLeft"));
    m_pWidgetLeft->setMinimumSize(320, 430);
    QVBoxLayout* left = new QVBoxLayout(m_pWidgetLeft);
    left->setObjectName(QStringLiteral("verticalLayout_5"));
    left->setContentsMargins(0, 34, 0, 85);
    m_pLabelIcon = NamedLabel("m_pLabelIcon", m_pWidgetLeft);
    m_pLabelIcon->setFixedSize(240, 140);
    m_pLabelName = NamedLabel("m_pLabelName", m_pWidgetLeft);
    m_pLabelName->setFixedSize(240, 24);
    m_pLabelCompany = NamedLabel("m_pLabelCompany", m_pWidgetLeft);
    m_pLabelCompany->setFixedSize(240, 24);
    for (QLabel* label : {m_pLabelIcon, m_pLabelName, m_pLabelCompany}) {
        label->setAlignment(Qt::AlignCenter);
        left->addWidget(label, 0, Qt::AlignHCenter);
    }
    panels->addWidget(m_pWidgetLeft);

    m_pWidgetRight = new QWidget(this);
    m_pWidgetRight->setObjectName(QStringLiteral("m_pWidgetRight"));
    m_pWidgetRight->setFixedWidth(290);
    m_pWidgetRight->setMinimumHeight(360);
    QVBoxLayout* right = new QVBoxLayout(m_pWidgetRight);
    m_pBtnClose = NamedButton("m_pBtnClose", m_pWidgetRight);
    m_pBtnClose->setFixedSize(26, 26);
    right->addWidget(m_pBtnClose, 0, Qt::AlignRight);
    m_pComboBoxSystem = new QComboBox(m_pWidgetRight);
    m_pComboBoxSystem->setObjectName(QStringLiteral("m_pComboBoxSystem"));
    m_pComboBoxSystem->setFixedHeight(35);
    right->addWidget(m_pComboBoxSystem);

    QHBoxLayout* userRow = new QHBoxLayout;
    userRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    // Created here but never added to userRow; the constructor reparents it into the user-name
    // combo box.
    m_pLabelUserIcon = NamedLabel("m_pLabelUserIcon", m_pWidgetRight);
    m_pLabelUserIcon->setFixedSize(40, 32);
    m_pComboBoxUserName = new QComboBox(m_pWidgetRight);
    m_pComboBoxUserName->setObjectName(QStringLiteral("m_pComboBoxUserName"));
    m_pComboBoxUserName->setMinimumWidth(146);
    m_pComboBoxUserName->setFixedHeight(32);
    m_pBtnClearUser = NamedButton("m_pBtnClearUser", m_pWidgetRight);
    m_pBtnClearUser->setFixedSize(40, 32);
    userRow->addWidget(m_pComboBoxUserName);
    right->addLayout(userRow);

    QHBoxLayout* passwordRow = new QHBoxLayout;
    passwordRow->setObjectName(QStringLiteral("horizontalLayout_7"));
    m_pLabelPasswordIcon = NamedLabel("m_pLabelPasswordIcon", m_pWidgetRight);
    m_pLabelPasswordIcon->setFixedSize(40, 32);
    m_pLineEditPassword = new QLineEdit(m_pWidgetRight);
    m_pLineEditPassword->setObjectName(QStringLiteral("m_pLineEditPassword"));
    m_pLineEditPassword->setMinimumWidth(146);
    m_pLineEditPassword->setFixedHeight(32);
    m_pLineEditPassword->setEchoMode(QLineEdit::Password);
    m_pBtnShowPassword = NamedButton("m_pBtnShowPassword", m_pWidgetRight);
    m_pBtnShowPassword->setFixedSize(32, 32);
    m_pBtnHidePassword = NamedButton("m_pBtnHidePassword", m_pWidgetRight);
    m_pBtnHidePassword->setFixedSize(40, 32);
    passwordRow->addWidget(m_pLabelPasswordIcon);
    passwordRow->addWidget(m_pLineEditPassword);
    passwordRow->addWidget(m_pBtnShowPassword);
    passwordRow->addWidget(m_pBtnHidePassword);
    right->addLayout(passwordRow);

    m_pLabelErrorMsg = NamedLabel("m_pLabelErrorMsg", m_pWidgetRight);
    m_pLabelErrorMsg->setMaximumHeight(20);
    right->addWidget(m_pLabelErrorMsg);
    m_pBtnLogin = NamedButton("m_pBtnLogin", m_pWidgetRight);
    m_pBtnLogin->setFixedHeight(32);
    m_pBtnLogin->setDefault(true);
    right->addWidget(m_pBtnLogin);

    QHBoxLayout* checks = new QHBoxLayout;
    checks->setObjectName(QStringLiteral("horizontalLayout"));
    checks->setSpacing(10);
    m_pCheckBoxPassword = new QarvelGUIToolKit::CCheckBox(m_pWidgetRight);
    m_pCheckBoxPassword->setObjectName(QStringLiteral("m_pCheckBoxPassword"));
    m_pCheckBoxAutoLogin = new QarvelGUIToolKit::CCheckBox(m_pWidgetRight);
    m_pCheckBoxAutoLogin->setObjectName(QStringLiteral("m_pCheckBoxAutoLogin"));
    m_pCheckBoxECS = new QarvelGUIToolKit::CCheckBox(m_pWidgetRight);
    m_pCheckBoxECS->setObjectName(QStringLiteral("m_pCheckBoxECS"));
    for (QarvelGUIToolKit::CCheckBox* box : {m_pCheckBoxPassword, m_pCheckBoxAutoLogin, m_pCheckBoxECS}) {
        box->setFixedHeight(20);
        checks->addWidget(box);
    }
    right->addLayout(checks);
    m_pBtnServiceInfo = NamedButton("m_pBtnServiceInfo", m_pWidgetRight);
    m_pBtnServiceInfo->setFixedHeight(24);
    right->addWidget(m_pBtnServiceInfo);

    QHBoxLayout* addressRow = new QHBoxLayout;
    addressRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    m_pComboBoxIP = new QComboBox(m_pWidgetRight);
    m_pComboBoxIP->setObjectName(QStringLiteral("m_pComboBoxIP"));
    m_pComboBoxIP->setEditable(true);
    m_pComboBoxIP->setFixedHeight(32);
    m_pLineEditPort = new QLineEdit(m_pWidgetRight);
    m_pLineEditPort->setObjectName(QStringLiteral("m_pLineEditPort"));
    m_pLineEditPort->setFixedHeight(32);
    addressRow->addWidget(m_pComboBoxIP, 3);
    addressRow->addWidget(m_pLineEditPort, 1);
    right->addLayout(addressRow);
    right->addStretch(1);
    panels->addWidget(m_pWidgetRight);

    setTabOrder(m_pComboBoxSystem, m_pComboBoxUserName);
    setTabOrder(m_pComboBoxUserName, m_pLineEditPassword);
    setTabOrder(m_pLineEditPassword, m_pBtnLogin);
    setTabOrder(m_pBtnLogin, m_pCheckBoxPassword);
    setTabOrder(m_pCheckBoxPassword, m_pCheckBoxAutoLogin);
    setTabOrder(m_pCheckBoxAutoLogin, m_pCheckBoxECS);
    setTabOrder(m_pCheckBoxECS, m_pBtnServiceInfo);
    setTabOrder(m_pBtnServiceInfo, m_pComboBoxIP);
    setTabOrder(m_pComboBoxIP, m_pLineEditPort);
    setTabOrder(m_pLineEditPort, m_pBtnClose);
    setTabOrder(m_pBtnClose, m_pBtnClearUser);
    setTabOrder(m_pBtnClearUser, m_pBtnShowPassword);
    setTabOrder(m_pBtnShowPassword, m_pBtnHidePassword);
}

// The worker is created once and moved to m_loginThread. Both connections therefore cross threads
// and are queued. The worker is deleted when the thread finishes.
void CLoginWindow::InitLoginThread()
{
    if (!m_pWorker)
        m_pWorker = new CDoLogInZorWeb;
    m_pWorker->moveToThread(&m_loginThread);
    connect(&m_loginThread, &QThread::finished, m_pWorker, &QObject::deleteLater);
    connect(m_pWorker, &CDoLogInZorWeb::SignalReturnResult, this, &CLoginWindow::OnLoginReturn);
    connect(this, &CLoginWindow::SignalDoLogInZorWeb, m_pWorker, &CDoLogInZorWeb::OnSlotDoLogInZorWeb);
    m_loginThread.start(QThread::InheritPriority);
}

// Puts the system combo on the type of the last selected login. setCurrentIndex emits a change
// only when the index actually changes, in which case OnSystemIndexChanged loads the history. When
// the index is already right, the history is loaded here instead.
void CLoginWindow::InitLoginInfo()
{
    m_pComboBoxIP->lineEdit()->setPlaceholderText(Tr("Please Input IP."));
    m_pLineEditPort->setPlaceholderText(Tr("Port"));
    m_pLineEditPort->setMaxLength(kPortLength);
    m_pComboBoxUserName->setEditable(true);
    m_pComboBoxUserName->lineEdit()->setPlaceholderText(Tr("Please Input UserName."));
    m_pLineEditPassword->setPlaceholderText(Tr("Please Input Password."));
    m_pComboBoxUserName->setEditText(QString());

    int type = PlatformType_TamselA;
    std::string address;
    int port = 80;
    std::string user;
    CLoginManage::Instance().GetSelectedLogin(type, address, port, user);
    int index = 0;
    // The last entry whose type matches wins. A type that is not in the list leaves index 0.
    for (const auto& entry : m_platformMap)
        if (entry.second == type)
            index = entry.first;
    const int before = m_pComboBoxSystem->currentIndex();
    m_pComboBoxSystem->setCurrentIndex(index);
    if (before == index)
        LoadHistoryInfo(type, address, port, user);
}

// Fills the address and user combos from the history of one platform type. Item data is the
// position, and m_addressMap and m_userMap keep the raw UTF-8 text for each position so the given
// address and user can be matched back to an index.
void CLoginWindow::LoadHistoryInfo(int type, const std::string& address, int port, const std::string& user)
{
    CLoginManage& login = CLoginManage::Instance();
    const QString portText = QString::number(port);

    CHistoryData::CSTable servers;
    login.GetCSHistory(type, servers);
    m_addressMap.clear();
    int i = 0;
    for (const auto& server : servers) {
        m_pComboBoxIP->addItem(Decode(server.first), i);
        m_addressMap[i] = server.first;
        ++i;
    }

    CHistoryData::UserTable users;
    login.GetUserHistoryList(type, users);
    m_userMap.clear();
    QStringList completions;
    i = 0;
    for (const auto& entry : users) {
        m_userMap[i] = entry.first;
        m_pComboBoxUserName->addItem(Decode(entry.first), i);
        completions << Decode(entry.first);
        ++i;
    }
    // Changing the user selection runs OnUserIndexChanged, which refills the password and check
    // boxes for that user. The block at the end then applies what GetUserPassword reports.
    m_pComboBoxUserName->setCurrentIndex(0);
    // Replaces the previous completer, since this runs again on every platform change.
    delete m_pCompleter;
    m_pCompleter = new QCompleter(completions, this);
    // MatchContains offers every stored name that holds the typed text anywhere, so "dm" offers
    // "admin".
    m_pCompleter->setFilterMode(Qt::MatchContains);
    m_pComboBoxUserName->setCompleter(m_pCompleter);

    int addressIndex = 0;
    for (const auto& entry : m_addressMap)
        if (entry.second == address)
            addressIndex = entry.first;
    // With no stored address matching, addressIndex stays 0 and the first entry is shown.
    m_pComboBoxIP->setCurrentIndex(addressIndex < m_pComboBoxIP->count() ? addressIndex : 0);
    m_pLineEditPort->setText(portText);

    int userIndex = 0;
    for (const auto& entry : m_userMap)
        if (entry.second == user)
            userIndex = entry.first;
    m_pComboBoxUserName->setCurrentIndex(userIndex);

    std::string password;
    // Also sets m_bRememberPassword, m_bAutoLogin and m_bEcs. AutoLogin later reads m_bAutoLogin.
    CHistoryData::Instance().GetUserPassword(type, user, address, password, m_bRememberPassword, m_bAutoLogin, m_bEcs);
    if (m_bRememberPassword) {
        m_pCheckBoxPassword->setChecked(true);
        m_pLineEditPassword->setText(Decode(password));
    } else {
        m_pLineEditPassword->clear();
    }
    if (m_bAutoLogin)
        m_pCheckBoxAutoLogin->setChecked(true);
    if (m_bEcs)
        m_pCheckBoxECS->setChecked(true);
}

void CLoginWindow::ClearComboBox()
{
    m_pComboBoxUserName->clear();
    m_pComboBoxIP->clear();
}

// Returns true right away when the manager already knows a platform type. Otherwise it runs the
// chooser modally and returns false when that is not accepted.
bool CLoginWindow::SelectPlatformType()
{
    if (CLoginManage::Instance().GetPlatformType() != 0)
        return true;
    CPlatformTypeWindow window(nullptr);
    if (window.exec() != QDialog::Accepted)
        return false;
    OnSetCurrentPlatformType(window.GetPlatformType());
    return true;
}

bool CLoginWindow::AutoLogin()
{
    // Reset first so a result left from an earlier attempt cannot count.
    m_nLoginResult = -1;
    // Only the first call, and only with auto-login stored for the loaded user, starts a login.
    // m_bUnattended keeps OnLogin from showing the history warning box.
    if (m_bAutoLogin && m_bFirstPass) {
        m_bUnattended = true;
        OnLogin();
        m_bUnattended = false;
    }
    m_bFirstPass = false;
    // m_nLoginResult is set only by OnLoginReturn, so the answer is true only if a result of 0 has
    // already arrived.
    return m_nLoginResult == 0;
}

void CLoginWindow::ApplyPrefill(const CLoginPrefill& prefill)
{
    // The prefilled type becomes the manager's type only when none is set, but it always selects
    // the matching combo entry.
    if (prefill.platformType != 0) {
        if (CLoginManage::Instance().GetPlatformType() == 0)
            CLoginManage::Instance().SetPlatformType(prefill.platformType);
        OnSetCurrentPlatformType(prefill.platformType);
    }
    if (!prefill.address.isEmpty()) {
        m_pComboBoxIP->setEditText(prefill.address);
        m_pComboBoxIP->show();
        m_pLineEditPort->show();
    }
    if (prefill.port > 0)
        m_pLineEditPort->setText(QString::number(prefill.port));
    // A prefilled user drops any password loaded for the previous user and puts the focus on the
    // empty password field.
    if (!prefill.user.isEmpty()) {
        m_pComboBoxUserName->setEditText(prefill.user);
        m_pLineEditPassword->clear();
        m_pLineEditPassword->setFocus(Qt::OtherFocusReason);
    }
}

bool CLoginWindow::IsBusy() const
{
    // SetLoginEnabled(false) disables the button for as long as a request is out.
    return !m_pBtnLogin->isEnabled();
}

void CLoginWindow::OnSetCurrentPlatformType(int ePlatformType)
{
    // Matches the item data, not the index, so type 5 finds index 3. An unknown type leaves the
    // selection as it is.
    for (int i = 0; i < m_pComboBoxSystem->count(); ++i)
        if (m_pComboBoxSystem->itemData(i).toInt() == ePlatformType) {
            m_pComboBoxSystem->setCurrentIndex(i);
            return;
        }
}

void CLoginWindow::OnSystemIndexChanged(int index)
{
    const int type = m_pComboBoxSystem->currentData().toInt();
    // The ECS box is shown only for PlatformType_TamselA, and PlatformType_Seven forces it on.
    m_pCheckBoxECS->setVisible(type == PlatformType_TamselA);
    if (type == PlatformType_Seven)
        m_pCheckBoxECS->setChecked(true);
    const auto found = m_platformMap.find(index);
    if (found == m_platformMap.end())
        return;
    // Every real change clears the password, resets the port to 80 and empties both combos before
    // the history of the new type is loaded.
    m_nPlatformType = found->second;
    m_pLineEditPassword->clear();
    m_pLineEditPort->setText(QStringLiteral("80"));
    ClearComboBox();

    std::string address;
    int port = 80;
    std::string user;
    CLoginManage& login = CLoginManage::Instance();
    // The first pass prefers the last selected login. Later passes, and a selected login of
    // another type, fall back to the current login of this type. When there is none, the method
    // returns and the lists stay empty.
    if (m_bFirstPass) {
        int selected = m_nPlatformType;
        login.GetSelectedLogin(selected, address, port, user);
        // The selected login of another type does not fill this one's lists.
        if (selected != m_nPlatformType) {
            address.clear();
            user.clear();
            port = 80;
            if (!login.GetCurrentLogin(m_nPlatformType, address, port, user))
                return;
        }
    } else if (!login.GetCurrentLogin(m_nPlatformType, address, port, user)) {
        return;
    }
    LoadHistoryInfo(m_nPlatformType, address, port, user);
}

void CLoginWindow::OnUserIndexChanged(int /*index*/)
{
    const std::string user = m_pComboBoxUserName->currentText().toUtf8().toStdString();
    QString address = RemoveSpace(m_pComboBoxIP->currentText());
    const int colon = address.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        address = address.left(colon);
    UserHistoryInfo info;
    CLoginManage::Instance().GetUserHistoryInfo(m_nPlatformType, address.toUtf8().toStdString(), user, info);
    // Without a remembered password the password field is cleared and the box unchecked, so
    // switching users never keeps another user's password.
    if (info.bRemember) {
        m_pLineEditPassword->setText(Decode(info.strPassword));
        m_pCheckBoxPassword->setChecked(true);
    } else {
        m_pLineEditPassword->clear();
        m_pCheckBoxPassword->setChecked(false);
    }
    m_pCheckBoxAutoLogin->setChecked(info.bAutoLogin);
    m_pCheckBoxECS->setChecked(info.bLoginEcs);
}

void CLoginWindow::OnIPIndexChanged(int /*index*/)
{
    const std::string address = m_pComboBoxIP->currentText().toUtf8().toStdString();
    CHistoryData::CSTable servers;
    CLoginManage::Instance().GetCSHistory(m_nPlatformType, servers);
    // The port is replaced only when the address text equals a stored address exactly; otherwise
    // the typed port stays.
    const auto found = servers.find(address);
    if (found != servers.end())
        m_pLineEditPort->setText(QString::number(found->second.iPort));
}

void CLoginWindow::OnServiceInfo()
{
    // Shows or hides the address and port fields together.
    const bool visible = m_pComboBoxIP->isVisible();
    m_pComboBoxIP->setVisible(!visible);
    m_pLineEditPort->setVisible(!visible);
}

void CLoginWindow::OnShowPassword()
{
    m_pBtnLogin->setFocus();
    // The show and hide buttons swap places, so only the one that reverses the current echo mode
    // is visible.
    m_pBtnShowPassword->hide();
    m_pBtnHidePassword->show();
    m_pLineEditPassword->setEchoMode(QLineEdit::Normal);
}

void CLoginWindow::OnHidePassword()
{
    m_pBtnLogin->setFocus();
    m_pBtnHidePassword->hide();
    m_pBtnShowPassword->show();
    m_pLineEditPassword->setEchoMode(QLineEdit::Password);
}

// Clears only the name and password texts. The stored history and the combo entries stay.
void CLoginWindow::OnClearUserInfo()
{
    m_pComboBoxUserName->setEditText(QString());
    m_pLineEditPassword->clear();
}

void CLoginWindow::ShowError(const QString& text)
{
    m_pLabelErrorMsg->setText(text);
}

QString CLoginWindow::RemoveSpace(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    return result;
}

// Checks run in a fixed order; the first failure shows its message and returns. Nothing is written
// to the history before every check has passed.
void CLoginWindow::OnLogin()
{
    m_pLabelErrorMsg->setText(QString());
    m_pLabelErrorMsg->setToolTip(QString());
    m_strUserName = m_pComboBoxUserName->currentText().toUtf8().toStdString();
    m_strPassword = m_pLineEditPassword->text().toUtf8().toStdString();
    const std::string address =
        QarvelGUIToolKit::ConvertFromUnicode(RemoveSpace(m_pComboBoxIP->currentText())).toStdString();
    const std::string portText = QarvelGUIToolKit::ConvertFromUnicode(m_pLineEditPort->text()).toStdString();

    if (address.empty())
        return ShowError(Tr("The address of service is empty."));
    if (portText.empty())
        return ShowError(Tr("The Port of service is empty."));
    if (m_strUserName.empty())
        return ShowError(Tr("User is empty."));
    if (m_strPassword.empty())
        return ShowError(Tr("Pwd is empty."));
    // The size counts UTF-8 bytes, so a name of 6 characters of 3 bytes each (18 bytes) is already
    // too long.
    if (m_strUserName.size() > 16)
        return ShowError(Tr("The maximum size of the username is 16 bits."));
    const std::wstring wideName = Base::StringToWstring(m_strUserName);
    // The name is rejected when g_IsVaildNameEx returns true for the name and
    // kForbiddenNameCharacters.
    if (Base::g_IsVaildNameEx(wideName.c_str(), kForbiddenNameCharacters))
        return ShowError(Tr("Please Input Invalid Username."));
    if (!Base::g_CantIncludeChinese(m_strPassword))
        return ShowError(Tr("The Password is not chinese."));
    if (!Base::g_CantIncludeChinese(address))
        return ShowError(Tr("The IP is not chinese."));
    // "80ab" reads as 80 and passes. "0" or "70000" fail the range.
    const int port = LeadingNumber(QString::fromStdString(portText));
    if (port < 1 || port > 65535)
        return ShowError(Tr("The port range is 1 to 65535."));
    // The address goes into a zeroed 25-byte buffer, leaving room for 24 characters and a
    // terminator. A longer address fails without calling CheckInputIP.
    bool addressOk = address.size() <= 24;
    if (addressOk) {
        char buffer[25];
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, address.data(), address.size());
        addressOk = Base::CheckInputIP(buffer) == 0;
    }
    if (!addressOk) {
        ShowError(Tr("The format of service Ip address is Invalid."));
        m_pLabelErrorMsg->setToolTip(Tr("The format of service Ip address is Invalid."));
        return;
    }

    if (m_pComboBoxSystem->currentData().toInt() == PlatformType_Seven)
        m_pCheckBoxECS->setChecked(true);
    // m_bEcs is read after the PlatformType_Seven step, so that type always sends ECS.
    m_bEcs = m_pCheckBoxECS->isChecked();
    const auto found = m_platformMap.find(m_pComboBoxSystem->currentIndex());
    if (found != m_platformMap.end())
        m_nPlatformType = found->second;

    std::string digest;
    // The digest depends on the type: StrSHA256 for PlatformType_Six, MD5Encode for the others.
    // The 65-byte buffer is zeroed so it reads back as a C string.
    if (m_nPlatformType == PlatformType_Six) {
        char buffer[65];
        std::memset(buffer, 0, sizeof buffer);
        Base::StrSHA256(m_strPassword.data(), m_strPassword.size(), buffer);
        digest = buffer;
    } else {
        digest = Base::MD5Encode(m_strPassword);
    }

    CWebServerCall::Instance()->Init(1);

    CLoginManage& login = CLoginManage::Instance();
    const bool remember = m_pCheckBoxPassword->isChecked();
    // Only a login that asked to be remembered keeps its password in the history.
    login.AddUserHistory(m_nPlatformType, m_strUserName, address, port, remember ? m_strPassword : std::string(),
                         remember, m_pCheckBoxAutoLogin->isChecked(), m_bEcs);
    login.AddCSHistory(m_nPlatformType, address, port);
    login.SetLoginModeType(m_nPlatformType, m_nPlatformType == PlatformType_TamselA ? 1 : 0);
    login.SetUserName(m_strUserName);
    login.SetSelectedLogin(m_nPlatformType, address, m_strUserName, port);
    // The login goes on either way: only what the next start offers was not kept. The
    // unattended automatic login is not held up by a box (the log says it).
    QString reason;
    // A failed save warns only an attended login and never stops it.
    if (!login.SaveHistory(&reason) && !m_bUnattended)
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(Tr("The login history was not saved"), reason, this);

    // The form stays disabled and the spinner turns until OnLoginReturn re-enables them.
    SetLoginEnabled(false);
    // Queued to the worker thread. It sends the digest, not the typed password, and the port
    // field's raw text, which the worker reduces with LeadingNumber again.
    emit SignalDoLogInZorWeb(m_bEcs, m_pComboBoxUserName->currentText(),
                             QarvelGUIToolKit::ConvertToUnicode(digest.c_str()), Decode(address),
                             m_pLineEditPort->text());
}

void CLoginWindow::OnLoginReturn(int iRet, QString qsIP, int nPort, QString qsInformation,
                                 RabbitmqInfoDef /*stRabbitmqInfoDef*/)
{
    // Re-enables the form before anything else, so a failed login can be retried at once.
    SetLoginEnabled(true);
    m_nLoginResult = iRet;
    // -1000 always shows the network message in place of the worker's information.
    if (iRet == -1000)
        qsInformation = Tr("Network Request failed");
    if (iRet != 0) {
        QString text;
        // With ECS, -1 shows the server message and anything else shows the returned information.
        // Without ECS, 2 shows the uninitialised API message, -1 the server message, and the rest
        // the information.
        if (m_bEcs)
            text = iRet == -1 ? Tr("Server exception.") : qsInformation;
        else if (iRet == 2)
            text = Tr("Webserver api uninit.");
        else
            text = iRet == -1 ? Tr("Server exception.") : qsInformation;
        ShowError(text);
        QLOG_ERROR("Qarvel", "login at %s:%d failed: %d", qsIP.toUtf8().constData(), nPort, iRet);
        // The failure also goes to standard error besides the log, as one line with the code and
        // the shown text.
        Base::LogConsole::Write(STDERR_FILENO,
                                QStringLiteral("Login failed (%1): %2\n").arg(iRet).arg(text).toUtf8().toStdString());
        return;
    }
    m_pLabelErrorMsg->setText(QString());
    // Only a result of 0 stores the server address and port and accepts the dialog.
    CLoginManage::Instance().SetServerIP(qsIP.toUtf8().toStdString());
    CLoginManage::Instance().SetServerPort(nPort);
    QLOG_INFO("Qarvel", "logged in at %s:%d", qsIP.toUtf8().constData(), nPort);
    accept();
}

void CLoginWindow::SetLoginEnabled(bool enabled)
{
    // Covers every input of the form, so nothing can be changed while a request is out.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pLineEditPassword, m_pBtnLogin, m_pComboBoxSystem,
                                                           m_pComboBoxUserName, m_pComboBoxIP, m_pLineEditPort,
                                                           m_pCheckBoxPassword, m_pCheckBoxAutoLogin, m_pCheckBoxECS})
        widget->setEnabled(enabled);
    if (enabled) {
        m_pBtnLogin->setText(Tr("Login"));
        m_loadingTimer.stop();
        m_pBtnLogin->setIcon(QIcon());
        // A zero icon size removes the space the spinner took, leaving only the text.
        m_pBtnLogin->setIconSize(QSize(0, 0));
    } else {
        m_pBtnLogin->setText(Tr("On Logining"));
        m_loadingTimer.start();
    }
}

void CLoginWindow::OnLoadingIconTimerOut()
{
    // The angle runs 90, 180, 270, 0 and repeats. The rotated pixmap becomes the button icon and
    // its size the icon size.
    m_nAngle = (m_nAngle + 90) % 360;
    QTransform turn;
    turn.rotate(m_nAngle);
    const QPixmap turned = m_loadingPixmap.transformed(turn, Qt::SmoothTransformation);
    m_pBtnLogin->setIcon(QIcon(turned));
    m_pBtnLogin->setIconSize(turned.size());
    m_pBtnLogin->setFlat(true);
}

// Keeps digits, writes '.' and ':' as " . " and " : ", and drops every other character. A
// separator right after another separator in the input is dropped, so "192.168..1" becomes "192 .
// 168 . 1".
QString CLoginWindow::FormatIpPort(const QString& text)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool afterSeparator = i > 0 && (text.at(i - 1) == QLatin1Char('.') || text.at(i - 1) == QLatin1Char(':'));
        if (c.isDigit())
            result += c;
        else if (c == QLatin1Char('.') && !afterSeparator)
            result += QStringLiteral(" . ");
        else if (c == QLatin1Char(':') && !afterSeparator)
            result += QStringLiteral(" : ");
    }
    return result;
}

void CLoginWindow::OnFormatIpPort(QString text)
{
    QLineEdit* edit = m_pComboBoxIP->lineEdit();
    int cursor = edit->cursorPosition();
    const QString formatted = FormatIpPort(text);
    edit->setText(formatted);
    // The cursor position comes from before the text changed. When it lands on a separator, it
    // moves 2 places to just past the separator and the space after it, and is then clamped to the
    // new length.
    if (cursor < formatted.size() && (formatted.at(cursor) == QLatin1Char('.') || formatted.at(cursor) == QLatin1Char(':')))
        cursor += 2;
    edit->setCursorPosition(qMin(cursor, formatted.size()));
}

void CLoginWindow::OnModifyIPPortText(QString /*text*/)
{
    const QString address = RemoveSpace(m_pComboBoxIP->currentText());
    const std::string local = QarvelGUIToolKit::ConvertFromUnicode(address).toStdString();
    // Acts only on a non-empty address without a colon that passes g_CantIncludeChinese.
    if (local.find(':') != std::string::npos || !Base::g_CantIncludeChinese(local) || local.empty())
        return;
    bool ok = local.size() <= 24;
    if (ok) {
        char buffer[25];
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, local.data(), local.size());
        ok = Base::CheckInputIP(buffer) == 0;
    }
    // A valid address gets a ':' appended; an invalid one only shows the error and keeps its text.
    if (ok)
        m_pComboBoxIP->setEditText(address + QLatin1Char(':'));
    else
        ShowError(Tr("IP address is not valid."));
}

void CLoginWindow::mousePressEvent(QMouseEvent* event)
{
    // The anchor is the press point within the window. Dragging moves the window so that point
    // stays under the cursor.
    if (event->button() == Qt::LeftButton)
        m_dragAnchor = event->pos();
    QarvelGUIToolKit::CDialog::mousePressEvent(event);
}

void CLoginWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // (-1, -1) fails the check in mouseMoveEvent, so moves without a held left button do not drag.
    m_dragAnchor = QPoint(-1, -1);
    QarvelGUIToolKit::CDialog::mouseReleaseEvent(event);
}

void CLoginWindow::mouseMoveEvent(QMouseEvent* event)
{
    // A press at x or y of 0 also leaves the window in place, since both coordinates must be
    // positive.
    if (m_dragAnchor.x() > 0 && m_dragAnchor.y() > 0)
        move(QarvelGUIToolKit::GetAvailablePoint(event->globalPos()) - m_dragAnchor);
    QarvelGUIToolKit::CDialog::mouseMoveEvent(event);
}

} // namespace Qarvel
