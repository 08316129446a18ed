/*
 * Locks the program after a period of no input and unlocks it by password. CAutoLockMrg filters
 * every application event, restarts a single-shot timer on mouse or key activity, and on timeout
 * builds a CLockWindow over the main window and puts it into the covered state. In that state the
 * window's own application filter swallows input, and the first press or key opens the password
 * prompt modally. OnUnlock checks the typed password against the login's stored digest, and
 * LeaveLock undoes the cover, cursor and filter. ConnectAutoLockRelay lets setup-control signals
 * start or stop the idle timer.
 */
#include "Lock/AutoLockMrg.h"

#include "LoginManage/LoginManage.h"

#include "base/Digest.h"
#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/DropShadow.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Window/Widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

// Uses the "Qarvel::CLockWindow" context so these strings share the lock window's translation
// entries.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CLockWindow", text);
}

} // namespace

// ---- lock window ----

CLockWindow::CLockWindow(QWidget* parent)
    : QarvelGUIToolKit::CDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("CLockWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(502, 515);
    QHBoxLayout* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(0);
    m_pWidgetCentral = new QWidget(this);
    m_pWidgetCentral->setObjectName(QStringLiteral("m_pWidgetCentral"));
    outer->addWidget(m_pWidgetCentral);
    QVBoxLayout* column = new QVBoxLayout(m_pWidgetCentral);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setContentsMargins(0, 1, 4, 0);
    top->addSpacerItem(new QSpacerItem(242, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnClose = new QPushButton(m_pWidgetCentral);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(32, 32);
    m_pBtnClose->setAutoDefault(false);
    top->addWidget(m_pBtnClose);
    column->addLayout(top);
    QVBoxLayout* body = new QVBoxLayout;
    body->setObjectName(QStringLiteral("verticalLayout"));
    body->setContentsMargins(20, 0, 20, 24);
    m_pLabelUser = new QLabel(m_pWidgetCentral);
    m_pLabelUser->setObjectName(QStringLiteral("m_pLabelUser"));
    m_pLabelUser->setFixedHeight(80);
    m_pLabelUserName = new QLabel(m_pWidgetCentral);
    m_pLabelUserName->setObjectName(QStringLiteral("m_pLabelUserName"));
    m_pLabelUserName->setFixedHeight(20);
    m_pLabelUserName->setAlignment(Qt::AlignCenter);
    m_pLineEditPassword = new QLineEdit(m_pWidgetCentral);
    m_pLineEditPassword->setObjectName(QStringLiteral("m_pLineEditPassword"));
    m_pLineEditPassword->setFixedHeight(34);
    m_pLineEditPassword->setEchoMode(QLineEdit::Password);
    body->addWidget(m_pLabelUser);
    body->addWidget(m_pLabelUserName);
    body->addSpacerItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    body->addWidget(m_pLineEditPassword);
    column->addLayout(body);
    m_pBtnUnLock = new QPushButton(m_pWidgetCentral);
    m_pBtnUnLock->setObjectName(QStringLiteral("m_pBtnUnLock"));
    m_pBtnUnLock->setFixedHeight(44);
    m_pBtnUnLock->setAutoDefault(false);
    column->addWidget(m_pBtnUnLock);

    m_pLineEditPassword->setAttribute(Qt::WA_InputMethodEnabled, false);
    QarvelGUIToolKit::MoveToScreenCenter(this);
    m_pLabelUserName->setText(QarvelGUIToolKit::ConvertToUnicode(CLoginManage::Instance().GetUserName().c_str()));
    connect(m_pBtnUnLock, &QPushButton::clicked, this, &CLockWindow::OnUnlock);
    connect(m_pBtnClose, &QPushButton::clicked, this, &CLockWindow::OnHide);
    setWindowTitle(Tr("UnLock"));
    m_pBtnUnLock->setToolTip(Tr("UnLock"));
    new QarvelGUIToolKit::CDropShadow(m_pWidgetCentral, {QPoint(2, 8), 20, QColor(32, 38, 51, 128)});
    // These sizes replace the earlier resize; the central widget is 6 pixels smaller each way (276
    // - 270), matching the 3-pixel outer margins on each side.
    setFixedSize(276, 264);
    m_pWidgetCentral->setFixedSize(270, 258);
}

QWidget* CLockWindow::Cover() const
{
    return m_pCover;
}

// The text is trimmed and encoded as UTF-8 before hashing, so surrounding spaces never count.
// PlatformType_Six uses SHA-256 and every other type uses MD5. The result must have the same form
// as CLoginManage::GetPassword, which OnUnlock compares it against.
std::string CLockWindow::PasswordDigest(const QString& typed, int platformType)
{
    const QByteArray bytes = typed.trimmed().toUtf8();
    if (platformType == PlatformType_Six)
        return Base::StrSHA256(bytes.constData(), static_cast<uint64_t>(bytes.size()), nullptr);
    return Base::MD5Encode(bytes.toStdString());
}

void CLockWindow::OnHide()
{
    hide();
    QWidget* main = parentWidget();
    // The cover is created once and reused; at opacity 0.01 it is a nearly invisible window laid
    // over the main window. Without a parent it keeps its previous size and place.
    if (!m_pCover) {
        m_pCover = new QarvelGUIToolKit::CWidget(main, Qt::Dialog | Qt::FramelessWindowHint);
        m_pCover->setObjectName(QStringLiteral("m_pLockCover"));
        m_pCover->setWindowOpacity(0.01);
    }
    if (main) {
        m_pCover->setFixedSize(main->size());
        m_pCover->move(main->pos());
    }
    m_pCover->show();
    // Override cursors stack and each one needs its own restore, so the flag makes sure at most
    // one is pushed; a missing image falls back to the forbidden cursor.
    if (!m_bCursorSet) {
        const QPixmap picture(QStringLiteral(":/Qarvel/Lock/Images/Qarvel/Lock/ic_mouse.svg"));
        QGuiApplication::setOverrideCursor(picture.isNull() ? QCursor(Qt::ForbiddenCursor)
                                                            : QCursor(picture, picture.width() / 2, picture.height() / 2));
        m_bCursorSet = true;
    }
    m_bLocked = true;
    // Removing before installing leaves a single registration. Qt runs the most recently installed
    // filter first, so this filter sees input ahead of filters installed earlier.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void CLockWindow::Prompt()
{
    // The re-entry guard matters because several queued presses can arrive before exec starts.
    // While exec runs, m_bPrompting lets eventFilter pass input through to the dialog.
    if (m_bPrompting || !m_bLocked)
        return;
    m_bPrompting = true;
    exec();
    m_bPrompting = false;
}

bool CLockWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bLocked && !m_bPrompting) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            // Wakes the prompt; the click or key itself does nothing else.
            QMetaObject::invokeMethod(this, [this] { Prompt(); }, Qt::QueuedConnection);
            return true;
        // These events are swallowed without waking the prompt, so releases, wheel turns and
        // shortcuts cannot reach widgets behind the cover.
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    return QarvelGUIToolKit::CDialog::eventFilter(watched, event);
}

void CLockWindow::OnUnlock()
{
    CLoginManage& login = CLoginManage::Instance();
    const std::string digest = PasswordDigest(m_pLineEditPassword->text(), login.GetPlatformType());
    // An empty digest is never accepted. LeaveLock runs before the signal, so receivers already
    // see IsLocked() as false; its hide() also ends a running Prompt exec.
    if (!digest.empty() && digest == login.GetPassword()) {
        LeaveLock();
        emit SignalUnlock();
        return;
    }
    QarvelGUIToolKit::CHoverDialog::ShowInfo(Tr("Password is error!"), false, this);
}

void CLockWindow::LeaveLock()
{
    hide();
    if (m_pCover)
        m_pCover->hide();
    if (m_bCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        m_bCursorSet = false;
    }
    qApp->removeEventFilter(this);
    m_bLocked = false;
}

void CLockWindow::showEvent(QShowEvent* event)
{
    // While the prompt is shown, the lock cursor and the lock filter are removed so the dialog
    // gets normal input. The close button's OnHide puts both back.
    m_pLineEditPassword->clear();
    if (m_bCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        m_bCursorSet = false;
    }
    qApp->removeEventFilter(this);
    if (QWidget* main = parentWidget()) {
        QDesktopWidget* desktop = QApplication::desktop();
        // The window is recentred only when it sits on a different screen from the main window.
        // For example, with the main window at (100, 50) and size 1000x800, a 276x264 dialog moves
        // to (462, 318).
        if (desktop->screenNumber(this) != desktop->screenNumber(main)) {
            const QRect area = main->geometry();
            move((area.width() - width()) / 2 + area.left(), (area.height() - height()) / 2 + area.top());
        }
    }
    QarvelGUIToolKit::CDialog::showEvent(event);
    m_pLineEditPassword->setFocus(Qt::OtherFocusReason);
}

void CLockWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Escape is swallowed so the dialog's default reject cannot close it. Return, Enter and Select
    // act like the unlock button.
    case Qt::Key_Escape:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        OnUnlock();
        return;
    default:
        QarvelGUIToolKit::CDialog::keyPressEvent(event);
    }
}

void CLockWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring close means only OnUnlock or OnHide can take the window away.
    event->ignore();
}

void CLockWindow::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_dragAnchor = pEvent->pos();
    QarvelGUIToolKit::CDialog::mousePressEvent(pEvent);
}

void CLockWindow::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_dragAnchor = QPoint(-1, -1);
    QarvelGUIToolKit::CDialog::mouseReleaseEvent(pEvent);
}

void CLockWindow::mouseMoveEvent(QMouseEvent* pEvent)
{
    // Both anchor coordinates must be positive, so the released state (-1, -1) and a press on the
    // window's left or top edge start no drag.
    if (m_dragAnchor.x() > 0 && m_dragAnchor.y() > 0)
        move(QarvelGUIToolKit::GetAvailablePoint(pEvent->globalPos()) - m_dragAnchor);
    QarvelGUIToolKit::CDialog::mouseMoveEvent(pEvent);
}

// ---- idle manager ----

CAutoLockMrg::CAutoLockMrg()
{
    // Single-shot, so the timer fires once per idle period, and each activity restart begins the
    // full interval again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CAutoLockMrg::OnAutoLock);
}

CAutoLockMrg::~CAutoLockMrg() = default;

void CAutoLockMrg::StartAutoLock(int minutes)
{
    if (!m_bFilterInstalled && qApp) {
        qApp->installEventFilter(this);
        m_bFilterInstalled = true;
    }
    // A positive count sets the interval to minutes * m_nMinuteMs. Zero or a negative count stops
    // the timer and stores -1, which makes RestartTimer do nothing.
    if (minutes > 0) {
        m_nInterval = minutes * m_nMinuteMs;
        m_timer.setInterval(m_nInterval);
        m_timer.start();
    } else {
        m_timer.stop();
        m_nInterval = -1;
    }
}

