#include "Application/Application.h"

#include "Shell/ApplicationEvents.h"

#include "Shell/ApplicationNativeEventFilter.h"
#include "Lock/AutoLockMrg.h"
#include "Login/LoginWindow.h"
#include "Update/UpdateWindow.h"
#include "updater/UpdateLists.h"
#include "Shell/ISkinPlugin.h"
#include "Shell/ScreenSize.h"
#include "Shell/SkinLoader.h"
#include "Application/InitGuiObject.h"
#include "Application/ServiceThreads.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "LoginManage/LoginManage.h"
#include "mq/RabbitMqMgr.h"

#include "base/CodePage.h"
#include "base/DumpUtil.h"
#include "base/FileUtil.h"
#include "base/Log.h"
#include "base/MessageLoop.h"
#include "base/Singleton.h"
#include "toolkit/Core/File.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/WaitWatcher.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCodec>
#include <QThread>
#include <QTranslator>
#include <QVariant>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Qarvel {

namespace {

const char kContext[] = "Qarvel::CApplication";

QString Tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// The first thing that could not be removed goes into `reason`, with the system's words; false.
bool NotRemoved(const QByteArray& path, QString* reason, const char* what = "cannot remove")
{
    if (reason && reason->isEmpty())
        *reason = QStringLiteral("%1 %2: %3").arg(QLatin1String(what), QFile::decodeName(path),
                                                  QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// Removes everything in `folder`, links as links; goes on past what cannot be removed.
bool EmptyFolderAt(const QByteArray& folder, QString* reason)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return errno == ENOENT || NotRemoved(folder, reason, "cannot read");
    std::vector<QByteArray> names;
    bool ok = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                ok = NotRemoved(folder, reason, "cannot read");
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray& name : names) {
        const QByteArray path = folder + '/' + name;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            if (errno != ENOENT)
                ok = NotRemoved(path, reason);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            ok = EmptyFolderAt(path, reason) && ok;
            if (::rmdir(path.constData()) != 0 && errno != ENOENT)
                ok = NotRemoved(path, reason);
        } else if (::unlink(path.constData()) != 0 && errno != ENOENT) {
            ok = NotRemoved(path, reason);
        }
    }
    return ok;
}

// The Windows fonts the looks name, mapped onto the fonts the system installs.
void RegisterFontSubstitutions()
{
    const QString cjk = QStringLiteral("Noto Sans CJK SC");
    const QString sans = QStringLiteral("Liberation Sans");
    for (const QString& name : {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("宋体"),
                                QStringLiteral("KhmerUI")})
        QFont::insertSubstitution(name, cjk);
    for (const QString& name : {QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("Tahoma")})
        QFont::insertSubstitution(name, sans);
    QFont::insertSubstitution(QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"));
}

// Start-up's waits: the events are handled (the windows paint, the answers come in) until
// `done`; an event wakes each pass.
void ProcessEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

template <typename T>
T WaitHandlingEvents(const QFuture<T>& future)
{
    QFutureWatcher<T> watcher;
    bool finished = false;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, [&finished] { finished = true; });
    watcher.setFuture(future);
    ProcessEventsUntil([&finished] { return finished; });
    return future.result();
}

} // namespace

CApplication::CApplication(int& argc, char** argv) : QarvelGUIToolKit::CSingleApplication(argc, argv)
{
    setEffectEnabled(Qt::UI_AnimateMenu, false);
    setQuitOnLastWindowClosed(false);
    setApplicationDisplayName(Tr("Qarvel Client"));
    addLibraryPath(QStringLiteral("%1/plugins").arg(applicationDirPath()));
    RegisterFontSubstitutions();
    QFont font(QString::fromUtf8("Microsoft YaHei"));
    font.setPointSizeF(10.0);
    font.setKerning(false);
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    QApplication::setFont(font);
    connect(this, &QCoreApplication::aboutToQuit, this, &CApplication::OnAboutToQuit);
}

CApplication::~CApplication()
{
    StopThreads();
}

CApplication* CApplication::Instance()
{
    return qobject_cast<CApplication*>(QCoreApplication::instance());
}

void CApplication::SetStartupHooks(CStartupHooks hooks)
{
    m_hooks = std::move(hooks);
    m_bHooksSet = true;
}

