/*
 * Defines two button kinds. CToolIconButton keeps eight icons and, in its event handler, picks one
 * from the event type, the enabled state and the checked state, then shows it through the matching
 * setter. Because each setter both stores and displays, calling one with its own stored icon
 * simply shows that icon again. CIconButton paints one centred pixmap itself and can fade it by
 * animating its opacity property, which painting uses only while the open-animation flag is set.
 */
#include "IconButtons.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace QarvelGUIToolKit {

CToolIconButton::CToolIconButton(QWidget* parent)
    : CPushButton(parent)
{
}

CToolIconButton::~CToolIconButton() = default;

QIcon CToolIconButton::NormalIcon() const { return m_normalIcon; }
QIcon CToolIconButton::HoverIcon() const { return m_hoverIcon; }
QIcon CToolIconButton::PressedIcon() const { return m_pressedIcon; }
QIcon CToolIconButton::DisabledIcon() const { return m_disabledIcon; }
QIcon CToolIconButton::CheckedNormalIcon() const { return m_checkedNormalIcon; }
QIcon CToolIconButton::CheckedHoverIcon() const { return m_checkedHoverIcon; }
QIcon CToolIconButton::CheckedPressedIcon() const { return m_checkedPressedIcon; }
QIcon CToolIconButton::CheckedDisabledIcon() const { return m_checkedDisabledIcon; }

void CToolIconButton::SetNormalIcon(const QIcon& icon) { m_normalIcon = icon; setIcon(m_normalIcon); }
void CToolIconButton::SetHoverIcon(const QIcon& icon) { m_hoverIcon = icon; setIcon(m_hoverIcon); }
void CToolIconButton::SetPressedIcon(const QIcon& icon) { m_pressedIcon = icon; setIcon(m_pressedIcon); }
void CToolIconButton::SetDisabledIcon(const QIcon& icon) { m_disabledIcon = icon; setIcon(m_disabledIcon); }
void CToolIconButton::SetCheckedNormalIcon(const QIcon& icon) { m_checkedNormalIcon = icon; setIcon(m_checkedNormalIcon); }
void CToolIconButton::SetCheckedHoverIcon(const QIcon& icon) { m_checkedHoverIcon = icon; setIcon(m_checkedHoverIcon); }
void CToolIconButton::SetCheckedPressedIcon(const QIcon& icon) { m_checkedPressedIcon = icon; setIcon(m_checkedPressedIcon); }
void CToolIconButton::SetCheckedDisabledIcon(const QIcon& icon) { m_checkedDisabledIcon = icon; setIcon(m_checkedDisabledIcon); }

// Chooses the icon for a button at rest: the normal icon when enabled and the disabled icon
// otherwise, each in its checked or unchecked form.
void CToolIconButton::ApplyRestingIcon(bool checked)
{
    if (isEnabled()) {
        if (checked)
            SetCheckedNormalIcon(m_checkedNormalIcon);
        else
            SetNormalIcon(m_normalIcon);
    } else {
        if (checked)
            SetCheckedDisabledIcon(m_checkedDisabledIcon);
        else
            SetDisabledIcon(m_disabledIcon);
    }
}

bool CToolIconButton::event(QEvent* event)
{
    // This is read before QPushButton::event runs, so on a release it still holds the state from
    // before the click toggles a checkable button.
    const bool checked = isChecked();
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::EnabledChange:
        ApplyRestingIcon(checked);
        break;
    // While the button is disabled, press, release and hover leave the icon alone; disabled icons
    // come only from Show and EnabledChange.
    case QEvent::MouseButtonPress:
        if (isEnabled()) {
            if (checked)
                SetCheckedPressedIcon(m_checkedPressedIcon);
            else
                SetPressedIcon(m_pressedIcon);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (isEnabled()) {
            // An unchecked checkable button is about to become checked.
            if (!checked && isCheckable())
                SetCheckedHoverIcon(m_checkedHoverIcon);
            else
                SetHoverIcon(m_hoverIcon);
        }
        break;
    case QEvent::HoverEnter:
        if (isEnabled()) {
            if (checked)
                SetCheckedHoverIcon(m_checkedHoverIcon);
            else
                SetHoverIcon(m_hoverIcon);
        }
        break;
    case QEvent::HoverLeave:
        if (isEnabled()) {
            if (checked)
                SetCheckedNormalIcon(m_checkedNormalIcon);
            else
                SetNormalIcon(m_normalIcon);
        }
        break;
    // Returning here swallows every tool tip. The final call goes straight to QPushButton::event,
    // so CPushButton::event is skipped for all events.
    case QEvent::ToolTip:
        return true;
    default:
        break;
    }
    return QPushButton::event(event);
}

CIconButton::CIconButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

CIconButton::~CIconButton() = default;

float CIconButton::GetIconOpacity() const
{
    return m_fIconOpacity;
}

void CIconButton::SetIconOpacity(float opacity)
{
    // Repaints at once so each animation step becomes visible.
    m_fIconOpacity = opacity;
    update();
}

bool CIconButton::IsOpenAnimation() const
{
    return m_bOpenAnimation;
}

void CIconButton::SetOpenAnimation(bool open)
{
    m_bOpenAnimation = open;
}

QPixmap CIconButton::GetPixmap() const
{
    return m_pixmap;
}

void CIconButton::SetPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    update();
}

void CIconButton::AnimateShow(bool show)
{
    // No parent: the animation deletes itself when it stops, or when the button goes first.
    auto* animation = new QPropertyAnimation(this, "m_fIconOpacity");
    animation->setDuration(160);
    animation->setEndValue(show ? 1.0f : 0.0f);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CIconButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // The pixmap is drawn at its own size and centred, not scaled; a pixmap larger than the button
    // is clipped at the edges.
    QRect target(QPoint(0, 0), m_pixmap.size());
    target.moveCenter(rect().center());
    // Without the flag the painter keeps its default opacity of 1.
    if (m_bOpenAnimation)
        painter.setOpacity(m_fIconOpacity);
    painter.drawPixmap(target, m_pixmap);
}

} // namespace QarvelGUIToolKit