void CAutoLockMrg::StopAutoLock()
{
    if (qApp)
        qApp->removeEventFilter(this);
    m_bFilterInstalled = false;
    StartAutoLock(-1);
}

void CAutoLockMrg::RestartTimer()
{
    if (m_nInterval <= 0)
        return;
    if (m_timer.interval() != m_nInterval)
        m_timer.setInterval(m_nInterval);
    m_timer.start();
}

bool CAutoLockMrg::eventFilter(QObject* watched, QEvent* event)
{
    const int type = event->type();
    // In Qt's event enumeration this range covers mouse press, release, double-click and move,
    // plus key press and release. The base call means no event is consumed here.
    if (type >= QEvent::MouseButtonPress && type <= QEvent::KeyRelease)
        RestartTimer();
    return QObject::eventFilter(watched, event);
}

void CAutoLockMrg::OnAutoLock()
{
    ShowLockWindow(false);
}

bool CAutoLockMrg::IsLocked() const
{
    return m_pLockWindow && m_pLockWindow->IsLocked();
}

void CAutoLockMrg::ResetLockWindow()
{
    // The next ShowLockWindow then builds a fresh window.
    delete m_pLockWindow.data();
    m_pLockWindow = nullptr;
}

void CAutoLockMrg::ShowLockWindow(bool bShow)
{
    if (!m_pLockWindow)
        m_pLockWindow = new CLockWindow(m_pMainWindow);
    // OnHide enters the covered lock. The timeout path passes false, so the prompt waits for the
    // first press; true opens it at once.
    m_pLockWindow->OnHide();
    if (bShow)
        m_pLockWindow->Prompt();
}

} // namespace Qarvel

#include "SetupControl/SetupControl.h"

namespace Qarvel {

void ConnectAutoLockRelay()
{
    // The static flag keeps repeated calls from making duplicate connections. With the manager as
    // context object, the connection ends when the manager is destroyed.
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&CSetupControl::Instance(), &CSetupControl::SignalAutoLockInfo, &CAutoLockMrg::Instance(),
                     [](bool bAutoLock, int iTimer) {
                         if (bAutoLock)
                             CAutoLockMrg::Instance().StartAutoLock(iTimer);
                         else
                             CAutoLockMrg::Instance().StopAutoLock();
                     });
}

} // namespace Qarvel
