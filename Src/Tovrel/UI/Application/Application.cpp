/*
 * Sets up and tears down the player's Qt application. The constructor fixes the process-wide look
 * and behaviour: menu animation off, no quit on closing the last window, the plugin folder, and
 * the default font with its substitutions; it ties aboutToQuit to UnInit. Init runs start-up in
 * order: crash dumps, logging, a pool task that removes abandoned recording copies, skin, style
 * and style sheets, translators for the language CPlayParamOperate read, the text codec and wait
 * watcher, a resolution check that can end start-up, and the key filter. UnInit runs once: it
 * removes the filter, waits for the pool task, then closes the log.
 */
#include "Tovrel/UI/Application/Application.h"

#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "Tovrel/UI/Application/ApplicationNativeEventFilter.h"
#include "Tovrel/UI/PoolWork.h"

#include "Shell/ApplicationEvents.h"
#include "Shell/ScreenSize.h"
#include "Shell/SkinLoader.h"

#include "Recordings/PrivateCopy.h"

#include "base/DumpUtil.h"
#include "base/FileUtil.h"
#include "base/Log.h"
#include "base/Singleton.h"
#include "toolkit/Core/File.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/WaitWatcher.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QDir>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTranslator>
#include <QVariant>

namespace Tovrel {

namespace {

const char kLogger[] = "Tovrel";

// The Windows fonts the looks name, mapped onto the fonts the system installs.
void RegisterFontSubstitutions()
{
    // Each listed family is mapped to the one substitute family, so fonts and style sheets that
    // name a listed family render with the substitute when that family is not installed.
    const QString cjk = QStringLiteral("Noto Sans CJK SC");
    for (const QString& name : {QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"), QStringLiteral("宋体")})
        QFont::insertSubstitution(name, cjk);
}

} // namespace

CApplication::CApplication(int& argc, char** argv) : QarvelGUIToolKit::CSingleApplication(argc, argv)
{
    setEffectEnabled(Qt::UI_AnimateMenu, false);
    // Closing the last window does not end the program; CMainWindow queues quit itself once its
    // recording has been released.
    setQuitOnLastWindowClosed(false);
    addLibraryPath(QStringLiteral("%1/plugins").arg(applicationDirPath()));
    RegisterFontSubstitutions();
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSizeF(10.0);
    font.setKerning(false);
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    QApplication::setFont(font);
    // UnInit also runs from here, so the log is shut down as the event loop ends even when Init's
    // caller never calls UnInit.
    connect(this, &QCoreApplication::aboutToQuit, this, &CApplication::OnAboutToQuit);
}

CApplication::~CApplication() = default;

QString CApplication::GetDisplayName()
{
    return tr("Tovrel Player");
}

bool CApplication::Init()
{
    Base::DumpUtil::RunCrashHandler();
    Base::DumpUtil::SetDumpNumber(true, 2);
    Base::DumpUtil::SetDumpParam(false);
    Base::DumpUtil::SetDumpPath(Base::FileUtil::GetCurExeDir() + "client_dump//");

    // The configuration names its files relative to the program folder.
    qputenv("QARVEL_PROGRAM_DIR", QByteArray::fromStdString(Base::FileUtil::GetCurExeDir()));
    const std::string logConfig = Base::FileUtil::GetCurExeDir() + "tovrel.log4cxx.properties";
    Base::CSingleton<Base::CLog>::Instance().InitLog(logConfig.c_str());
    // Copies of recordings that players killed during a load left in the temporary folder.
    m_removingCopies = RunOnPool(this, [] { return Recordings::RemoveAbandonedCopies(); }, [this](int removed) {
        if (removed && !m_bUnInitDone)
            QLOG_INFO(kLogger, "%d copies of recordings left by ended players removed.", removed);
    });

    LoadSkin();
    LoadStyle();
    // The translators are installed before the display name is set, so the tr call in
    // GetDisplayName already returns the translated name.
    InstallTranslator();
    setApplicationDisplayName(GetDisplayName());
    QarvelGUIToolKit::InitGuiTextCodec(QTextCodec::codecForLocale());
    QarvelGUIToolKit::CObjectSingleton<QarvelGUIToolKit::CWaitWatcher>::CreateInstance(this);

    // On a small screen the operator is asked; any answer other than 1 makes Init return false
    // before the key filter is installed.
    if (!Qarvel::ScreenLargeEnough()) {
        const QString question =
            tr("Display resolution less than %1,are you sure to start the program?").arg(QStringLiteral("1366*768"));
        if (QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(question, QString(), nullptr) != 1)
            return false;
    }

    // The one filter object watches both native events and Qt events; UnInit removes it from both.
    CApplicationNativeEventFilter* filter = CApplicationNativeEventFilter::CreateInstance(this);
    installNativeEventFilter(filter);
    installEventFilter(filter);
    QGuiApplication::restoreOverrideCursor();
    return true;
}

void CApplication::UnInit()
{
    // Both aboutToQuit and a caller after a failed start-up reach here; the flag makes the second
    // call return at once.
    if (m_bUnInitDone)
        return;
    m_bUnInitDone = true;
    if (CApplicationNativeEventFilter* filter = CApplicationNativeEventFilter::Instance()) {
        removeNativeEventFilter(filter);
        removeEventFilter(filter);
    }
    // Work on the pool ends before what it uses goes.
    m_removingCopies.waitForFinished();
    QLOG_INFO(kLogger, "UnInit.");
    Base::CSingleton<Base::CLog>::Instance().UninitLog();
}

void CApplication::OnAboutToQuit()
{
    QLOG_INFO(kLogger, "CApplication::OnAboutToQuit.");
    UnInit();
}

void CApplication::LoadSkin()
{
    const QString key = QStringLiteral("Lavendra");
    if (Qarvel::LoadSkinPlugin(key, QarvelGUIToolKit::GetTargetPath() + QStringLiteral("/plugins/skins/")))
        qWarning("------ LoadSkin = %s Success", qUtf8Printable(key));
    else
        qWarning("------ LoadSkin = %s failed", qUtf8Printable(key));
}

void CApplication::LoadStyle()
{
    if (QStyle* style = QStyleFactory::create(QStringLiteral("QarvelStyle")))
        QApplication::setStyle(style);
    else
        qDebug("[CApplication::LoadStyle]The QarvelStyle does not exist.");
    const QString toolkitFolder = QStringLiteral(":/QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit/");
    const QString playerFolder = QStringLiteral(":/Tovrel/Qss/Qss/Tovrel/");
    // The toolkit's sheets come first and the player's after, so where rules of equal weight
    // clash, the player's win. Within each folder the files are joined in the unsorted order the
    // directory listing gives.
    const QString toolkitText =
        QarvelGUIToolKit::CFile::ReadAll(QDir(toolkitFolder).entryList(QDir::Files, QDir::Unsorted), toolkitFolder);
    const QString playerText =
        QarvelGUIToolKit::CFile::ReadAll(QDir(playerFolder).entryList(QDir::Files, QDir::Unsorted), playerFolder);
    setStyleSheet(toolkitText + playerText);
}

QStringList CApplication::TranslationFiles(const QString& programFolder, int language, QString* folder)
{
    // QDir::cd leaves dir unchanged when a folder is missing. Example: language 1 with program
    // folder P gives P/translations/zh_tw, while an unknown language logs an error and lists
    // P/translations itself.
    QDir dir(programFolder);
    dir.cd(QStringLiteral("translations"));
    switch (language) {
    case 0: dir.cd(QStringLiteral("zh_cn")); break;
    case 1: dir.cd(QStringLiteral("zh_tw")); break;
    case 2: dir.cd(QStringLiteral("en")); break;
    default:
        QLOG_AT(Error, "Qarvel", "not find language setup param!");
        break;
    }
    QStringList names = dir.entryList(QStringList() << QStringLiteral("*.qm"), QDir::NoFilter, QDir::Unsorted);
    // The client's own translations lie in the same folders.
    const QRegularExpression client(QStringLiteral("\\AQarvel_.*qm\\z"));
    // Walking from the end keeps removeAt from shifting names that are still to be checked.
    // Example: Qarvel_ui.qm, Tovrel.qm becomes Tovrel.qm. The anchors make the pattern match whole
    // names only.
    for (int i = names.size() - 1; i >= 0; --i)
        if (client.match(names.at(i)).hasMatch())
            names.removeAt(i);
    if (folder)
        *folder = dir.absolutePath();
    return names;
}

bool CApplication::InstallTranslator()
{
    QString folder;
    const QStringList names =
        TranslationFiles(applicationDirPath(), CPlayParamOperate::Instance().GetLanguage(), &folder);
    // Returns false when the folder holds no player translation; Init ignores this result and goes
    // on untranslated.
    if (names.isEmpty())
        return false;
    for (const QString& name : names) {
        QTranslator* translator = new QTranslator(this);
        translator->load(name, folder, QString(), QString());
        QCoreApplication::installTranslator(translator);
    }
    return true;
}

void CApplication::WrapText(QString& text, const QFont& font, int maxWidth)
{
    Qarvel::WrapToolTipText(text, font, maxWidth);
}

bool CApplication::notify(QObject* receiver, QEvent* event)
{
    // Every event goes through Qarvel::DeliverEvent with the player's logger; the lambda hands the
    // delivery itself back to QApplication::notify.
    return Qarvel::DeliverEvent(kLogger, receiver, event, [&] { return QApplication::notify(receiver, event); });
}

} // namespace Tovrel
