/*
 * Paints the colour picker's parts. CColorSquare keeps hue, saturation and value as doubles in 0-1
 * plus a mode letter; each paint rebuilds a 255-pixel plane in which two components vary across
 * and down, and a release or drag moves a cursor that rewrites those two components and emits the
 * new colour. CGradientSlider holds a list of colours that it spreads evenly as gradient stops
 * behind a slider bar with triangular handles. CColorPreview fills a fixed frame with the live
 * colour above the colour it was given as current.
 */
#include "ColorWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

// Clamps to 0-1; cursor fractions and the HSV setters go through it.
double Bound01(double v) { return std::max(0.0, std::min(1.0, v)); }

// Registering the vector type at load lets the colors property pass through QVariant; the
// constructor names the constant only to keep it referenced.
const int kColorVectorType = qRegisterMetaType<QVector<QColor>>("QVector<QColor>");

} // namespace

// ---------------------------------------------------------------------------------------------
CColorSquare::CColorSquare(QWidget* parent) : QWidget(parent)
{
    setObjectName("CColorSquare");
    setCursor(Qt::CrossCursor);
    setStyleSheet("border:1px; border-style:solid;border-color:black;");
    Q_UNUSED(kColorVectorType);
}

CColorSquare::~CColorSquare() = default;

QColor CColorSquare::GetColor() const
{
    return QColor::fromHsvF(m_dHue, m_dSaturation, m_dValue, 1.0);
}

void CColorSquare::OnSetColor(QColor c)
{
    m_dHue = c.hueF();
    if (m_dHue < 0)
        m_dHue = 0;   // a grey has no hue
    m_dSaturation = c.saturationF();
    m_dValue = c.valueF();
    update();
    emit SignalColorChanged(c);
}

void CColorSquare::OnSetHue(double h)
{
    m_dHue = Bound01(h);
    update();
}

void CColorSquare::OnSetSaturation(double s)
{
    m_dSaturation = Bound01(s);
    update();
}

void CColorSquare::OnSetValue(double v)
{
    m_dValue = Bound01(v);
    update();
}

void CColorSquare::OnSetCheckedColor(char checked)
{
    m_cChecked = checked;
    update();
}

void CColorSquare::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);   // a press alone changes nothing
}

void CColorSquare::mouseReleaseEvent(QMouseEvent* event)
{
    // Only release and drag pick a colour.
    ApplyMouse(event->pos());
}

void CColorSquare::mouseMoveEvent(QMouseEvent* event)
{
    // A drag updates only while some button is held; plain hover does nothing.
    if (event->buttons() != Qt::NoButton)
        ApplyMouse(event->pos());
}

void CColorSquare::ApplyMouse(const QPoint& pos)
{
    // Cursor fractions are measured from the widget centre in units of the 255-pixel side, so in a
    // 255-wide widget x = 127 gives 0.5 and x = 0 gives about 0.002; points outside are clamped to
    // 0 or 1.
    const int centreX = geometry().width() / 2;
    const int centreY = geometry().height() / 2;
    m_dCursorX = Bound01(static_cast<double>(pos.x() - centreX) / m_iSide + 0.5);
    m_dCursorY = Bound01(static_cast<double>(pos.y() - centreY) / m_iSide + 0.5);

    // Taken before the switch so the R, G and B modes keep their fixed channel from the colour
    // before this move, e.g. mode 'R' with red 0.8 sets green and blue from the cursor and leaves
    // red at 0.8.
    const QColor held = QColor::fromHsvF(m_dHue, m_dSaturation, m_dValue);
    QColor rgb;
    switch (m_cChecked) {
    case 'H':
        m_dSaturation = m_dCursorX;
        m_dValue = m_dCursorY;
        break;
    case 'S':
        m_dHue = m_dCursorX;
        m_dValue = m_dCursorY;
        break;
    case 'V':
        m_dHue = m_dCursorX;
        m_dSaturation = m_dCursorY;
        break;
    case 'R': rgb = QColor::fromRgbF(held.redF(), m_dCursorX, m_dCursorY); break;
    case 'G': rgb = QColor::fromRgbF(m_dCursorX, held.greenF(), m_dCursorY); break;
    case 'B': rgb = QColor::fromRgbF(m_dCursorX, m_dCursorY, held.blueF()); break;
    default: break;
    }
    // rgb stays invalid for the H, S and V modes and for an unknown mode, so only R, G and B
    // results are turned back into HSV; in an unknown mode the cursor moves but the colour does
    // not.
    if (rgb.isValid()) {
        m_dHue = rgb.hueF();
        m_dSaturation = rgb.saturationF();
        m_dValue = rgb.valueF();
    }
    const QColor now = GetColor();
    // Both signals carry the same opaque colour; the dialog listens for SignalColorSelected.
    emit SignalColorSelected(now);
    emit SignalColorChanged(now);
    update();
}

