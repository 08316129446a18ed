#pragma once
// The self-update at start-up: when the server of the login offers program files that
// differ from the installed ones, the window shows the update notes, fetches every such file
// into "Temp" of the program folder, shows the progress and, when all arrived, hands the
// server's list over to the updater ("Update" beside the program) in the install journal and
// starts it with the argument "command". The installed list changes only when the updater
// has put the files in place.
//
// The transfers run on the file transfer thread, one after the other, and report back here
// on the GUI thread; nothing waits. A file counts as fetched only when its whole body
// arrived, is no longer than the bound and its MD5 equals the one the server listed; a name
// the updater's name rule leaves out is never fetched. A file's limit is on silence, not on
// its total time. Closing the window stops the transfers at once. A failed transfer, a
// hand-over that cannot be written and an updater that cannot be started each stop the
// update with a tip that says so; the window is then only closed.
//
// An install an updater left half-done (its journal) holds what settling it needs: before
// "Temp" is emptied for the fetch, and again before the hand-over, it is settled as at the
// client's start (Update::AfterLeftInstall); while it cannot be, the tip says the former update
// is not finished and why, and nothing is fetched or handed over. That work on the program
// folder runs off the GUI thread, its answer back on it; the work of every window and of the
// client's start runs one piece after the other (RunOnProgramFolder).

#include "toolkit/Window/Dialog.h"
#include "updater/UpdateInstaller.h"

#include <QFuture>

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace Qarvel {

class CUpdateManager;

class CUpdateWindow : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT
public:
    // The pause between starting the updater and accepting the window.
    static constexpr int kAcceptAfterStartMs = 100;

    // programFolder: empty for the running program's folder.
    explicit CUpdateWindow(QWidget* parent = nullptr, const QString& programFolder = QString());
    ~CUpdateWindow() override;

    // GUI thread, window hidden: fetches the server's list and, when files differ, the
    // notes; `answer` then runs on the GUI thread, true when files differ and the notes came.
    void IsNeedUpdate(std::function<void(bool)> answer);
    // Settles an install left half-done, empties "Temp" and starts fetching; always true.
    bool StartUpdate();

    // How the updater is started (tests put their own in).
    using UpdaterStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
    void SetUpdaterStarter(UpdaterStarter starter) { m_starter = std::move(starter); }
    // Silence after which a file is given up.
    void SetIdleLimit(int milliseconds) { m_nIdleLimitMs = milliseconds; }
    // Longest program file taken (CUpdateManager::kMaxFileBytes unless changed).
    void SetMaxFileBytes(qint64 bytes) { m_nMaxFileBytes = bytes; }

    QStringList Notes() const { return m_notes; }
    // MD5 of the server list of the last check.
    QString ServerListDigest() const;
    bool Failed() const { return m_stopFlag == 1 && m_bStarted; }

    // The HTML of the notes view for these notes (each one escaped).
    static QString NotesHtml(const QStringList& notes);
    // Removes a folder with everything in it; false when it does not exist or stays.
    static bool DeleteFolder(const QString& path);
    // Work on the program folder, on the pool, after the work asked for before it (of any
    // window or of the start-up) has ended; what it came to is logged there. GUI thread.
    static QFuture<Update::ClientStep> RunOnProgramFolder(std::function<Update::ClientStep()> work);
    // Settles an install left half-done and then removes "Temp" (the program folder with or
    // without a trailing "/").
    static Update::ClientStep SettleAndEmptyTemp(const QString& programFolder);

signals:
    void SignalUpdateProgress(int percentage);

public slots:
    void OnProgressChanged(int iValue);
    void OnSignalUpdateProgress(int percentage);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildForm();
    void FetchNext();
    void OnFileDone(const std::string& name, bool ok);
    void Complete();
    void StartUpdater();
    // `work` on the program folder off the GUI thread; `then` with its answer on the GUI thread.
    void OnProgramFolder(std::function<Update::ClientStep()> work, std::function<void(const Update::ClientStep&)> then);
    static QString FormerNotFinished(const QString& why);
    // Stops the update and tells the operator why; closing the window then ends the start-up.
    void Fail(const QString& tip);
    CUpdateManager& Manager() const;

    QString m_strProgramFolder;   // with a trailing "/"
    std::unique_ptr<CUpdateManager> m_pOwnManager;
    QPoint m_dragAnchor{0, 0};
    int m_stopFlag = 0;
    bool m_bStarted = false;
    std::map<std::string, std::string> m_files;   // the download list, in the order fetched
    std::map<std::string, std::string>::const_iterator m_next;
    int m_nDone = 0;
    UpdaterStarter m_starter;
    int m_nIdleLimitMs = 5000;
    qint64 m_nMaxFileBytes;
    QStringList m_notes;

    QWidget* m_pWidgetCentral = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QLabel* m_pLabelVersion = nullptr;
    QTextEdit* m_pTextEdit = nullptr;
    QLabel* m_pLabelTip = nullptr;
    QLabel* m_pLabelRatio = nullptr;
    QProgressBar* m_pProgressBar = nullptr;
};

} // namespace Qarvel
