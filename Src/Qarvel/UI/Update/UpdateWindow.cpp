/*
 * Runs the start-up update on the GUI thread as a chain of callbacks. IsNeedUpdate fetches the
 * server list, and then the notes only when files differ. StartUpdate settles any left install and
 * empties Temp off the GUI thread; then FetchNext and OnFileDone fetch the listed files one at a
 * time, walking m_next through m_files and counting m_nDone. When the count reaches the list size,
 * Complete writes the hand-over in another program-folder step and StartUpdater launches the
 * updater. m_stopFlag is the shared brake: Fail, a failed file and the destructor set it, and
 * FetchNext requests nothing more once it is set.
 */
#include "Update/UpdateWindow.h"

#include "NetworkAccessManager/NetworkAccessManager.h"
#include "update/UpdateManager.h"
#include "updater/UpdateInstaller.h"
#include "updater/UpdateLists.h"

#include "base/CodePage.h"
#include "base/Log.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Dialog/DropShadow.h"
#include "toolkit/Core/TextCodec.h"
#include "krt/krt_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace Qarvel {

namespace {

// Paths on the update server handed to the network manager; the downloaded copies are written into
// the program folder under local names chosen below.
const char kServerList[] = "/update/monitor/bin/filelist.update";
const char kServerNotes[] = "/update/monitor/bin/UpdateInfo.txt";

// Translates in the window class's context, so these texts share that class's translation entries.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CUpdateWindow", text);
}

// Every local path below is built by plain concatenation and relies on this trailing slash:
// "/opt/q" becomes "/opt/q/", while "/opt/q/" stays as it is.
QString FolderWithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

CUpdateWindow::CUpdateWindow(QWidget* parent, const QString& programFolder)
    : QarvelGUIToolKit::CDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
{
    // With an explicit folder the window owns a manager bound to that folder and its own download
    // list file. With none it uses the running program's folder, and Manager() falls back to the
    // shared instance.
    if (!programFolder.isEmpty()) {
        m_strProgramFolder = FolderWithSlash(programFolder);
        m_pOwnManager = std::make_unique<CUpdateManager>(m_strProgramFolder.toStdString(),
                                                         (m_strProgramFolder + QStringLiteral("filelistdown.update")).toStdString());
    } else {
        m_strProgramFolder = FolderWithSlash(QarvelGUIToolKit::GetTargetPath());
    }
    // The default starter launches the updater detached from this process; SetUpdaterStarter
    // replaces it.
    m_starter = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    // The default bound per file; SetMaxFileBytes can change it before fetching starts, since
    // FetchNext reads it for each file.
    m_nMaxFileBytes = CUpdateManager::kMaxFileBytes;
    BuildForm();
    // The translucent background lets the shadow drawn around the central widget show in the
    // frameless window's margins.
    setAttribute(Qt::WA_TranslucentBackground);
    new QarvelGUIToolKit::CDropShadow(m_pWidgetCentral, {QPoint(0, 0), 20, QColor(40, 40, 43, 255)});
    setWindowTitle(Tr("Update"));
    m_pLabelTitle->setText(Tr("Update File"));
    m_pLabelVersion->setText(QStringLiteral("V2.1.0"));
    m_pLabelTip->setText(Tr("Updating,please wait...."));
    QarvelGUIToolKit::MoveToScreenCenter(this);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pProgressBar, &QProgressBar::valueChanged, this, &CUpdateWindow::OnProgressChanged);
    // Sender and receiver are the same object on the GUI thread, so the slot runs directly inside
    // each emit.
    connect(this, &CUpdateWindow::SignalUpdateProgress, this, &CUpdateWindow::OnSignalUpdateProgress);
}

// The transfer still out ends with the window (its context). Work on the program folder
// under way goes on without it (it holds nothing of the window); the program's exit waits
// for the pool.
CUpdateWindow::~CUpdateWindow()
{
    m_stopFlag = 1;
}

