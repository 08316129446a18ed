/*
 * Captures the text a widget draws by rendering it onto a paint device whose engine keeps text
 * items instead of pixels. The constructor renders at once, and painting runs on the private
 * Engine. Each drawTextItem is stored with its base-line start mapped through the painter's
 * current transform, together with its width and string. All other drawing is dropped. Device
 * metrics come from the widget, so layout, elision and wrapping follow the widget's own size and
 * resolution.
 */
#pragma once
// The texts a widget paints, as its style draws them (elided, wrapped), each with where it is
// drawn in the widget: the widget is rendered onto a device that keeps the texts.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

namespace PlayerTest {

struct PaintedText
{
    QPointF at;        // the start of its base line
    // The text item's advance width, in the painter's units before the transform.
    qreal width = 0;
    QString text;
};

class PaintedTexts : public QPaintDevice
{
public:
    // Renders `widget` as it would be shown.
    explicit PaintedTexts(QWidget* widget) : m_widget(widget) { widget->render(this); }
    const std::vector<PaintedText>& Texts() const { return m_engine.texts; }

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmNumColors:
            return m_widget->colorCount();
        case PdmDepth:
            return m_widget->depth();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_widget->logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Scaled ratios are expressed in units of devicePixelRatioFScale, so with a ratio of 1
            // this returns the scale itself.
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            // Keeps the latest transform so drawTextItem can map points from painter coordinates
            // into device coordinates. Other state changes, such as pen or font, are ignored.
            if (state.state() & DirtyTransform)
                transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& point, const QTextItem& item) override
        {
            texts.push_back({transform.map(point), item.width(), item.text()});
        }
        Type type() const override { return QPaintEngine::User; }

        QTransform transform;
        std::vector<PaintedText> texts;
    };

    QWidget* m_widget;
    // Mutable because paintEngine() is const yet must hand out a non-const engine.
    mutable Engine m_engine;
};

} // namespace PlayerTest