CStartupHooks CApplication::DefaultHooks()
{
    CStartupHooks hooks;
    hooks.selectPlatformType = [this] {
        CLoginWindow* window = LoginWindow();
        window->hide();
        return window->SelectPlatformType();
    };
    hooks.login = [this](bool firstPass) {
        CLoginWindow* window = LoginWindow();
        if (firstPass && window->AutoLogin())
            return true;
        return window->exec() == QDialog::Accepted;
    };
    hooks.update = [this] { return UpdateAtStart(QString(), m_settledAtStart, m_bToldNotInstalled); };
    return hooks;
}

bool CApplication::UpdateAtStart(const QString& programFolder, const Update::InstallResult& settledAtStart, bool& told,
                                 const std::function<bool(const QString&, const QStringList&)>& startUpdater)
{
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    // Start-up waits for the program folder's work and for the check as it waits for the base
    // data: the work runs elsewhere, the events go on.
    WaitHandlingEvents(CUpdateWindow::RunOnProgramFolder([folder] {
        Update::ClientStep step;
        step.done = RefreshUpdater(folder, [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); });
        return step;
    }));
    if (!QFileInfo::exists(folder + QStringLiteral("/Update"))) {
        QLOG_ERROR("Qarvel", "Update.exe is not exist!");
        return true;
    }
    CUpdateWindow window(nullptr, programFolder);
    if (startUpdater)
        window.SetUpdaterStarter(startUpdater);
    // The window stays hidden unless there is an update.
    int need = -1;
    window.IsNeedUpdate([&need](bool yes) { need = yes ? 1 : 0; });
    ProcessEventsUntil([&need] { return need >= 0; });
    if (need == 0)
        return true;
    // The updater did not install this list's update (the machine's trouble, say a full disk)
    // and started the client again: handed over again at once, it would start the client
    // again for as long as the trouble lasts. It is tried at the next start; this one goes on.
    if (Update::SameDigest(settledAtStart.notInstalledSource, window.ServerListDigest())) {
        const QString why =
            settledAtStart.notInstalledWhy.isEmpty() ? Tr("the updater could not install it") : settledAtStart.notInstalledWhy;
        QLOG_WARN("Qarvel", "The update is not installed, tried again at the next start: %s",
                  Base::QStringToLocal(why).c_str());
        if (!told) {
            told = true;
            QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(Tr("The update could not be installed"),
                                                          Tr("%1. It is tried again at the next start.").arg(why), nullptr);
        }
        // Its fetched files would hold their room, on a disk that may be full, for the whole run.
        WaitHandlingEvents(CUpdateWindow::RunOnProgramFolder([folder] { return CUpdateWindow::SettleAndEmptyTemp(folder); }));
        return true;
    }
    window.StartUpdate();
    return window.exec() == QDialog::Accepted;
}

CLoginWindow* CApplication::LoginWindow()
{
    if (!m_pLoginWindow) {
        m_pLoginWindow = std::make_unique<CLoginWindow>(nullptr);
        m_pLoginWindow->ApplyPrefill(ParseLoginPrefill(arguments()));
    }
    return m_pLoginWindow.get();
}

bool CApplication::Init()
{
    Base::DumpUtil::RunCrashHandler();
    Base::DumpUtil::SetDumpNumber(true, 2);
    Base::DumpUtil::SetDumpParam(false);
    Base::DumpUtil::SetDumpPath(Base::FileUtil::GetCurExeDir() + "client_dump/");

    // The configuration names its files relative to the program folder.
    qputenv("QARVEL_PROGRAM_DIR", QByteArray::fromStdString(Base::FileUtil::GetCurExeDir()));
    const std::string logConfig = Base::FileUtil::GetCurExeDir() + "qarvel.log4cxx.properties";
    Base::CSingleton<Base::CLog>::Instance().InitLog(logConfig.c_str());
    m_settledAtStart = FinishInterruptedUpdate(QCoreApplication::applicationDirPath());

    LoadSkin();
    LoadStyle();
    InstallTranslator();
    setApplicationDisplayName(Tr("Qarvel Client"));
    QarvelGUIToolKit::InitGuiTextCodec(QTextCodec::codecForLocale());

    if (!ScreenLargeEnough()) {
        const QString question =
            Tr("Display resolution less than %1,are you sure to start the program?").arg(QStringLiteral("1366*768"));
        if (QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(question, QString(), nullptr) != 1)
            return false;
    }

    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Start();
    QarvelGUIToolKit::CObjectSingleton<QarvelGUIToolKit::CWaitWatcher>::CreateInstance(this);
    InitGui();
    ConnectAutoLockRelay();
    // An ECS platform's login hands its broker account to the task consumer.
    CRabbitmqMgr::AttachToLogin(CLoginManage::Instance());
    CApplicationNativeEventFilter* filter = CApplicationNativeEventFilter::CreateInstance(this);
    installNativeEventFilter(filter);
    installEventFilter(filter);
    QGuiApplication::restoreOverrideCursor();

    m_pStartup = std::make_unique<CStartup>(m_bHooksSet ? m_hooks : DefaultHooks());
    return m_pStartup->Run();
}