CUpdateManager& CUpdateWindow::Manager() const
{
    // Every list and digest the window reads comes from this one manager: the owned one when a
    // folder was given, otherwise the process-wide instance.
    return m_pOwnManager ? *m_pOwnManager : CUpdateManager::Instance();
}

QString CUpdateWindow::ServerListDigest() const
{
    return QString::fromStdString(Manager().GetServerListDigest());
}

void CUpdateWindow::BuildForm()
{
    setObjectName(QStringLiteral("CUpdateWindow"));
    resize(508, 493);
    QGridLayout* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_pWidgetCentral = new QWidget(this);
    m_pWidgetCentral->setObjectName(QStringLiteral("m_pWidgetCentral"));
    grid->addWidget(m_pWidgetCentral, 0, 0);
    QVBoxLayout* column = new QVBoxLayout(m_pWidgetCentral);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    QHBoxLayout* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(0);
    // The -1 values keep the layout's default margins on the left and bottom.
    top->setContentsMargins(-1, 6, 4, -1);
    top->addStretch(1);
    m_pBtnClose = new QPushButton(m_pWidgetCentral);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(32, 32);
    top->addWidget(m_pBtnClose);
    column->addLayout(top);

    QVBoxLayout* body = new QVBoxLayout;
    body->setObjectName(QStringLiteral("verticalLayout_2"));
    body->setSpacing(42);
    body->setContentsMargins(74, 45, 200, 54);
    QHBoxLayout* titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    titleRow->setSpacing(10);
    m_pLabelTitle = new QLabel(m_pWidgetCentral);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelVersion = new QLabel(m_pWidgetCentral);
    m_pLabelVersion->setObjectName(QStringLiteral("m_pLabelVersion"));
    m_pLabelVersion->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(m_pLabelTitle);
    titleRow->addWidget(m_pLabelVersion);
    titleRow->addStretch(1);
    body->addLayout(titleRow);
    m_pTextEdit = new QTextEdit(m_pWidgetCentral);
    m_pTextEdit->setObjectName(QStringLiteral("m_pTextEdit"));
    m_pTextEdit->setReadOnly(true);
    m_pTextEdit->setUndoRedoEnabled(false);
    m_pTextEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    body->addWidget(m_pTextEdit);
    column->addLayout(body);

    QHBoxLayout* tipRow = new QHBoxLayout;
    tipRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    tipRow->setSpacing(0);
    tipRow->setContentsMargins(20, -1, 14, -1);
    m_pLabelTip = new QLabel(m_pWidgetCentral);
    m_pLabelTip->setObjectName(QStringLiteral("m_pLabelTip"));
    m_pLabelTip->setWordWrap(true);   // a tip with its reason keeps the window's width
    m_pLabelRatio = new QLabel(m_pWidgetCentral);
    m_pLabelRatio->setObjectName(QStringLiteral("m_pLabelRatio"));
    m_pLabelRatio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tipRow->addWidget(m_pLabelTip);
    tipRow->addWidget(m_pLabelRatio);
    column->addLayout(tipRow);

    m_pProgressBar = new QProgressBar(m_pWidgetCentral);
    m_pProgressBar->setObjectName(QStringLiteral("m_pProgressBar"));
    m_pProgressBar->setRange(0, 100);
    m_pProgressBar->setTextVisible(false);
    m_pProgressBar->setValue(24);
    column->addWidget(m_pProgressBar);
}

// Each note is escaped, so a note containing "<b>" shows literally. An empty list gives just
// "<ul></ul>", which leaves the view blank.
QString CUpdateWindow::NotesHtml(const QStringList& notes)
{
    QString html = QStringLiteral("<ul>");
    for (const QString& note : notes)
        html += QStringLiteral("<li style = \"text-indent: -30px; margin-top: 5px; margin-bottom: 5px;\">"
                               "<span style = \"color: rgb(211,217,229);\">") +
                note.toHtmlEscaped() + QStringLiteral("</span></li>");
    html += QStringLiteral("</ul>");
    return html;
}

