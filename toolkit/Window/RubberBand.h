/*
 * A QRubberBand that sets its own style sheet when it is built; its paintEvent only forwards to
 * QRubberBand.
 */
#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QRubberBand>

namespace QarvelGUIToolKit {

class QARVELGUITOOLKIT_EXPORT CRubberBand : public QRubberBand
{
    Q_OBJECT
public:
    explicit CRubberBand(Shape shape, QWidget* parent = nullptr);
    ~CRubberBand() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace QarvelGUIToolKit
