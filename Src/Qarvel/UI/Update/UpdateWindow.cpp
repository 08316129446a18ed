#include "Update/UpdateWindow.h"

#include "NetworkAccessManager/NetworkAccessManager.h"
#include "update/UpdateManager.h"

#include "base/Log.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Core/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

const char kServerList[] = "/update/monitor/bin/filelist.update";
const char kServerNotes[] = "/update/monitor/bin/UpdateInfo.txt";

QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CUpdateWindow", text);
}

QString FolderWithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// ---- worker ----

CUpdateDownloader::CUpdateDownloader(const CUpdateManager& manager, std::map<std::string, std::string> files,
                                     int idleLimitMs, std::atomic<int>& stopFlag)
    : m_manager(manager), m_files(std::move(files)), m_nIdleLimitMs(idleLimitMs), m_stopFlag(stopFlag)
{
}

CUpdateDownloader::~CUpdateDownloader()
{
    if (m_pReply) {
        m_pReply->disconnect(this);
        m_pReply->abort();
    }
    delete m_pFile;
}

void CUpdateDownloader::Start()
{
    m_pNetwork = new QNetworkAccessManager(this);
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setSingleShot(true);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { Fail(QStringLiteral("no data within the limit")); });
    m_next = m_files.begin();
    Next();
}

void CUpdateDownloader::Abort()
{
    if (m_pReply) {
        QNetworkReply* reply = m_pReply;
        m_pReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_pIdleTimer)
        m_pIdleTimer->stop();
}

void CUpdateDownloader::Next()
{
    if (m_stopFlag.load() == 1)
        return;
    if (m_next == m_files.end())
        return;
    m_strName = m_next->first;
    ++m_next;
    if (!CUpdateManager::IsSafeFileName(m_strName))
        return Fail(QStringLiteral("name refused"));
    const QString local = QString::fromStdString(m_manager.TempFilePath(m_strName));
    QDir().mkpath(QFileInfo(local).absolutePath());
    delete m_pFile;
    m_pFile = new QFile(local);
    if (!m_pFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(QStringLiteral("cannot write %1").arg(local));
    const QString path = QarvelGUIToolKit::ConvertToUnicode(CUpdateManager::ServerPath(m_strName).c_str());
    QNetworkRequest request(CNetworkAccessManager::ServerUrl(path));
    m_pReply = m_pNetwork->get(request);
    connect(m_pReply, &QNetworkReply::readyRead, this, [this] {
        if (!m_pReply)
            return;
        m_pIdleTimer->start(m_nIdleLimitMs);
        m_pFile->write(m_pReply->readAll());
    });
    connect(m_pReply, &QNetworkReply::finished, this, &CUpdateDownloader::OnFinished);
    m_pIdleTimer->start(m_nIdleLimitMs);
}

void CUpdateDownloader::OnFinished()
{
    QNetworkReply* reply = m_pReply;
    m_pReply = nullptr;
    m_pIdleTimer->stop();
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return Fail(reply->errorString());
    m_pFile->write(reply->readAll());
    const bool written = m_pFile->flush() && m_pFile->error() == QFileDevice::NoError;
    m_pFile->close();
    if (!written)
        return Fail(QStringLiteral("cannot write the file"));
    if (!m_manager.VerifyFetchedFile(m_strName, m_pFile->fileName().toStdString()))
        return Fail(QStringLiteral("MD5 differs from the list"));
    ++m_nDone;
    emit SignalFileDone(m_nDone, static_cast<int>(m_files.size()), true, QString::fromStdString(m_strName));
    Next();
}

void CUpdateDownloader::Fail(const QString& reason)
{
    Abort();
    if (m_pFile) {
        m_pFile->close();
        m_pFile->remove();
    }
    QLOG_ERROR("Qarvel", "dowmload file error: %s", m_strName.c_str());
    QLOG_ERROR("Qarvel", "%s: %s", m_strName.c_str(), reason.toUtf8().constData());
    ++m_nDone;
    m_stopFlag.store(1);
    emit SignalFileDone(m_nDone, static_cast<int>(m_files.size()), false, QString::fromStdString(m_strName));
}

// ---- window ----

CUpdateWindow::CUpdateWindow(QWidget* parent, const QString& programFolder)
    : QarvelGUIToolKit::CDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
{
    if (!programFolder.isEmpty()) {
        m_strProgramFolder = FolderWithSlash(programFolder);
        m_pOwnManager = std::make_unique<CUpdateManager>(m_strProgramFolder.toStdString(),
                                                         (m_strProgramFolder + QStringLiteral("filelistdown.update")).toStdString());
    } else {
        m_strProgramFolder = FolderWithSlash(QarvelGUIToolKit::GetTargetPath());
    }
    m_starter = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    BuildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    m_pShadow = new QGraphicsDropShadowEffect(m_pWidgetCentral);
    m_pShadow->setOffset(0, 0);
    m_pShadow->setBlurRadius(20);
    m_pShadow->setColor(QColor(40, 40, 43, 255));
    m_pWidgetCentral->setGraphicsEffect(m_pShadow);
    setWindowTitle(Tr("Update"));
    m_pLabelTitle->setText(Tr("Update File"));
    m_pLabelVersion->setText(QStringLiteral("V2.1.0"));
    m_pLabelTip->setText(Tr("Updating,please wait...."));
    QarvelGUIToolKit::MoveToScreenCenter(this);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pProgressBar, &QProgressBar::valueChanged, this, &CUpdateWindow::OnProgressChanged);
    connect(this, &CUpdateWindow::SignalUpdateProgress, this, &CUpdateWindow::OnSignalUpdateProgress);
}