void CColorSquare::BuildPlane()
{
    // Rebuilt from scratch on each call: a white image, then one pixel per column i and row j with
    // x = i/255 and y = j/255, so the second component grows downward.
    m_image = QImage(m_iSide, m_iSide, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    const char mode = m_cChecked;
    if (mode != 'H' && mode != 'S' && mode != 'V' && mode != 'R' && mode != 'G' && mode != 'B')
        return;   // no mode yet: nothing computed
    const double side = m_iSide;
    for (int i = 0; i < m_iSide; ++i) {
        const double x = i / side;
        for (int j = 0; j < m_iSide; ++j) {
            const double y = j / side;
            QColor c;
            switch (mode) {
            case 'H': c = QColor::fromHsvF(m_dHue, x, y); break;
            case 'S': c = QColor::fromHsvF(x, m_dSaturation, y); break;
            case 'V': c = QColor::fromHsvF(x, y, m_dValue); break;
            case 'R': c = QColor::fromRgbF(QColor::fromHsvF(m_dHue, m_dSaturation, m_dValue).redF(), x, y); break;
            case 'G': c = QColor::fromRgbF(x, QColor::fromHsvF(m_dHue, m_dSaturation, m_dValue).greenF(), y); break;
            default: c = QColor::fromRgbF(x, y, QColor::fromHsvF(m_dHue, m_dSaturation, m_dValue).blueF()); break;
            }
            m_image.setPixel(i, j, c.rgb());
        }
    }
}

void CColorSquare::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Building on every paint keeps the plane in step with any component change; GetPlaneImage
    // returns what this call built.
    BuildPlane();
    painter.drawImage(QRectF(1.0, 1.0, m_iSide, m_iSide + 3.5), m_image);
    // The ring is black on bright colours (value above 0.5) and white on dark ones.
    painter.setPen(QPen(m_dValue > 0.5 ? Qt::black : Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(m_dCursorX * m_iSide, m_dCursorY * m_iSide), 6.0, 6.0);
}

// ---------------------------------------------------------------------------------------------
CGradientSlider::CGradientSlider(QWidget* parent) : CGradientSlider(Qt::Horizontal, parent) {}

CGradientSlider::CGradientSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}

CGradientSlider::~CGradientSlider() = default;

void CGradientSlider::setBackground(const QBrush& brush)
{
    m_background = brush;
    update();
}

void CGradientSlider::setColors(const QVector<QColor>& colors)
{
    m_colors = colors;   // shared data is not copied
    update();
}

QLinearGradient CGradientSlider::gradient() const
{
    // StretchToDeviceMode maps 0-1 over the whole widget along the slider's orientation; n colours
    // sit at i/(n-1), e.g. three at 0, 0.5 and 1, and a single colour at 0.
    QLinearGradient g = orientation() == Qt::Horizontal ? QLinearGradient(0, 0, 1, 0) : QLinearGradient(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::StretchToDeviceMode);
    const int n = m_colors.size();
    for (int i = 0; i < n; ++i)
        g.setColorAt(n > 1 ? static_cast<double>(i) / (n - 1) : 0.0, m_colors[i]);
    return g;
}

void CGradientSlider::setGradient(const QLinearGradient& gradient)
{
    // Only stop colours are kept, so stop positions are lost and gradient() spaces them evenly
    // again.
    m_colors.clear();
    for (const QGradientStop& stop : gradient.stops())
        m_colors.append(stop.second);
    update();
}

