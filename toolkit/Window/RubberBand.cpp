/*
 * The constructor gives a red fill with 3-pixel round corners through a style sheet; painting is
 * left to QRubberBand.
 */
#include "RubberBand.h"

namespace QarvelGUIToolKit {

CRubberBand::CRubberBand(Shape shape, QWidget* parent)
    : QRubberBand(shape, parent)
{
    setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);border-radius:3px"));
}

CRubberBand::~CRubberBand() = default;

void CRubberBand::paintEvent(QPaintEvent* event)
{
    QRubberBand::paintEvent(event);
}

} // namespace QarvelGUIToolKit