void CUpdateWindow::IsNeedUpdate(std::function<void(bool)> answer)
{
    // The list download is capped at Update::kMaxListBytes. A check that finds nothing to update
    // therefore costs a single transfer.
    CNetworkAccessManager::DownloadOptions listOptions;
    listOptions.maxBytes = Update::kMaxListBytes;
    CNetworkAccessManager::Instance().StartDownloadFiles(
        QString::fromLatin1(kServerList), m_strProgramFolder + QLatin1String(Update::kServerListName), this,
        [this, answer](bool listFetched, const QString&) {
            // Without a fresh list nothing is compared, and the answer is false.
            if (!listFetched)
                return answer(false);
            CUpdateManager& manager = Manager();
            // The comparison sits in the completion callback because it must run after the list
            // file has been written.
            manager.CheckUpdate();
            if (!manager.IsNeedUpdate())
                return answer(false);
            const QString notesFile = m_strProgramFolder + QStringLiteral("UpdateInfo.txt");
            CNetworkAccessManager::DownloadOptions notesOptions;
            notesOptions.maxBytes = CUpdateManager::kMaxNotesBytes;
            CNetworkAccessManager::Instance().StartDownloadFiles(
                QString::fromLatin1(kServerNotes), notesFile, this, [this, answer, notesFile](bool notesFetched, const QString&) {
                    // Failed notes blank the view and answer false, so an update is never offered
                    // without its notes.
                    if (!notesFetched) {
                        m_notes.clear();
                        m_pTextEdit->setHtml(NotesHtml(m_notes));
                        return answer(false);
                    }
                    // A server's error page delivered as the notes leaves the list empty; the update goes on.
                    CUpdateManager::ReadUpdateInfo(QFile::encodeName(notesFile).toStdString(), m_notes);
                    m_pTextEdit->clear();
                    m_pTextEdit->setHtml(NotesHtml(m_notes));
                    answer(true);
                },
                notesOptions);
        },
        listOptions);
}

// A folder that never existed gives false; SettleAndEmptyTemp ignores the result, so a missing
// Temp is not an error.
bool CUpdateWindow::DeleteFolder(const QString& path)
{
    // A link in the folder's place goes, never what it leads to.
    if (QFileInfo(path).isSymLink())
        return QFile::remove(path);
    QDir dir(path);
    if (!dir.exists())
        return false;
    return dir.removeRecursively();
}

bool CUpdateWindow::StartUpdate()
{
    // A second call returns at once, so Temp is never emptied while an earlier call's fetch writes
    // into it.
    if (m_bStarted)
        return true;
    m_bStarted = true;
    // "Temp" may hold what settling a former install needs: it is emptied only once none is left.
    const QString folder = m_strProgramFolder;
    OnProgramFolder(
        [folder] { return SettleAndEmptyTemp(folder); },
        [this](const Update::ClientStep& step) {
            // A left install that cannot be settled stops the update here with its reason, before
            // any file is requested.
            if (!step.done)
                return Fail(FormerNotFinished(step.why));
            // m_files is a copy of the manager's list, so m_next stays valid whatever the manager
            // does meanwhile; m_nDone restarts for the percentage.
            m_files = Manager().GetUpdateFileList();
            m_next = m_files.begin();
            m_nDone = 0;
            FetchNext();
        });
    return true;
}

QString CUpdateWindow::FormerNotFinished(const QString& why)
{
    return Tr("the former update is not finished: %1").arg(why);
}

Update::ClientStep CUpdateWindow::SettleAndEmptyTemp(const QString& programFolder)
{
    const QString temp = QDir(programFolder).filePath(QLatin1String(Update::kTempFolderName));
    // Temp is deleted only inside the callback given to AfterLeftInstall. The callback always
    // reports success, whatever DeleteFolder returned.
    return Update::AfterLeftInstall(programFolder, [&temp](QString*) {
        DeleteFolder(temp);
        return true;
    });
}