QColor CGradientSlider::firstColor() const
{
    return m_colors.isEmpty() ? QColor() : m_colors.front();
}

void CGradientSlider::setFirstColor(const QColor& color)
{
    // Clearing means a following setLastColor yields exactly two stops; the dialog relies on this
    // order.
    m_colors.clear();
    m_colors.append(color);
    update();
}

QColor CGradientSlider::lastColor() const
{
    return m_colors.isEmpty() ? QColor() : m_colors.back();
}

void CGradientSlider::setLastColor(const QColor& color)
{
    // Appends, so repeated calls add more stops.
    m_colors.append(color);
    update();
}

void CGradientSlider::paintEvent(QPaintEvent*)
{
    const double span = maximum() - minimum();
    // A zero range gives fraction 0 instead of dividing by zero.
    const double fraction = span > 0 ? (value() - minimum()) / span : 0.0;
    const QPen pen(Qt::black, 0.5);
    if (orientation() == Qt::Horizontal) {
        QPainter painter(this);
        QRect r = rect();
        r.setHeight(r.height() - 5);
        // The bar is the upper half of the rect less 5 px, inset 5 px each side; the handle tip
        // sits at 5 + (width - 10) * fraction, e.g. width 150 with value 51 of 0-255 gives 33.
        const QRect bar = r.adjusted(5, 0, -5, -(r.height() / 2));
        painter.setPen(pen);
        painter.fillRect(bar, m_background);
        painter.fillRect(bar, gradient());
        const int x = static_cast<int>((r.width() - 10) * fraction) + 5;
        QPolygon handle;
        handle << QPoint(x, bar.bottom() + 1) << QPoint(x - 5, r.bottom() - 1) << QPoint(x + 5, r.bottom() - 1);
        painter.setBrush(Qt::white);
        painter.drawPolygon(handle);
        return;
    }
    // Vertical width is forced to 25 whenever it differs, replacing any fixed width set elsewhere;
    // the fraction is inverted so the maximum sits at the top, fraction 1 giving y = 5.
    if (width() != 25)
        setFixedWidth(25);
    QPainter painter(this);
    const QRect r = rect();
    const QRect bar(r.left() + 5, r.top() + 5, r.right() - 10, r.bottom() - 10);
    const int y = static_cast<int>((r.height() - 10) * (1 - fraction)) + 5;
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPolygon left;
    left << QPoint(bar.left(), y) << QPoint(r.left(), y - 5) << QPoint(r.left(), y + 5);
    painter.drawPolygon(left);
    painter.fillRect(bar, m_background);
    painter.fillRect(bar, gradient());
    QPolygon right;
    right << QPoint(bar.right() + 1, y) << QPoint(r.right(), y - 5) << QPoint(r.right(), y + 5);
    painter.setBrush(Qt::white);
    painter.drawPolygon(right);
}

// ---------------------------------------------------------------------------------------------
CColorPreview::CColorPreview(QWidget* parent) : QWidget(parent) {}

CColorPreview::~CColorPreview() = default;

void CColorPreview::SetCurrentColor(const QColor& c)
{
    m_currentColor = c;
    update();
}

void CColorPreview::SetAlphaMode(enumAlpha_Mode mode)
{
    m_alphaMode = mode;
    update();
}

void CColorPreview::setBackground(const QBrush& brush)
{
    m_background = brush;
    update();
}

QSize CColorPreview::sizeHint() const
{
    return QSize(24, 24);
}

void CColorPreview::OnSetColor(QColor c)
{
    m_color = c;
    update();
    // Emits even when the colour is unchanged.
    emit SignalColorChanged(c);
}

void CColorPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_background);
    // The frame is a fixed 45 by 57 whatever the widget size; rows 1 to 28 show the live colour
    // and rows from 29 the current one, each over the background brush.
    painter.drawRect(1, 1, 45, 57);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(1, 1, 45, 57 / 2), m_color);
    painter.fillRect(QRect(1, 29, 45, 29), m_currentColor);
}
