#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QRubberBand>

namespace QarvelGUIToolKit {

// The outline a title bar drags in place of its window.
class QARVELGUITOOLKIT_EXPORT CMoveRubberBand : public QRubberBand
{
    Q_OBJECT
public:
    explicit CMoveRubberBand(Shape shape, QWidget* parent = nullptr);
    ~CMoveRubberBand() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace QarvelGUIToolKit