QFuture<Update::ClientStep> CUpdateWindow::RunOnProgramFolder(std::function<Update::ClientStep()> work)
{
    // The last piece asked for; each waits for the one before (taken off the pool's queue
    // and run at once when it has not begun), so two never move the same files at once.
    static QFuture<Update::ClientStep> last;
    // `before` captures the previous future by value before `last` is overwritten, forming a
    // chain. With pieces A, B and C asked for in that order, C waits for B and B waits for A.
    last = QtConcurrent::run(KRT_Guarded("work on the program folder", [before = last, work = std::move(work)]() mutable {
        before.waitForFinished();
        const Update::ClientStep step = work();
        // The outcome is logged on the pool thread, so it is recorded even when no window waits
        // for the answer any more.
        if (step.settling) {
            const QString report = Update::InstallReport(step.settled);
            if (!report.isEmpty())
                QLOG_ERROR("Qarvel", "An interrupted update: %s", Base::QStringToLocal(report).c_str());
        }
        if (step.installLeft)
            QLOG_ERROR("Qarvel", "The former update is not finished: %s", Base::QStringToLocal(step.why).c_str());
        return step;
    }));
    return last;
}

void CUpdateWindow::OnProgramFolder(std::function<Update::ClientStep()> work, std::function<void(const Update::ClientStep&)> then)
{
    // The watcher is parented to the window and the connection uses it as context, so a destroyed
    // window drops the watcher and `then` never runs; the pool work itself goes on.
    auto* watcher = new QFutureWatcher<Update::ClientStep>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, then = std::move(then)] {
        // deleteLater takes effect only back in the event loop, so result() is still readable on
        // the next line.
        watcher->deleteLater();
        then(watcher->result());
    });
    watcher->setFuture(RunOnProgramFolder(std::move(work)));
}

void CUpdateWindow::FetchNext()
{
    // Reaching the end of the list starts nothing here; completion is decided in OnFileDone by
    // count.
    if (m_stopFlag == 1 || m_next == m_files.end())
        return;
    const std::string name = m_next->first;
    // The iterator advances before the transfer starts, so the FetchNext called from this file's
    // callback takes the following entry.
    ++m_next;
    // A rejected name counts as a failed file: OnFileDone stops the update with the network tip.
    if (!CUpdateManager::IsSafeFileName(name))
        return OnFileDone(name, false);
    CNetworkAccessManager::DownloadOptions options;
    options.maxBytes = m_nMaxFileBytes;
    options.idleLimitMs = m_nIdleLimitMs;
    // The file counts only with the MD5 the server listed for it.
    const CUpdateManager::FileTable listed = Manager().GetServerFileList();
    const auto entry = listed.find(name);
    // A name missing from the server table gets "-" as its expected MD5, which is not a hex
    // digest.
    options.md5 = QString::fromStdString(entry != listed.end() ? entry->second : std::string("-"));
    const QString path = QarvelGUIToolKit::ConvertToUnicode(CUpdateManager::ServerPath(name).c_str());
    // Files land in Temp under their listed names, converted from the local code page.
    const QString local = m_strProgramFolder + QLatin1String(Update::kTempFolderName) + QLatin1Char('/') + Base::LocalToQString(name);
    CNetworkAccessManager::Instance().StartDownloadFiles(
        path, local, this, [this, name](bool ok, const QString&) { OnFileDone(name, ok); }, options);
}

void CUpdateWindow::OnFileDone(const std::string& name, bool ok)
{
    // Failed files are counted too. total is at least 1 here, because this method is reached only
    // after FetchNext took an entry from m_files.
    ++m_nDone;
    const unsigned total = static_cast<unsigned>(m_files.size());
    if (!ok) {
        QLOG_ERROR("Qarvel", "dowmload file error: %s", name.c_str());
        m_stopFlag = 1;
    }
    // Integer percentage: with 3 files, the second gives 2*100/3 = 66, and only the last reaches
    // 100.
    emit SignalUpdateProgress(static_cast<int>(static_cast<unsigned>(m_nDone) * 100u / total));
    if (!ok)
        return Fail(Tr("download failed, please check Network"));
    // Completion is judged by the count rather than by m_next, because each file reports only
    // after its transfer has ended.
    if (m_nDone == static_cast<int>(total))
        Complete();
    else
        FetchNext();
}

