/*
 * A frameless About window built in code. BuildForm makes the labels and buttons, each button
 * opening its target through the m_opener function. The platform version is asked on a pool thread
 * through m_query. The watcher's finished signal runs OnAnswer on the window's thread, and
 * OnAnswer shows or hides the version row. Since the window has no title bar, dragging with the
 * left button moves it. m_query and m_opener are set in the constructor, to the platform query and
 * to QDesktopServices.
 */
#include "About/AboutWindow.h"

#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "webservice/WebServer.h"
#include "krt/krt_entry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace Qarvel {

namespace {

// Opened by both the website button and the technical-support button.
const char kWebSite[] = "https://www.qarvel-robotics.example/";
// A mailto address, so QDesktopServices hands it to the system's mail program rather than a
// browser.
const char kSupportMail[] = "mailto:support@qarvel-robotics.example";

QString Tr(const char* text)
{
    // Looks the text up under the class's own context, as tr() inside the class would.
    return QCoreApplication::translate("Qarvel::CAboutWindow", text);
}

QLabel* Named(const char* name, QWidget* parent)
{
    // The parent owns the label, so it is deleted with the window.
    QLabel* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* NamedButton(const char* name, QWidget* parent)
{
    QPushButton* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QFrame* Separator(const char* name, QWidget* parent)
{
    // A 1×16 vertical sunken line. Its Dark role is set to a near-white, so the sunken edge draws
    // light.
    QFrame* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(1, 16);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Dark, QColor(248, 249, 251));
    line->setPalette(palette);
    return line;
}

} // namespace

CAboutWindow::CAboutWindow(QWidget* parent) : QWidget(parent)
{
    // Both functions are set before BuildForm and the first question, so the question made below
    // uses the platform query.
    m_query = [](std::string& name, std::string& version) { return WS_GetPlatformInfo(name, version); };
    m_opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    BuildForm();
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(Tr("About"));
    // Connected before the first question, so its finished signal is not missed.
    connect(&m_watcher, &QFutureWatcher<Answer>::finished, this, &CAboutWindow::OnAnswer);
    AskPlatformVersion();
}

// A question still out is not waited for: it holds only its own copy of the query, and
// its answer goes nowhere once the watcher is gone.
CAboutWindow::~CAboutWindow() = default;

void CAboutWindow::BuildForm()
{
    setObjectName(QStringLiteral("CAboutWindow"));
    resize(502, 371);
    QGridLayout* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    QWidget* top = new QWidget(this);
    top->setObjectName(QStringLiteral("m_pWidgetTop"));
    QVBoxLayout* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(10, 0, -1, 0);
    QLabel* title = Named("m_pLbTitle", top);
    QPushButton* close = NamedButton("m_pBtnClose", top);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    QHBoxLayout* logoRow = new QHBoxLayout;
    logoRow->setContentsMargins(25, 42, 25, -1);
    logoRow->addStretch(1);
    logoRow->addWidget(Named("m_pLbLogo", top));
    logoRow->addStretch(1);
    column->addLayout(logoRow);
    QLabel* name = Named("m_pLbClientName", top);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    QLabel* version = Named("m_pLbClientVersion", top);
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);
    m_pWidgetPlatformVersion = new QWidget(top);
    m_pWidgetPlatformVersion->setObjectName(QStringLiteral("m_pWidgetPlatformVersion"));
    QGridLayout* platform = new QGridLayout(m_pWidgetPlatformVersion);
    platform->setContentsMargins(25, 4, 25, -1);
    m_pLbPlatformVersion = Named("m_pLbPlatformVersion", m_pWidgetPlatformVersion);
    m_pLbPlatformVersion->setAlignment(Qt::AlignCenter);
    platform->addWidget(m_pLbPlatformVersion, 0, 0);
    column->addWidget(m_pWidgetPlatformVersion);
    // Hidden until an answer with result 0 arrives.
    m_pWidgetPlatformVersion->hide();
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setSpacing(24);
    buttons->setContentsMargins(42, -1, 42, 12);
    QPushButton* web = NamedButton("m_pBtnXovrobotWeb", top);
    QPushButton* contact = NamedButton("m_pBtnContactUs", top);
    QPushButton* support = NamedButton("m_pBtnTechSupport", top);
    buttons->addWidget(web);
    buttons->addWidget(Separator("m_pLineBesideWeb", top));
    buttons->addWidget(contact);
    buttons->addWidget(Separator("m_pLineBesideContact", top));
    buttons->addWidget(support);
    column->addLayout(buttons);
    grid->addWidget(top, 0, 0);

