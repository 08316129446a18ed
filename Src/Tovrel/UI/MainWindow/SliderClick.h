#pragma once
// The seek slider: a click anywhere on the groove seeks there at once, reported as the
// position in the slider's range (not yet rounded), before the usual press handling.

#include <QMouseEvent>
#include <QSlider>

namespace Tovrel {

class SliderClick : public QSlider
{
    Q_OBJECT
public:
    explicit SliderClick(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

    // The position in the range for an x inside the widget.
    double PositionAt(int x) const
    {
        if (width() <= 0)
            return minimum();
        const double share = qBound(0.0, static_cast<double>(x) / width(), 1.0);
        return minimum() + share * (maximum() - minimum());
    }

signals:
    void SignalLocateSlider(double dPos);

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            const double position = PositionAt(event->pos().x());
            setValue(static_cast<int>(position));
            emit SignalLocateSlider(position);
        }
        QSlider::mousePressEvent(event);
    }
};

} // namespace Tovrel
