/*
 * A QPushButton painted from four image pointers it does not own. SetSkin stores them and turns
 * hover variants on when either hover image is given. CurrentBackground and CurrentIcon pick a
 * picture from the pressed, hovered or checked state. paintEvent then draws the background, icon,
 * elided caption and focus frame, in that order.
 */
#include "maplib/ButtonSTSkin.h"

#include "maplib/WinMsg.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

CButtonST_Skin::CButtonST_Skin(QWidget* parent) : QPushButton(parent)
{
    // Without WA_Hover, entering or leaving would not repaint, and the hover pictures would not
    // switch.
    setAttribute(Qt::WA_Hover, true);
}

void CButtonST_Skin::SetSkin(const QImage* bkNormal, const QImage* iconNormal, const QImage* bkHover,
                             const QImage* iconHover)
{
    m_pBkNormal = bkNormal;
    m_pIconNormal = iconNormal;
    m_pBkHover = bkHover;
    m_pIconHover = iconHover;
    m_bHoverSkin = bkHover != nullptr || iconHover != nullptr;
    if (isVisible())
        update();
}

bool CButtonST_Skin::IsActive() const
{
    return isDown() || underMouse();
}

const QImage* CButtonST_Skin::CurrentBackground() const
{
    // The normal background may be null; then nothing is painted under the icon.
    if (IsActive() && m_bHoverSkin && m_pBkHover != nullptr)
        return m_pBkHover;
    return m_pBkNormal;
}

const QImage* CButtonST_Skin::CurrentIcon() const
{
    if (m_pIconNormal == nullptr)
        return nullptr;
    // A checkable button shows its hover icon while checked, not while pressed or hovered.
    const bool state = isCheckable() ? isChecked() : IsActive();
    if (m_bHoverSkin && m_pIconHover != nullptr && state)
        return m_pIconHover;
    return m_pIconNormal;
}

void CButtonST_Skin::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect item = rect();
    if (const QImage* background = CurrentBackground())
        painter.drawImage(item, *background);
    if (const QImage* icon = CurrentIcon()) {
        // Beside the caption when there is one, else centred.
        const QSize size = icon->size();
        // With no caption, a 16-wide icon on a 40-wide button sits at x = 12.
        const int x = text().isEmpty() ? (item.width() - size.width()) / 2 : 4;
        const int y = (item.height() - size.height()) / 2;
        painter.drawImage(QPoint(x, y) + (isDown() ? QPoint(1, 1) : QPoint()), *icon);
    }
    if (!text().isEmpty()) {
        QRect textRect = item;
        if (isDown() && !isCheckable())
            textRect.translate(1, 1);
        if (m_pIconNormal != nullptr)
            textRect.adjust(25, 0, -2, 0);
        QFont caption(QStringLiteral("Tahoma"));
        caption.setPointSizeF(8.5);
        painter.setFont(caption);
        painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(100, 100, 100));
        const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = item.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CButtonST_Skin::mousePressEvent(QMouseEvent* event)
{
    // A right press tells the parent the control id, then still goes through the normal
    // QPushButton handling.
    if (event->button() == Qt::RightButton)
        PostMessage(parentWidget(), WM_EMAP_SKIN_RBUTTON, static_cast<quintptr>(m_nControlId), 0);
    QPushButton::mousePressEvent(event);
}