void CApplication::UnInit()
{
    if (m_bUnInitDone)
        return;
    m_bUnInitDone = true;
    // Nothing the threads use goes before they have ended: the log last of all.
    StopThreads();
    if (CApplicationNativeEventFilter* filter = CApplicationNativeEventFilter::Instance()) {
        removeNativeEventFilter(filter);
        removeEventFilter(filter);
    }
    UninitGui();
    QLOG_INFO("Qarvel", "UnInit.");
    Base::CSingleton<Base::CLog>::Instance().UninitLog();
}

void CApplication::EndRightHere(const char* why)
{
    if (m_bEnding)
        return;   // a request that comes while the first one stops the threads
    m_bEnding = true;
    QLOG_INFO("Qarvel", "%s: the program ends where it stands (event loops open: %d)", why,
              QThread::currentThread()->loopLevel());
    if (m_pMainWindow)
        CXmlParamOperate::Instance().SaveParamSetup();   // kept as the main window's close keeps it
    UnInit();
    std::fflush(nullptr);
    std::_Exit(0);
}

void CApplication::StopThreads()
{
    // The web-service calls under way are cut first: a thread waiting for one (login, loader,
    // pool, call threads) would otherwise hold the exit up to a call's whole deadline; later
    // calls answer at once. Then those that start others (the window's disk check and
    // recording; the login, which hands the broker its account; the loader, which connects
    // to the alarm servers), then those that bring work in (the server connections, the
    // broker), then those that carry it out (the pool, the web-service calls, the
    // notification loop), the cameras last.
    WS_Fini();
    if (m_pMainWindow)
        m_pMainWindow->StopThreads();
    // The login window stays: a box or the slot that opened it may stand on it.
    if (m_pLoginWindow)
        m_pLoginWindow->StopLoginThread();
    if (m_pStartup)
        m_pStartup->StopLoader();
    StopServiceThreads();
}

void CApplication::OnAboutToQuit()
{
    QLOG_INFO("Qarvel", "CApplication::OnAboutToQuit.");
    UnInit();
}

QWidget* CApplication::GetMainWindow() const
{
    return m_pMainWindow;
}

void CApplication::SetMainWindow(CMainWindow* window)
{
    m_pMainWindow = window;
    if (!window)
        return;
    window->SetProgramStop([this] { StopThreads(); });
    if (CMapTitleWidget* bar = window->MapTitle())
        bar->SetPopupParent(window);
    // The lock window and the details dialogs lie over the main window.
    CAutoLockMrg::Instance().SetMainWindow(window);
    CDetailsDialogMgr::SetMainWindow(window);
}

void CApplication::LoadSkin()
{
    const QString key = QStringLiteral("Lavendra");
    ISkinPlugin* skin = Qarvel::LoadSkinPlugin(key, QarvelGUIToolKit::GetTargetPath() + QStringLiteral("/plugins/skins/"));
    if (skin)
        qWarning("------ LoadSkin = %s Success", qUtf8Printable(key));
    else
        qWarning("------ LoadSkin = %s failed", qUtf8Printable(key));
}

