/*
 * Draws the move outline as a translucent, frameless band: only a thick, half-transparent gray
 * square frame is painted, and the rest stays see-through. The other event overrides pass straight
 * on to QRubberBand.
 */
#include "MoveRubberBand.h"

#include "TranslucentWindow.h"

#include <QPainter>
#include <QPen>

namespace QarvelGUIToolKit {

CMoveRubberBand::CMoveRubberBand(Shape shape, QWidget* parent)
    : QRubberBand(shape, parent)
{
    SetTranslucentWindow(this);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

CMoveRubberBand::~CMoveRubberBand() = default;

void CMoveRubberBand::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setPen(QPen(QBrush(QColor(102, 102, 102, 128)), 4.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // The 4-pixel pen straddles its path, so insetting by 2 keeps the stroke inside the widget.
    // For example, a 100x50 band gets a path from (2,2) to (96,46).
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

void CMoveRubberBand::moveEvent(QMoveEvent* event)
{
    QRubberBand::moveEvent(event);
}

void CMoveRubberBand::resizeEvent(QResizeEvent* event)
{
    QRubberBand::resizeEvent(event);
}

void CMoveRubberBand::showEvent(QShowEvent* event)
{
    QRubberBand::showEvent(event);
}

void CMoveRubberBand::changeEvent(QEvent* event)
{
    QRubberBand::changeEvent(event);
}

} // namespace QarvelGUIToolKit
