#pragma once
// The client's application object: its start-up sequence (crash reports, logging, skin,
// style, translators, text codec, screen check, notification loop, wait watcher, key filter,
// then the login and base-data loop), the application-wide services (tool-tip hook, folder
// emptying) and the program's tear-down. Exit status: -1 when start-up fails, 0 otherwise.

#include "Application/Startup.h"

#include "toolkit/Application/SingleApplication.h"
#include "updater/UpdateInstaller.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Qarvel {

class CInitGuiObject;
class CLoginWindow;
class CMainWindow;
class ISkinPlugin;

class CApplication : public QarvelGUIToolKit::CSingleApplication
{
    Q_OBJECT
public:
    CApplication(int& argc, char** argv);
    ~CApplication() override;

    static CApplication* Instance();

    // The start-up: true when the base data are loaded and the main window may be built.
    bool Init();
    // The tear-down; runs once (after a failed start-up, when the event loop ends, or when
    // the display is lost): the threads first, the log last.
    void UnInit();
    // Ends the program's own threads in order, before anything they use goes; every way out
    // of the program passes here. Deletes no window. Safe to call again.
    void StopThreads();
    // Ends the process with status 0 from inside whatever event loop runs (a box's, a
    // dialog's, the login window's): the settings kept when the main window is up, the
    // threads stopped (a recording closed), the log closed, and then no loop resumes and no
    // window is deleted under one. A second call while the first one stops the threads
    // returns at once.
    void EndRightHere(const char* why);

    QWidget* GetMainWindow() const;
    void SetMainWindow(CMainWindow* window);

    void LoadSkin();
    void LoadStyle();
    bool InstallTranslator();

    bool InitGui();
    bool UninitGui();

    bool notify(QObject* receiver, QEvent* event) override;
    static void WrapText(QString& text, const QFont& font, int maxWidth);
    // Removes everything in the folder at `path` (a link in its place: the link), going on past
    // what cannot be removed. False when anything could not be, the first such path and the
    // system's reason in `reason`; true when nothing is there.
    static bool EmptyFolder(const QString& path, QString* reason = nullptr);

    // Finishes (or rolls back) an install that an updater left half-done in programFolder;
    // drops one handed over but never begun. Start-up, before anything is loaded from there.
    static Update::InstallResult FinishInterruptedUpdate(const QString& programFolder);

    // Puts an updater waiting in "Temp" in place of the program folder's one when the update
    // check fetched it with the MD5 of a server list the updater did not refuse: at most five
    // copies, `pauseMs` apart; the first success empties "Temp", as does an updater that is
    // not to be trusted (which stays out). True when it was replaced.
    static bool RefreshUpdater(const QString& programFolder, const std::function<void(int)>& pauseMs);

    // Start-up's update of programFolder (empty: the running program's): the updater
    // refreshed, the check, and the update window when files differ. The update of the server
    // list that this start found tried and not installed (`settledAtStart`) is not handed over
    // again before the next start: the operator is told why, once (`told`), and start-up goes
    // on. False when the update window was closed without the updater
    // started. startUpdater: how the window starts the updater (empty: as a detached process).
    static bool UpdateAtStart(const QString& programFolder, const Update::InstallResult& settledAtStart, bool& told,
                              const std::function<bool(const QString&, const QStringList&)>& startUpdater = {});

    // Replaces the hooks of the login loop (tests, and the command-line login).
    void SetStartupHooks(CStartupHooks hooks);
    CStartup* Startup() const { return m_pStartup.get(); }

    // The one login window of the run, made on first use (filled in from the command line).
    CLoginWindow* LoginWindow();

private slots:
    void OnAboutToQuit();

private:
    CStartupHooks DefaultHooks();

    QPointer<CInitGuiObject> m_pInitGuiObject;
    QPointer<QObject> m_pReserved;
    CMainWindow* m_pMainWindow = nullptr;
    CStartupHooks m_hooks;
    bool m_bHooksSet = false;
    std::unique_ptr<CStartup> m_pStartup;
    std::unique_ptr<CLoginWindow> m_pLoginWindow;
    bool m_bUnInitDone = false;
    bool m_bEnding = false;
    // What this start found of a former install; a hand-over it dropped is not handed over
    // again in this run (told once).
    Update::InstallResult m_settledAtStart;
    bool m_bToldNotInstalled = false;
};

} // namespace Qarvel
