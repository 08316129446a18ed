/*
 * Draws an on/off switch by hand. A press toggles the checked state, emits checkedChanged and
 * starts a 5 ms timer. On each tick, updateValue moves the slider position m_iStartX by m_iStep
 * toward m_iEndX and repaints, until the slider arrives. Depending on the style, painting draws
 * either a picture chosen by state, or a background, the slider at m_iStartX and the current
 * state's label. Resizing recomputes the step and snaps the slider to its end position without
 * animation.
 */
#include "SwitchButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>

namespace QarvelGUIToolKit {

SwitchButton::SwitchButton(QWidget* parent)
    : QWidget(parent)
    , m_pTimer(new QTimer(this))
{
    // The step is computed again on every press and resize, because the width at construction may
    // not be the final one.
    m_iStep = StepForWidth();
    m_pTimer->setInterval(5);
    connect(m_pTimer, &QTimer::timeout, this, &SwitchButton::updateValue);
    setFont(QFont(QStringLiteral("Microsoft Yahei"), 10));
}

SwitchButton::~SwitchButton() = default;

// Width 120 gives a step of 2 px. With CapsuleKnob at height 40 the target is 80, so the slide
// takes 40 ticks of 5 ms, at least 200 ms.
int SwitchButton::StepForWidth() const
{
    // Below 50 px the plain width / 50 is 0 and the slider would never arrive.
    return qMax(1, width() / 50);
}

int SwitchButton::FinalPosition() const
{
    // When unchecked, the slider rests at x = 0 in every drawn style.
    if (!m_bChecked)
        return 0;
    const int w = width();
    const int h = height();
    switch (m_buttonStyle) {
    case SlidingBlock:
        // Using w - w/2 lets an odd width still reach the edge. Width 101 gives 51, so the 50-wide
        // block's right edge lands at 101 - space.
        return w - w / 2;
    case CapsuleKnob:
        // The knob, with diameter h - 2*space and drawn at x + space, then ends one space from the
        // right edge.
        return w - h;
    case OverhangKnob:
        // The larger knob, with diameter h - space, then touches the right edge while the track is
        // inset by space, so the knob overhangs the track.
        return w - h + m_iSpace;
    case Picture:
    default:
        // For Picture, the stored target is returned as it stands.
        return m_iEndX;
    }
}

void SwitchButton::mousePressEvent(QMouseEvent* event)
{
    // Any mouse button toggles. The signal goes out before the slide starts, so listeners see the
    // new state while the slider is still at its old place.
    Q_UNUSED(event)
    m_bChecked = !m_bChecked;
    emit checkedChanged(m_bChecked);
    m_iStep = StepForWidth();
    m_iEndX = FinalPosition();
    m_pTimer->start();
}

void SwitchButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_iStep = StepForWidth();
    // This snaps the slider to the end position for the new size and skips the animation.
    m_iStartX = FinalPosition();
    update();
}

void SwitchButton::updateValue()
{
    if (m_bChecked) {
        // The slider moves in whole steps, so the last step can pass the target; the next tick
        // sets the exact target and stops the timer. With target 80 and step 3 the positions run
        // 78, 81, then 80.
        if (m_iStartX < m_iEndX) {
            m_iStartX += m_iStep;
        } else {
            m_iStartX = m_iEndX;
            m_pTimer->stop();
        }
    } else {
        if (m_iStartX > m_iEndX) {
            m_iStartX -= m_iStep;
        } else {
            m_iStartX = m_iEndX;
            m_pTimer->stop();
        }
    }
    update();
}

void SwitchButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The Picture style replaces every drawn part. The other styles draw background, slider and
    // text in that order, so each part covers the one before it.
    if (m_buttonStyle == Picture) {
        drawImage(&painter);
    } else {
        drawBg(&painter);
        drawSlider(&painter);
        drawText(&painter);
    }
}

void SwitchButton::drawBg(QPainter* painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    // Colours follow the new state at once, while the slider may still be moving.
    painter->setBrush(m_bChecked ? m_bgColorOn : m_bgColorOff);
    const int w = width();
    const int h = height();
    const int r = m_iRectRadius;
    const int s = m_iSpace;
    if (m_buttonStyle == SlidingBlock) {
        painter->drawRoundedRect(rect(), r, r);
    } else if (m_buttonStyle == CapsuleKnob) {
        const int d = h;
        const int half = h / 2;
        QPainterPath path;
        path.moveTo(half, 0);
        // The path runs the left half-circle from the top at 90 degrees anticlockwise to the
        // bottom, then along the bottom edge, then the right half-circle from 270 degrees back to
        // the top. Width 120 and height 40 give end circles over x 0–40 and 80–120.
        path.arcTo(QRectF(0, 0, d, d), 90, 180);
        path.lineTo(w - half, h);
        path.arcTo(QRectF(w - h, 0, d, d), 270, 180);
        path.lineTo(half, 0);
        painter->drawPath(path);
    } else if (m_buttonStyle == OverhangKnob) {
        // The track is inset by space on every side.
        painter->drawRoundedRect(QRect(s, s, w - 2 * s, h - 2 * s), r, r);
    }
    painter->restore();
}

