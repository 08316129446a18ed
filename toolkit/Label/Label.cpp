/*
 * Holds two label kinds. CLabel keeps its text and a punctuation suffix apart, shows their join,
 * and passes events through a shared pointer-signal helper first; CPaintableLabel collects
 * freehand strokes from left-button drags and paints them over the normal label content.
 */
#include "Label.h"

#include "../Window/PointerSignals.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace QarvelGUIToolKit {

CLabel::CLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , m_strText(text)
{
}

CLabel::CLabel(QWidget* parent)
    : QLabel(parent)
{
}

CLabel::~CLabel() = default;

void CLabel::ShowCombined()
{
    // Text and tool tip are rebuilt together from both parts, e.g. "Name" plus ":" shows "Name:";
    // either setter triggers this.
    const QString combined = m_strText + m_strPunctuation;
    setText(combined);
    setToolTip(combined);
}

void CLabel::SetText(const QString& text)
{
    m_strText = text;
    ShowCombined();
}

void CLabel::SetPunctuation(const QString& punctuation)
{
    m_strPunctuation = punctuation;
    ShowCombined();
}

QString CLabel::GetText() const
{
    return m_strText;
}

QString CLabel::GetPunctuation() const
{
    return m_strPunctuation;
}

bool CLabel::event(QEvent* event)
{
    // While disabled, every event skips the helper and goes straight to QLabel.
    if (isEnabled() && EmitPointerSignals(this, event))
        return true;
    return QLabel::event(event);
}

CPaintableLabel::CPaintableLabel(QWidget* parent)
    : QLabel(parent)
{
}

CPaintableLabel::~CPaintableLabel() = default;

void CPaintableLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_ptLast = event->pos();
        m_ptEnd = event->pos();
        m_bDrawing = true;
        // A stroke starts at the press point, so a click without movement still records one point.
        m_currentStroke << event->pos();
    }
    QLabel::mousePressEvent(event);
}

void CPaintableLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDrawing) {
        m_ptLast = m_ptEnd;
        m_ptEnd = event->pos();
        m_currentStroke << event->pos();
        update();
    }
    QLabel::mouseMoveEvent(event);
}

void CPaintableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDrawing = false;
    // Release commits the stroke in progress and starts an empty one.
    m_strokes.append(m_currentStroke);
    m_currentStroke.clear();
    QLabel::mouseReleaseEvent(event);
}

void CPaintableLabel::enterEvent(QEvent* event)
{
    QLabel::enterEvent(event);
    const QIcon pen(QStringLiteral(":/Qarvel/GUIToolKit/Images/GUIToolKit/Label/pen_cursor.svg"));
    // Hot spot (0, 0) puts the click point at the pixmap's top-left corner.
    setCursor(QCursor(pen.pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off), 0, 0));
}

void CPaintableLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    setCursor(Qt::ArrowCursor);
}

void CPaintableLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 0, 0, 255)));
    // Committed strokes and then the stroke in progress are drawn in opaque red on top of the base
    // label painting.
    for (const QPolygon& stroke : qAsConst(m_strokes))
        painter.drawPolyline(stroke);
    painter.drawPolyline(m_currentStroke);
}

void CPaintableLabel::OnPreviewChanged()
{
    // Only committed strokes are cleared.
    m_strokes.clear();
    update();
}

} // namespace QarvelGUIToolKit