CUpdateWindow::~CUpdateWindow()
{
    StopWorker();
}

void CUpdateWindow::StopWorker()
{
    m_stopFlag.store(1);
    if (m_workerThread.isRunning()) {
        if (m_pDownloader)
            QMetaObject::invokeMethod(m_pDownloader, "Abort", Qt::BlockingQueuedConnection);
        m_workerThread.quit();
        m_workerThread.wait();
    }
}

CUpdateManager& CUpdateWindow::Manager()
{
    return m_pOwnManager ? *m_pOwnManager : CUpdateManager::Instance();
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

bool CUpdateWindow::IsNeedUpdate()
{
    CNetworkAccessManager& network = CNetworkAccessManager::Instance();
    QString error;
    if (!network.StartDownloadFiles(QString::fromLatin1(kServerList), m_strProgramFolder + QStringLiteral("filelistTemp.update"),
                                    error))
        return false;
    CUpdateManager& manager = Manager();
    manager.CheckUpdate();
    if (!manager.IsNeedUpdate())
        return false;
    const QString notesFile = m_strProgramFolder + QStringLiteral("UpdateInfo.txt");
    if (!network.StartDownloadFiles(QString::fromLatin1(kServerNotes), notesFile, error)) {
        m_notes.clear();
        m_pTextEdit->setHtml(NotesHtml(m_notes));
        return false;
    }
    // A server's error page delivered as the notes leaves the list empty; the update goes on.
    CUpdateManager::ReadUpdateInfo(notesFile.toStdString(), m_notes);
    m_pTextEdit->clear();
    m_pTextEdit->setHtml(NotesHtml(m_notes));
    return true;
}

bool CUpdateWindow::DeleteFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists())
        return false;
    return dir.removeRecursively();
}

bool CUpdateWindow::StartUpdate()
{
    DeleteFolder(m_strProgramFolder + QStringLiteral("Temp"));
    if (m_workerThread.isRunning())
        return true;
    m_bStarted = true;
    m_pDownloader = new CUpdateDownloader(Manager(), Manager().GetUpdateFileList(), m_nIdleLimitMs, m_stopFlag);
    m_pDownloader->moveToThread(&m_workerThread);
    connect(&m_workerThread, &QThread::started, m_pDownloader, &CUpdateDownloader::Start);
    connect(&m_workerThread, &QThread::finished, m_pDownloader, &QObject::deleteLater);
    connect(m_pDownloader, &CUpdateDownloader::SignalFileDone, this, &CUpdateWindow::OnFileDone);
    m_workerThread.start();
    return true;
}

void CUpdateWindow::OnFileDone(int done, int total, bool ok, QString /*name*/)
{
    const int percentage = total > 0 ? static_cast<int>(static_cast<unsigned>(done) * 100u / static_cast<unsigned>(total)) : 100;
    emit SignalUpdateProgress(percentage);
    if (!ok) {
        m_pLabelTip->setText(Tr("download failed, please check Network"));
        return;
    }
    if (done == total)
        Complete();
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
    const QString installed = m_strProgramFolder + QStringLiteral("filelist.update");
    if (QFileInfo::exists(installed) && !QFile::remove(installed))
        return;
    QFile::rename(m_strProgramFolder + QStringLiteral("filelistTemp.update"), installed);
    m_starter(m_strProgramFolder + QStringLiteral("Update"), QStringList() << QStringLiteral("command"));
    QThread::msleep(100);
    accept();
}

void CUpdateWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragAnchor = event->pos();
    QarvelGUIToolKit::CDialog::mousePressEvent(event);
}

void CUpdateWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragAnchor = QPoint(-1, -1);
    QarvelGUIToolKit::CDialog::mouseReleaseEvent(event);
}

void CUpdateWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragAnchor.x() > 0 && m_dragAnchor.y() > 0)
        move(QarvelGUIToolKit::GetAvailablePoint(event->globalPos()) - m_dragAnchor);
    QarvelGUIToolKit::CDialog::mouseMoveEvent(event);
}

} // namespace Qarvel
