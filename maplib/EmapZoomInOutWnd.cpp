/*
 * Runs one map navigation button. The kind picks the button's id, object name and two skin images
 * from a table. Click messages from the button either start or stop a repeat timer (zoom in and
 * out) or send one command at once (restore, rotate). Each timer tick steps the zoom, keeps it
 * within 0.1 to 20, shows it on the button and sends it to the target in tenths. A left press on
 * the window itself also starts the timer, at the faster outside interval, until release.
 */
#include "maplib/EmapZoomInOutWnd.h"

#include "maplib/ButtonSTPTZ.h"
#include "maplib/MapMath.h"
#include "maplib/Picture.h"
#include "maplib/WinMsg.h"

#include <QDebug>
#include <QMouseEvent>

namespace {

// The id given to the button, the resource numbers of its normal and pressed images, and the
// object name.
struct KindRecord { int buttonId; int normal; int pressed; const char* name; };

const KindRecord kKinds[4] = {
    {8006, 225, 226, "EmapZoomInWnd"},
    {8007, 227, 211, "EmapZoomOutWnd"},
    {8005, 447, 448, "EmapZoomRestoreWnd"},
    {8013, 451, 452, "EmapRotateWnd"},
};

} // namespace

int CEmapZoomInOutWnd::ButtonIdOf(int kind)
{
    // Any kind outside 0 to 3 gets 0, not a table row.
    return kind >= 0 && kind < 4 ? kKinds[kind].buttonId : 0;
}

CEmapZoomInOutWnd::CEmapZoomInOutWnd(int kind, QWidget* parent) : QWidget(parent), m_nKind(kind)
{
    // The kind is clamped only for the table lookup, so kind 7 takes the rotate record. m_nKind
    // keeps 7, and OnButton then does nothing for it.
    const KindRecord& k = kKinds[qBound(0, kind, 3)];
    setObjectName(QString::fromLatin1(k.name));
    resize(32, 28);
    m_pTarget = parent;
    m_normal = CResourceLoader::Instance().LoadPng(k.normal);
    m_pressed = CResourceLoader::Instance().LoadPng(k.pressed);
    m_pButton = new CButtonST_PTZ(this);
    m_pButton->setObjectName(QString::fromLatin1(k.name) + QStringLiteral("Button"));
    m_pButton->SetControlId(k.buttonId);
    m_pButton->setGeometry(-1, -1, 32, 28);
    if (kind == KindRestore)
        m_fZoom = 1.0f;
    m_pButton->SetValue(m_fZoom, kind);
    m_pButton->SetSkin(&m_normal, nullptr, &m_pressed, nullptr);
    connect(&m_timer, &QTimer::timeout, this, &CEmapZoomInOutWnd::OnRepeat);
}

CEmapZoomInOutWnd::~CEmapZoomInOutWnd()
{
    try {
        m_timer.stop();
        m_pTarget = nullptr;
    } catch (...) {
        qDebug() << "CEmapZoomInOutWnd::~CEmapZoomInOutWnd  exception";
    }
}

bool CEmapZoomInOutWnd::SetZoomRange(float minimum, float maximum)
{
    if (minimum > maximum)
        return false;
    m_fMin = minimum;
    m_fMax = maximum;
    return true;
}

void CEmapZoomInOutWnd::ShowZoomValue(float zoom, int kind)
{
    m_fZoom = zoom;
    m_pButton->SetValue(zoom, kind);
    m_pButton->update();
}

void CEmapZoomInOutWnd::ShowAngle(int degrees)
{
    m_pButton->SetAngle(static_cast<float>(degrees));
    m_pButton->update();
}

void CEmapZoomInOutWnd::Command(int command, int value)
{
    SendMessage(m_pTarget, WM_EMAPCTRL_NAVIGATE, static_cast<quintptr>(command), value);
}

bool CEmapZoomInOutWnd::event(QEvent* e)
{
    // Every wrapped message is consumed with result 0. Only an element click acts, with its lParam
    // as the button state.
    if (CWinMsgEvent* msg = CWinMsgEvent::From(e)) {
        msg->result = 0;
        if (msg->msg.message == WM_EMAP_ELEMENT_CLICKED)
            OnButton(static_cast<int>(msg->msg.lParam));
        return true;
    }
    return QWidget::event(e);
}

void CEmapZoomInOutWnd::OnButton(int state)
{
    // A state of 1 stops repeating whatever the kind, so a release always ends a held zoom.
    if (state == 1) {
        m_timer.stop();
        m_bHeld = false;
        return;
    }
    switch (m_nKind) {
    case KindZoomIn:
    case KindZoomOut:
        m_timer.start(m_nRepeatMs);
        m_bHeld = true;
        break;
    case KindRestore:
        m_fZoom = 1.0f;
        m_pButton->SetValue(1.0f, KindRestore);
        // Restore shows 1.0 on the button before asking the target to restore.
        Command(1009, 0);
        break;
    case KindRotate:
        m_pButton->SetValue(m_fZoom, KindRotate);
        Command(1010, 0);
        break;
    default: break;
    }
}

void CEmapZoomInOutWnd::OnRepeat()
{
    // The single-precision zoom compared in double precision: 0.1f still counts as above 0.1.
    if (m_nKind == KindZoomOut && static_cast<double>(m_fZoom) > 0.1) {
        // The step is 0.1 at or below 1 and 0.2 above it, so 1.0 goes to 0.9 and 1.1 goes to 0.9.
        // Anything that lands below 0.1, or less than 0.0001 above it, snaps to exactly 0.1.
        m_fZoom -= m_fZoom <= 1.0f ? 0.1f : 0.2f;
        if (m_fZoom - 0.1f < 0.0001f)
            m_fZoom = 0.1f;
        m_pButton->SetValue(m_fZoom, KindZoomOut);
        // The zoom goes out in tenths, rounded, so 0.9 sends 9.
        Command(1005, RoundToInt(m_fZoom * 10.0));
    } else if (m_nKind == KindZoomIn && m_fZoom < 20.0f) {
        // From 1.0 the zoom goes to 1.1, then 1.3, 1.5 and on. A step past 20 is cut back to 20.
        m_fZoom += m_fZoom <= 1.0f ? 0.1f : 0.2f;
        if (m_fZoom - 20.0f > 0.0001f)
            m_fZoom = 20.0f;
        m_pButton->SetValue(m_fZoom, KindZoomIn);
        Command(1005, RoundToInt(m_fZoom * 10.0));
    }
}

void CEmapZoomInOutWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The button always fills the window's 32 by 28 area.
    m_pButton->setGeometry(0, 0, 32, 28);
}

void CEmapZoomInOutWnd::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) {
        // A left press repeats at kOutsideRepeatMs (10 ms) rather than m_nRepeatMs. A release of
        // any mouse button stops it.
        m_timer.start(kOutsideRepeatMs);
        m_bHeld = true;
    }
}

void CEmapZoomInOutWnd::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    m_timer.stop();
    m_bHeld = false;
}
