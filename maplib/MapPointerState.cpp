/*
 * Keeps what the mouse and keys leave between events: the held button, the drag's two ends, the
 * pan's last point, the held keys and the last tip. Only drag and rubber band changes call the
 * owner's callback. Button, pan, key and tip changes are silent, and the tip reports through
 * ShowTip's result instead.
 */
#include "maplib/MapPointerState.h"

#include <QPixmap>

// The pan cursor is built once from a bundled picture resource.
CMapPointerState::CMapPointerState(std::function<void()> changed)
    : m_panCursor(QPixmap(QStringLiteral(":/maplib/pictures/246.svg"))), m_changed(std::move(changed))
{
}

void CMapPointerState::Press(const QPoint& p)
{
    m_buttonDown = true;
    ResetDrag(p);
}

void CMapPointerState::DragTo(const QPoint& p)
{
    // An unchanged end reports nothing, so repeated moves onto the same pixel cause no change
    // report.
    if (m_dragEnd == p)
        return;
    m_dragEnd = p;
    m_changed();
}

void CMapPointerState::ResetDrag(const QPoint& p)
{
    // Unlike DragTo, this reports a change even when both ends are already at p.
    m_dragStart = m_dragEnd = p;
    m_changed();
}

void CMapPointerState::SetRubberBand(bool on)
{
    if (m_rubberBand == on)
        return;
    m_rubberBand = on;
    m_changed();
}

void CMapPointerState::StartPan(const QPoint& p)
{
    m_panLast = p;
    m_panning = true;
}

QPoint CMapPointerState::PanTo(const QPoint& p)
{
    // For example, a last point of (10,10) and p at (13,8) give (3,-2), and the next step is
    // measured from (13,8).
    const QPoint delta = p - m_panLast;
    m_panLast = p;
    return delta;
}

void CMapPointerState::StopPan()
{
    m_panning = false;
    m_panLast = QPoint();
}

bool CMapPointerState::ShowTip(const std::string& text, const QString& shown)
{
    // The comparison is on the raw text alone, so a call with the same text but a different shown
    // string keeps the old shown string.
    if (text == m_lastTip)
        return false;
    m_lastTip = text;
    m_tipShown = shown;
    return true;
}
