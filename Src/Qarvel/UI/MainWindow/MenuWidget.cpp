/*
 * A frameless, always-on-top 280×210 menu that shows the logged-in user, server IP and port. It
 * holds three icon entries (lock, maintenance, record playback) and Help, About and Setup buttons.
 * Every handler hides the menu first and then acts. URLs are opened through m_opener and the
 * playback program is started through m_starter, which the constructor sets to
 * QDesktopServices::openUrl and a detached QProcess. The static MaintenanceUrl builds the
 * maintenance address from the shown IP and port text.
 */
#include "MainWindow/MenuWidget.h"

#include "About/AboutWindow.h"
#include "Common/IconWidget.h"
#include "Lock/AutoLockMrg.h"
#include "Setup/ParamSetup.h"

#include "LoginManage/LoginManage.h"
#include "web/WebMgr.h"

#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CMenuWidget", text);
}

QLabel* Named(const char* name, QWidget* parent)
{
    QLabel* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

CMenuWidget::CMenuWidget(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    m_opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    m_starter = [](const QString& program) { return QProcess::startDetached(program, QStringList()); };
    // The setup dialog is a child of the menu; the about window has no parent and is deleted in
    // the destructor.
    m_pParamSetup = new CParamSetup(this);
    m_pAboutWindow = new CAboutWindow(nullptr);
    BuildForm();
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(280, 210);
    m_pBtnHelp->setText(Tr("Help"));
    m_pBtnAbout->setText(Tr("About"));
    m_pBtnSetup->setText(Tr("Setup"));
    m_pWidgetLock->SetText(Tr("System Lock"));
    m_pWidgetMaintenance->SetText(Tr("Maintenance Management"));
    m_pWidgetPlayback->SetText(Tr("Record Playback"));
    connect(m_pBtnHelp, &QPushButton::clicked, this, &CMenuWidget::OnBtnHelpClicked);
    connect(m_pBtnAbout, &QPushButton::clicked, this, &CMenuWidget::OnBtnAboutClicked);
    connect(m_pBtnSetup, &QPushButton::clicked, this, &CMenuWidget::OnBtnSetupClicked);
    connect(m_pWidgetLock, &CIconWidget::SignalMouseClicked, this, &CMenuWidget::OnSystemLockClicked);
    connect(m_pWidgetMaintenance, &CIconWidget::SignalMouseClicked, this, &CMenuWidget::OnMaintenanceClicked);
    connect(m_pWidgetPlayback, &CIconWidget::SignalMouseClicked, this, &CMenuWidget::OnPlaybackClicked);
    // The settings' auto-lock announcements reach the idle lock through the relay that the
    // start-up makes (ConnectAutoLockRelay), before this menu exists.
    const CLoginManage& login = CLoginManage::Instance();
    // The user info is read once, at construction; the IP and port text shown here later become
    // the input of OnMaintenanceClicked.
    m_pLabelUserName->setText(QarvelGUIToolKit::ConvertToUnicode(login.GetUserName().c_str()));
    m_pLabelIp->setText(QarvelGUIToolKit::ConvertToUnicode(login.GetServerIP().c_str()));
    m_pLabelPort->setText(QString::number(login.GetServerPort()));
}

CMenuWidget::~CMenuWidget()
{
    delete m_pAboutWindow;
}

void CMenuWidget::BuildForm()
{
    setObjectName(QStringLiteral("CMenuWidget"));
    QGridLayout* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(column, 0, 0);

    QWidget* info = new QWidget(this);
    info->setObjectName(QStringLiteral("m_pWidgetUserInfo"));
    QGridLayout* infoGrid = new QGridLayout(info);
    infoGrid->setObjectName(QStringLiteral("gridLayout"));
    infoGrid->setContentsMargins(20, 12, 16, 12);
    infoGrid->addWidget(Named("m_pLabelUser", info), 0, 0);
    m_pLabelUserName = Named("m_pLabelUserName", info);
    infoGrid->addWidget(m_pLabelUserName, 0, 1);
    infoGrid->addWidget(Named("m_pLabelIpAddress", info), 1, 0);
    m_pLabelIp = Named("m_pLabelIp", info);
    infoGrid->addWidget(m_pLabelIp, 1, 1);
    // The expanding spacer in column 2 pushes the port label and its value to the right end of the
    // row.
    infoGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    infoGrid->addWidget(Named("m_pLabelPortNum", info), 1, 3);
    m_pLabelPort = Named("m_pLabelPort", info);
    infoGrid->addWidget(m_pLabelPort, 1, 4);
    column->addWidget(info);

    QHBoxLayout* icons = new QHBoxLayout;
    icons->setObjectName(QStringLiteral("horizontalLayout_2"));
    icons->setSpacing(3);
    icons->setContentsMargins(16, 0, 16, 0);
    m_pWidgetLock = new CIconWidget(this);
    m_pWidgetLock->setObjectName(QStringLiteral("m_pWidgetLock"));
    m_pWidgetMaintenance = new CIconWidget(this);
    m_pWidgetMaintenance->setObjectName(QStringLiteral("m_pWidgetMaintenance"));
    m_pWidgetPlayback = new CIconWidget(this);
    m_pWidgetPlayback->setObjectName(QStringLiteral("m_pWidgetPlayback"));
    // The three icons expand alike and share the row's width.
    for (CIconWidget* icon : {m_pWidgetLock, m_pWidgetMaintenance, m_pWidgetPlayback}) {
        icon->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        icons->addWidget(icon);
    }
    column->addLayout(icons);

    QHBoxLayout* lineRow = new QHBoxLayout;
    lineRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    lineRow->setContentsMargins(16, 0, 16, 0);
    QFrame* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lineRow->addWidget(line);
    column->addLayout(lineRow);

    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setContentsMargins(20, 0, 16, 12);
    m_pBtnHelp = new QPushButton(this);
    m_pBtnHelp->setObjectName(QStringLiteral("m_pBtnHelp"));
    m_pBtnAbout = new QPushButton(this);
    m_pBtnAbout->setObjectName(QStringLiteral("m_pBtnAbout"));
    m_pBtnSetup = new QPushButton(this);
    m_pBtnSetup->setObjectName(QStringLiteral("m_pBtnSetup"));
    buttons->addWidget(m_pBtnHelp);
    buttons->addWidget(m_pBtnAbout);
    buttons->addStretch(1);
    buttons->addWidget(m_pBtnSetup);
    column->addLayout(buttons);
}

void CMenuWidget::OnBtnHelpClicked()
{
    hide();
    // The manual's file name goes through translation, so each language can name its own file.
    const QString path = QarvelGUIToolKit::GetTargetPathFile(Tr("User Manual of Qarvel Client.doc"));
    if (!QFileInfo::exists(path)) {
        QarvelGUIToolKit::CHoverDialog::ShowInfo(Tr("Cannot find the user manual."), false, this);
        return;
    }
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // DecodedMode takes the path literally, so spaces or percent signs in it are not read as
    // escapes.
    url.setPath(path, QUrl::DecodedMode);
    if (!m_opener(url))
        QarvelGUIToolKit::CHoverDialog::ShowInfo(Tr("Open failed!"), false, this);
}

void CMenuWidget::OnBtnAboutClicked()
{
    hide();
    // Application modal: the rest of the program takes no input while the about window is shown.
    m_pAboutWindow->setWindowModality(Qt::ApplicationModal);
    // The about box has no parent and no frame, so nothing else places it: it opens over the
    // middle of the main window, as the dialogs do.
    if (const QWidget* main = parentWidget()) {
        // Laid out in the skin's sizes first, so that it is centred at the size it shows.
        m_pAboutWindow->ensurePolished();
        if (QLayout* layout = m_pAboutWindow->layout())
            layout->activate();
        QRect place(QPoint(), m_pAboutWindow->size());
        // For example, a 400×300 about window over a main window centred at (960, 540) gets its
        // top-left corner at (760, 390).
        place.moveCenter(main->frameGeometry().center());
        m_pAboutWindow->move(place.topLeft());
    }
    m_pAboutWindow->show();
}

void CMenuWidget::OnBtnSetupClicked()
{
    hide();
    // The stored values are loaded before each showing; exec blocks until the dialog closes.
    m_pParamSetup->LoadParam();
    m_pParamSetup->exec();
}

void CMenuWidget::OnSystemLockClicked(int /*index*/)
{
    hide();
    CAutoLockMrg::Instance().ShowLockWindow(false);
}

QString CMenuWidget::MaintenanceUrl(const QString& address, const QString& port, int platformType, bool ecsLogin,
                                    const std::map<std::string, _ECS_INFO_DEF>& ecsServers)
{
    const QString prefix = QStringLiteral("http://");
    QString url = prefix + address.trimmed() + QLatin1Char(':') + port.trimmed();
    if (platformType == PlatformType_TamselA) {
        if (ecsLogin) {
            url += QStringLiteral("/ecs");
        } else if (!ecsServers.empty()) {
            const _ECS_INFO_DEF& first = ecsServers.begin()->second;
            url = prefix + QarvelGUIToolKit::ConvertToUnicode(first.strIp.c_str()) + QLatin1Char(':') +
                  QString::number(first.iPort) + QStringLiteral("/ecs");
        }
    } else {
        url += QStringLiteral("/zor");
    }
    if (platformType != PlatformType_ZorC && !url.contains(QStringLiteral("wms")))
        url += QStringLiteral("/web/repOrder.action");
    return url;
}

void CMenuWidget::OnMaintenanceClicked(int /*index*/)
{
    hide();
    std::map<std::string, _ECS_INFO_DEF> ecs;
    // Without a web manager the ECS list stays empty.
    if (CWebMgr* web = CWebMgr::Instance())
        web->GetAllEcsInfo(ecs);
    const CLoginManage& login = CLoginManage::Instance();
    const QString text =
        MaintenanceUrl(m_pLabelIp->text(), m_pLabelPort->text(), login.GetPlatformType(), login.IsLoginEcs(), ecs);
    // TolerantMode lets QUrl accept and correct loosely formed text.
    if (!m_opener(QUrl(text, QUrl::TolerantMode)))
        QarvelGUIToolKit::CHoverDialog::ShowInfo(Tr("Open failed!"), false, this);
}

void CMenuWidget::OnPlaybackClicked(int /*index*/)
{
    hide();
    // The playback program lies beside this one; it is started, not opened as a document.
    const QString path = QarvelGUIToolKit::GetTargetPathFile(QStringLiteral("Tovrel"));
    if (!QFileInfo::exists(path)) {
        QarvelGUIToolKit::CHoverDialog::ShowInfo(Tr("Cannot find Tovrel."), false, this);
        return;
    }
    // Started detached, so the playback program runs apart from this process.
    if (!m_starter(path))
        QarvelGUIToolKit::CHoverDialog::ShowInfo(Tr("Open failed!"), false, this);
}

void CMenuWidget::OnAutoLockInfo(bool on, int minutes)
{
    // On starts the idle lock with the given minutes; off stops it.
    if (on)
        CAutoLockMrg::Instance().StartAutoLock(minutes);
    else
        CAutoLockMrg::Instance().StopAutoLock();
}

} // namespace Qarvel