    QWidget* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("m_pWidgetBottom"));
    QVBoxLayout* lower = new QVBoxLayout(bottom);
    lower->setContentsMargins(25, 20, 25, -1);
    QLabel* warning = Named("m_pLbWarning", bottom);
    warning->setWordWrap(true);
    lower->addWidget(warning);
    QHBoxLayout* companyRow = new QHBoxLayout;
    companyRow->setSpacing(0);
    companyRow->setContentsMargins(0, 6, -1, -1);
    QLabel* company = Named("m_pLbCompany", bottom);
    company->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPushButton* licence = NamedButton("m_pBtnLicenseInfo", bottom);
    companyRow->addWidget(company);
    companyRow->addWidget(licence);
    companyRow->addStretch(1);
    lower->addLayout(companyRow);
    grid->addWidget(bottom, 1, 0);

    title->setText(Tr("About"));
    name->setText(Tr("Qarvel Client"));
    // The version is built from fixed values, not read from anywhere.
    version->setText(QStringLiteral("V%1 %2 %3").arg(QStringLiteral("2.1.0")).arg(0).arg(QStringLiteral("Build 20181212112730")));
    web->setText(Tr("Xovrobot website "));
    contact->setText(Tr("Contact us"));
    support->setText(Tr("Technical support"));
    licence->setText(Tr("License information"));
    warning->setText(Tr("Warning: this program is protected by copyright law and international treaties. "
                        "Unauthorized copying or use of this program, or of any part of it, may result in "
                        "severe civil and criminal penalties."));
    company->setText(Tr("Qarvel Robotics Co., Ltd."));
    connect(web, &QPushButton::clicked, this, &CAboutWindow::OnXovrobotWeb);
    connect(contact, &QPushButton::clicked, this, &CAboutWindow::OnContactUs);
    connect(support, &QPushButton::clicked, this, &CAboutWindow::OnTechSupport);
    connect(licence, &QPushButton::clicked, this, &CAboutWindow::OnLicenseInfo);
    connect(close, &QPushButton::clicked, this, &CAboutWindow::OnClose);
}

void CAboutWindow::AskPlatformVersion()
{
    // A question still out is not repeated, so the constructor and showEvent cannot stack tasks.
    if (m_watcher.isRunning())
        return;
    // The task gets its own copy of the query and never touches the window.
    const VersionQuery query = m_query;
    m_watcher.setFuture(QtConcurrent::run(KRT_Guarded("the platform version's query", [query] {
        Answer answer;
        std::string name;
        // An empty query counts as failure (-1), which hides the row. The platform name is asked
        // for but unused.
        answer.result = query ? query(name, answer.version) : -1;
        return answer;
    })));
}

void CAboutWindow::OnAnswer()
{
    const Answer answer = m_watcher.result();
    // Only result 0 shows the version, converted to Unicode. Any other result hides the row, which
    // also removes a version shown at an earlier showing.
    if (answer.result == 0) {
        m_pLbPlatformVersion->setText(Tr("SystemVersion") + Tr(":") +
                                      QarvelGUIToolKit::ConvertToUnicode(answer.version.c_str()));
        m_pWidgetPlatformVersion->show();
    } else {
        m_pWidgetPlatformVersion->hide();
    }
}

void CAboutWindow::OnXovrobotWeb()
{
    m_opener(QUrl(QString::fromLatin1(kWebSite)));
}

void CAboutWindow::OnContactUs()
{
    m_opener(QUrl(QString::fromLatin1(kSupportMail)));
}

void CAboutWindow::OnTechSupport()
{
    m_opener(QUrl(QString::fromLatin1(kWebSite)));
}

void CAboutWindow::OnLicenseInfo()
{
    QString folder = QarvelGUIToolKit::GetTargetPath();
    // The trailing slash is dropped so the path joins with a single separator. For example, "dir/"
    // gives "dir/license.rtf".
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString path = QStringLiteral("%1/%2").arg(folder, QStringLiteral("license.rtf"));
    // When the file is absent, the button does nothing and nothing is logged.
    if (QFileInfo::exists(path))
        m_opener(QUrl::fromLocalFile(path));
}

void CAboutWindow::OnClose()
{
    close();
}

void CAboutWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The drag keeps the offset between the cursor and the frame corner. Example: press at
        // (100,100) with the corner at (50,50), then move the cursor to (130,110); the window
        // moves to (80,60).
        m_pressCursor = event->globalPos();
        m_pressCorner = frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void CAboutWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Only moves while the left button is held, so a press with another button never starts a
    // drag.
    if (event->buttons() & Qt::LeftButton)
        move(m_pressCorner + event->globalPos() - m_pressCursor);
    QWidget::mouseMoveEvent(event);
}

void CAboutWindow::showEvent(QShowEvent* event)
{
    // Asks again at each showing, so a version that could not be read before can appear now.
    AskPlatformVersion();
    QWidget::showEvent(event);
}

} // namespace Qarvel
