#pragma once
// The seek slider: a click on the groove away from the handle seeks there at once. The
// position is reported in the slider's range, not yet rounded; a press on or near the handle
// (less than a page step away) only starts the usual drag.

#include <QMouseEvent>
#include <QSlider>

#include <cmath>

namespace Tovrel {

class SliderClick : public QSlider
{
    Q_OBJECT
public:
    explicit SliderClick(QWidget* parent = nullptr) : QSlider(parent) {}

    // The position in the range for an x inside the widget.
    double PositionAt(int x) const
    {
        if (width() <= 0)
            return minimum();
        const double ratio = static_cast<double>(x) / static_cast<double>(width());
        return (maximum() - minimum()) * ratio + minimum();
    }

signals:
    void SignalLocateSlider(double dPos);

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QSlider::mousePressEvent(event);
        const double dPos = PositionAt(event->pos().x());
        if (std::fabs(dPos - value()) < pageStep())
            return;
        setValue(static_cast<int>(dPos));
        emit SignalLocateSlider(dPos);
    }
};

} // namespace Tovrel