void CUpdateWindow::OnSignalUpdateProgress(int percentage)
{
    m_pProgressBar->setValue(percentage);
    m_pLabelRatio->setText(QString::number(percentage) + QStringLiteral("%"));
}

void CUpdateWindow::OnProgressChanged(int /*iValue*/)
{
    // The bar only shows the progress; completion and failure follow the worker's answers,
    // which also arrive when two files map onto the same percentage.
}

void CUpdateWindow::Complete()
{
    // The updater gets the new list with the files; the installed list keeps naming the files
    // in place until the updater has put the new ones there. Never over an install left.
    Update::FileList list;
    // The hand-over carries the full server table with its MD5s, not only the files that were
    // fetched.
    for (const auto& entry : Manager().GetServerFileList())
        list.insert(Base::LocalToQString(entry.first), QString::fromStdString(entry.second));
    const QString folder = m_strProgramFolder;
    const QString digest = QString::fromStdString(Manager().GetServerListDigest());
    OnProgramFolder(
        [folder, list, digest] {
            return Update::AfterLeftInstall(folder, [&](QString* error) { return Update::HandOverInstall(folder, list, digest, error); });
        },
        [this](const Update::ClientStep& step) {
            // A left install again blocks the hand-over. Any other failure is logged with its
            // reason and shown to the operator as a disk problem.
            if (step.installLeft)
                return Fail(FormerNotFinished(step.why));
            if (!step.done) {
                QLOG_ERROR("Qarvel", "%s", Base::QStringToLocal(step.why).c_str());
                return Fail(Tr("update hand-over failed, please check the disk"));
            }
            StartUpdater();
        });
}

void CUpdateWindow::StartUpdater()
{
    const QString updater = m_strProgramFolder + QLatin1String(Update::kUpdaterName);
    if (!m_starter(updater, QStringList() << QStringLiteral("command"))) {
        QLOG_ERROR("Qarvel", "Cannot start %s", Base::QStringToLocal(updater).c_str());
        // Nobody takes the hand-over (nothing was begun): a later restart through the updater
        // must not install it.
        const QString journal = m_strProgramFolder + QLatin1String(Update::kJournalName);
        // The journal is removed inside the program-folder chain, so it cannot overlap other work
        // there. Its result is ignored and the failure tip is shown either way.
        OnProgramFolder(
            [journal] {
                Update::ClientStep step;
                step.done = QFile::remove(journal);
                return step;
            },
            [this](const Update::ClientStep&) { Fail(Tr("updater start failed, please check the installation")); });
        return;
    }
    // A moment for the updater to start before the window goes; the GUI thread keeps serving.
    QTimer::singleShot(kAcceptAfterStartMs, this, [this] { accept(); });
}

void CUpdateWindow::Fail(const QString& tip)
{
    m_stopFlag = 1;
    // Fail only stops further transfers and sets the tip; the progress bar keeps its last value.
    m_pLabelTip->setText(tip);
}

void CUpdateWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragAnchor = event->pos();
    QarvelGUIToolKit::CDialog::mousePressEvent(event);
}

void CUpdateWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // (-1, -1) disarms dragging until the next left press.
    m_dragAnchor = QPoint(-1, -1);
    QarvelGUIToolKit::CDialog::mouseReleaseEvent(event);
}

void CUpdateWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Both coordinates must be positive. A press on the window's first row or column (0) does not
    // start a drag, and the initial {0, 0} anchor never moves the window.
    if (m_dragAnchor.x() > 0 && m_dragAnchor.y() > 0)
        move(QarvelGUIToolKit::GetAvailablePoint(event->globalPos()) - m_dragAnchor);
    QarvelGUIToolKit::CDialog::mouseMoveEvent(event);
}

} // namespace Qarvel
