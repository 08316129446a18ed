#pragma once
// The self-update at start-up: when the server of the login offers program files that
// differ from the installed ones, the window shows the update notes, fetches every such file
// into "Temp" of the program folder on a worker thread, shows the progress and, when all
// arrived, puts the server's list in place of the installed one and starts the updater
// ("Update" beside the program) with the argument "command".
//
// The worker owns its own network access on its own thread. A file counts as fetched only
// when its whole body arrived and its MD5 equals the one the server listed; a name that
// could leave the program folder is never fetched. A file's limit is on silence, not on
// its total time. Completion and failure follow the worker's answers, and closing the
// window stops the transfers at once.

#include "toolkit/Window/Dialog.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;
class QFile;
class QGraphicsDropShadowEffect;

namespace Qarvel {

class CUpdateManager;

// Fetches the listed files one after the other, on the thread it is moved to.
class CUpdateDownloader : public QObject
{
    Q_OBJECT
public:
    CUpdateDownloader(const CUpdateManager& manager, std::map<std::string, std::string> files, int idleLimitMs,
                      std::atomic<int>& stopFlag);
    ~CUpdateDownloader() override;

signals:
    // After each file: how many were handled, of how many; ok false ends the run.
    void SignalFileDone(int done, int total, bool ok, QString name);

public slots:
    void Start();
    void Abort();

private:
    void Next();
    void OnFinished();
    void Fail(const QString& reason);

    const CUpdateManager& m_manager;
    std::map<std::string, std::string> m_files;
    std::map<std::string, std::string>::const_iterator m_next;
    int m_nDone = 0;
    int m_nIdleLimitMs;
    std::atomic<int>& m_stopFlag;
    QNetworkAccessManager* m_pNetwork = nullptr;
    QNetworkReply* m_pReply = nullptr;
    QFile* m_pFile = nullptr;
    QTimer* m_pIdleTimer = nullptr;
    std::string m_strName;
};

class CUpdateWindow : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT
public:
    // programFolder: empty for the running program's folder.
    explicit CUpdateWindow(QWidget* parent = nullptr, const QString& programFolder = QString());
    ~CUpdateWindow() override;

    // GUI thread, window hidden: true when files differ and the notes were fetched.
    bool IsNeedUpdate();
    // Empties "Temp" and starts the worker; true when it started.
    bool StartUpdate();

    // How the updater is started (tests put their own in).
    using UpdaterStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
    void SetUpdaterStarter(UpdaterStarter starter) { m_starter = std::move(starter); }
    // Silence after which a file is given up.
    void SetIdleLimit(int milliseconds) { m_nIdleLimitMs = milliseconds; }

    QStringList Notes() const { return m_notes; }
    bool Failed() const { return m_stopFlag.load() == 1 && m_bStarted; }

    // The HTML of the notes view for these notes (each one escaped).
    static QString NotesHtml(const QStringList& notes);
    // Removes a folder with everything in it; false when it does not exist or stays.
    static bool DeleteFolder(const QString& path);

signals:
    void SignalUpdateProgress(int percentage);

public slots:
    void OnProgressChanged(int iValue);
    void OnSignalUpdateProgress(int percentage);

private slots:
    void OnFileDone(int done, int total, bool ok, QString name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildForm();
    void Complete();
    void StopWorker();
    CUpdateManager& Manager();

    QString m_strProgramFolder;   // with a trailing "/"
    std::unique_ptr<CUpdateManager> m_pOwnManager;
    QPoint m_dragAnchor{0, 0};
    std::atomic<int> m_stopFlag{0};
    bool m_bStarted = false;
    QThread m_workerThread;
    CUpdateDownloader* m_pDownloader = nullptr;
    UpdaterStarter m_starter;
    int m_nIdleLimitMs = 5000;
    QStringList m_notes;

    QWidget* m_pWidgetCentral = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QLabel* m_pLabelVersion = nullptr;
    QTextEdit* m_pTextEdit = nullptr;
    QLabel* m_pLabelTip = nullptr;
    QLabel* m_pLabelRatio = nullptr;
    QProgressBar* m_pProgressBar = nullptr;
    QGraphicsDropShadowEffect* m_pShadow = nullptr;
};

} // namespace Qarvel