void CApplication::LoadStyle()
{
    if (QStyle* style = QStyleFactory::create(QStringLiteral("QarvelStyle"))) {
        QApplication::setStyle(style);
        qWarning("------ LoadStyle = %s Success", "QarvelStyle");
    } else {
        qDebug("[CApplication::LoadStyle]The QarvelStyle does not exist.");
    }
    const QString toolkitFolder = QStringLiteral(":/QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit/");
    const QString clientFolder = QStringLiteral(":/Qarvel/Qss/Qss/Qarvel/");
    const QString toolkitText =
        QarvelGUIToolKit::CFile::ReadAll(QDir(toolkitFolder).entryList(QDir::Files), toolkitFolder);
    const QString clientText = QarvelGUIToolKit::CFile::ReadAll(QDir(clientFolder).entryList(QDir::Files), clientFolder);
    setStyleSheet(toolkitText + clientText);
}

bool CApplication::InstallTranslator()
{
    CXmlParamOperate::Instance().ReadParamSetup();
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    QDir dir(applicationDirPath());
    dir.cd(QStringLiteral("translations"));
    switch (setup.iLanguage) {
    case 0: dir.cd(QStringLiteral("zh_cn")); break;
    case 1: dir.cd(QStringLiteral("zh_tw")); break;
    case 2: dir.cd(QStringLiteral("en")); break;
    default: QLOG_ERROR("Qarvel", "not find language setup param!"); break;
    }
    QStringList names = dir.entryList(QStringList() << QStringLiteral("*.qm"));
    const QRegularExpression player(QStringLiteral("\\ATovrel_.*qm\\z"));
    for (int i = names.size() - 1; i >= 0; --i)
        if (player.match(names.at(i)).hasMatch())
            names.removeAt(i);
    if (names.isEmpty())
        return false;
    for (const QString& name : names) {
        QTranslator* translator = new QTranslator(this);
        translator->load(name, dir.absolutePath(), QString(), QString());
        QCoreApplication::installTranslator(translator);
    }
    return true;
}

bool CApplication::InitGui()
{
    if (m_pInitGuiObject.isNull())
        m_pInitGuiObject = new CInitGuiObject(this);
    return m_pInitGuiObject->InitGui();
}

bool CApplication::UninitGui()
{
    if (!m_pInitGuiObject.isNull())
        return m_pInitGuiObject->UninitGui();
    return true;
}

void CApplication::WrapText(QString& text, const QFont& font, int maxWidth)
{
    Qarvel::WrapToolTipText(text, font, maxWidth);
}

bool CApplication::EmptyFolder(const QString& path, QString* reason)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT || NotRemoved(native, reason);
    // A link in the folder's place is taken away, never followed: what it leads to is not ours.
    if (S_ISLNK(info.st_mode))
        return ::unlink(native.constData()) == 0 || errno == ENOENT || NotRemoved(native, reason);
    return !S_ISDIR(info.st_mode) || EmptyFolderAt(native, reason);
}

Update::InstallResult CApplication::FinishInterruptedUpdate(const QString& programFolder)
{
    // An updater cut short left the folder half-installed: finished (or rolled back) here,
    // before the skins and plug-ins are loaded from it and before the update check reads
    // the installed list. One that never began is dropped; the check fetches it again.
    const Update::InstallResult result = Update::SettleLeftInstall(programFolder);
    const QString report = Update::InstallReport(result);
    if (!report.isEmpty())
        QLOG_ERROR("Qarvel", "An interrupted update: %s", Base::QStringToLocal(report).c_str());
    return result;
}

bool CApplication::RefreshUpdater(const QString& programFolder, const std::function<void(int)>& pauseMs)
{
    // Only an updater the update check fetched and checked is ever run: a refused update's,
    // a half-fetched or a planted one stays out.
    const Update::UpdaterRefresh refresh = Update::RefreshUpdater(programFolder, pauseMs);
    if (!refresh.replaced && !refresh.reason.isEmpty())
        QLOG_WARN("Qarvel", "Updater in Temp not installed: %s", Base::QStringToLocal(refresh.reason).c_str());
    QString notEmptied;
    if (refresh.tempSpent && !EmptyFolder(QDir(programFolder + QStringLiteral("/Temp")).absolutePath(), &notEmptied))
        QLOG_WARN("Qarvel", "Temp not emptied: %s", Base::QStringToLocal(notEmptied).c_str());
    return refresh.replaced;
}

bool CApplication::notify(QObject* receiver, QEvent* event)
{
    return Qarvel::DeliverEvent("Qarvel", receiver, event, [&] { return QApplication::notify(receiver, event); });
}

} // namespace Qarvel