void SwitchButton::drawSlider(QPainter* painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_bChecked ? m_sliderColorOn : m_sliderColorOff);
    const int w = width();
    const int h = height();
    const int r = m_iRectRadius;
    const int s = m_iSpace;
    const int x = m_iStartX;
    if (m_buttonStyle == SlidingBlock) {
        painter->drawRoundedRect(QRect(x + s, s, w / 2 - 2 * s, h - 2 * s), r, r);
    } else if (m_buttonStyle == CapsuleKnob) {
        const int d = h - 2 * s;
        painter->drawEllipse(QRect(x + s, s, d, d));
    } else if (m_buttonStyle == OverhangKnob) {
        const int d = h - s;
        // A vertical offset of space/2 centres the knob, whose diameter is h - space, in the
        // height.
        painter->drawEllipse(QRect(x, s / 2, d, d));
    }
    painter->restore();
}

void SwitchButton::drawText(QPainter* painter)
{
    painter->save();
    const int w = width();
    const int h = height();
    const int s = m_iSpace;
    // The label sits on the side away from the resting slider. The off text fills the right half
    // up to space from the edge; the on text fills the left half widened by 2*space.
    if (!m_bChecked) {
        painter->setPen(m_textColorOff);
        painter->drawText(QRect(w / 2, 0, w / 2 - s, h), Qt::AlignCenter, m_strTextOff);
    } else {
        painter->setPen(m_textColorOn);
        painter->drawText(QRect(0, 0, w / 2 + 2 * s, h), Qt::AlignCenter, m_strTextOn);
    }
    painter->restore();
}

void SwitchButton::drawImage(QPainter* painter)
{
    painter->save();
    // The image is loaded from its path on every paint and centred without scaling.
    const QPixmap pixmap(m_bChecked ? m_strImageOn : m_strImageOff);
    const QPoint centre = rect().center();
    painter->drawPixmap(centre.x() - pixmap.width() / 2, centre.y() - pixmap.height() / 2, pixmap);
    painter->restore();
}

bool SwitchButton::getChecked() const { return m_bChecked; }
SwitchButton::ButtonStyle SwitchButton::getButtonStyle() const { return m_buttonStyle; }
QColor SwitchButton::getBgColorOff() const { return m_bgColorOff; }
QColor SwitchButton::getBgColorOn() const { return m_bgColorOn; }
QColor SwitchButton::getSliderColorOff() const { return m_sliderColorOff; }
QColor SwitchButton::getSliderColorOn() const { return m_sliderColorOn; }
QColor SwitchButton::getTextColorOff() const { return m_textColorOff; }
QColor SwitchButton::getTextColorOn() const { return m_textColorOn; }
QString SwitchButton::getTextOff() const { return m_strTextOff; }
QString SwitchButton::getTextOn() const { return m_strTextOn; }
QString SwitchButton::getImageOff() const { return m_strImageOff; }
QString SwitchButton::getImageOn() const { return m_strImageOn; }
int SwitchButton::getSpace() const { return m_iSpace; }
int SwitchButton::getRectRadius() const { return m_iRectRadius; }

void SwitchButton::setChecked(bool checked)
{
    // Setting the same state does nothing, so no duplicate signal goes out. Only the flag and
    // colours change here; m_iStartX moves only through a press or a resize.
    if (m_bChecked == checked)
        return;
    m_bChecked = checked;
    emit checkedChanged(checked);
    update();
}

void SwitchButton::setCheckedNoSignal(bool checked)
{
    // Works like setChecked but never emits checkedChanged, so connected handlers do not run.
    if (m_bChecked == checked)
        return;
    m_bChecked = checked;
    update();
}

void SwitchButton::setButtonStyle(ButtonStyle buttonStyle)
{
    // The slider's end position uses the new style only from the next press or resize.
    m_buttonStyle = buttonStyle;
    update();
}

void SwitchButton::setBgColor(const QColor& bgColorOff, const QColor& bgColorOn)
{
    m_bgColorOff = bgColorOff;
    m_bgColorOn = bgColorOn;
    update();
}

void SwitchButton::setSliderColor(const QColor& sliderColorOff, const QColor& sliderColorOn)
{
    m_sliderColorOff = sliderColorOff;
    m_sliderColorOn = sliderColorOn;
    update();
}

void SwitchButton::setTextColor(const QColor& textColorOff, const QColor& textColorOn)
{
    m_textColorOff = textColorOff;
    m_textColorOn = textColorOn;
    update();
}

void SwitchButton::setText(const QString& textOff, const QString& textOn)
{
    m_strTextOff = textOff;
    m_strTextOn = textOn;
    update();
}

void SwitchButton::setImage(const QString& imageOff, const QString& imageOn)
{
    m_strImageOff = imageOff;
    m_strImageOn = imageOn;
    update();
}

void SwitchButton::setSpace(int space)
{
    // Space feeds both the insets and the overhang target, so its effect on the slider's end
    // position also waits for the next press or resize.
    m_iSpace = space;
    update();
}

void SwitchButton::setRectRadius(int rectRadius)
{
    m_iRectRadius = rectRadius;
    update();
}

} // namespace QarvelGUIToolKit
