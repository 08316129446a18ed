/*
 * Paints the label's pixmap, or else its stored title, itself instead of through QLabel's text.
 * With centred alignment and content narrower than the label, it centres the content on the
 * parent's centre. When that centre lies too close to an edge, it falls back to right or left
 * alignment instead. SetTitleText stores the title, shows it as a tool tip and repaints.
 */
#include "TitleLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace QarvelGUIToolKit {

CTitleLabel::CTitleLabel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CTitleLabel::~CTitleLabel() = default;

void CTitleLabel::SetTitleText(const QString& title)
{
    m_strTitle = title;
    setToolTip(title);
    update();
}

QString CTitleLabel::GetTitleText() const
{
    return m_strTitle;
}

void CTitleLabel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    int contentWidth = 0;
    if (!picture.isNull())
        contentWidth = picture.width();
    else if (m_strTitle.isEmpty())
        return;
    else
        contentWidth = fontMetrics().horizontalAdvance(m_strTitle);

    QPainter painter(this);
    drawFrame(&painter);

    QRect r = contentsRect();
    const int m = margin();
    r.adjust(m, m, -m, -m);

    const bool rightToLeft = m_strTitle.isRightToLeft();
    int flags = int(QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, alignment()))
              | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);

    const bool centred = alignment() & Qt::AlignHCenter;
    if (centred && contentWidth < r.width() && parentWidget()) {
        const QPoint c = mapFrom(parentWidget(), parentWidget()->rect().center());
        const int half = contentWidth / 2;
        // For example, with content 100 px wide (half 50), a parent centre at x 380 and a right
        // edge at 400, 430 > 400, so the content is right-aligned.
        if (c.x() > r.right() || c.x() + half > r.right()) {
            flags = (flags & ~Qt::AlignHCenter) | Qt::AlignRight;
        } else if (c.x() - half < r.left()) {
            flags = (flags & ~Qt::AlignHCenter) | Qt::AlignLeft;
        } else {
            // Narrows the rectangle to about the content's width, placed around the parent's
            // centre.
            r.setLeft(r.left() + c.x() - half);
            r.setRight(c.x() + half);
        }
    }

    // The default alignment shifts the content 10 px right and widens the rectangle by the
    // content's width, so the end of the text is not cut.
    if (alignment() == (Qt::AlignLeft | Qt::AlignVCenter)) {
        r.adjust(10, 0, contentWidth + 10, 0);
        flags |= Qt::AlignLeft | Qt::AlignVCenter;
    }

    if (!picture.isNull()) {
        style()->drawItemPixmap(&painter, r, flags, picture);
    } else {
        QStyleOption option;
        option.initFrom(this);
        style()->drawItemText(&painter, r, flags, option.palette, isEnabled(), m_strTitle, foregroundRole());
    }
}

} // namespace QarvelGUIToolKit
