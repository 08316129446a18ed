/*
 * A skinned map button that reports left presses and releases to its parent panel and shows its
 * current value as a tooltip. SetValue or SetAngle marks the button as holding a value. From then
 * on each mouse move rebuilds the tip through TipText and calls setToolTip only when the text
 * changed. A left press sends the element-clicked message with 0 and sets the capture flag, so a
 * left release sends it again with 1 only after such a press.
 */
#include "maplib/ButtonSTPTZ.h"

#include "maplib/MapTranslation.h"
#include "maplib/WinMsg.h"

#include "base/CodePage.h"

#include <QKeyEvent>
#include <QMouseEvent>

CButtonST_PTZ::CButtonST_PTZ(QWidget* parent) : CButtonST_Skin(parent)
{
    setMouseTracking(true);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    arial.setWeight(QFont::Normal);
    setFont(arial);
}

// Returns the kind it was given; the zoom is stored even for the rotate and restore kinds, where
// TipText ignores it.
int CButtonST_PTZ::SetValue(float zoom, int kind)
{
    m_bHasValue = true;
    m_fZoom = zoom;
    m_nKind = kind;
    return kind;
}

void CButtonST_PTZ::SetAngle(float angle)
{
    m_bHasValue = true;
    m_fAngle = angle;
}

QString CButtonST_PTZ::TipText() const
{
    if (!m_bHasValue)
        return QString();
    if (m_nKind == KindRotate)
        return QString::asprintf("旋转地图：%.1f", m_fAngle);
    if (m_nKind == KindRestore)
        return QStringLiteral("伸缩还原");
    // Zoom-in, zoom-out and any other kind end here: zoom 1.5 gives the translated label followed
    // by " 1.500".
    const std::string text = EMapTr("Amplification") + EMapTr(":") + QString::asprintf(" %.3f", m_fZoom).toStdString();
    return Base::LocalToQString(text);
}

void CButtonST_PTZ::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        SendMessage(parentWidget(), WM_EMAP_ELEMENT_CLICKED, static_cast<quintptr>(ControlId()), 0);
        m_bCaptured = true;
    }
    CButtonST_Skin::mousePressEvent(event);
}

void CButtonST_PTZ::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bCaptured) {
        m_bCaptured = false;
        SendMessage(parentWidget(), WM_EMAP_ELEMENT_CLICKED, static_cast<quintptr>(ControlId()), 1);
    }
    CButtonST_Skin::mouseReleaseEvent(event);
}

void CButtonST_PTZ::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bHasValue) {
        const QString tip = TipText();
        if (tip != m_strLastTip) {
            setToolTip(tip);
            m_strLastTip = tip;
        }
    }
    CButtonST_Skin::mouseMoveEvent(event);
}

void CButtonST_PTZ::leaveEvent(QEvent* event)
{
    m_bCaptured = false;
    // Forget the last text too, so the tip comes back when the pointer returns.
    m_strLastTip.clear();
    setToolTip(QString());
    CButtonST_Skin::leaveEvent(event);
    update();
}

void CButtonST_PTZ::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+A is accepted and never reaches the base button.
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();  // swallowed
        return;
    }
    CButtonST_Skin::keyPressEvent(event);
}
