/*
 * Draws a blurred shadow of a target widget as a separate sibling under the same parent, stacked
 * directly beneath the target. An event filter on the target drives it. Moves and resizes re-place
 * it over Extent, z-order changes restack it, show, hide and parent changes update its parent and
 * visibility, and style, enabled or palette changes mark the cached image stale. paintEvent blurs
 * again only when the image is stale, when the target's size has changed or when the pixel ratio
 * no longer matches, and otherwise just draws the cached image.
 */
#include "DropShadow.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QtWidgets/qtwidgetsglobal.h>

QT_BEGIN_NAMESPACE
// Qt's blur, the one QGraphicsDropShadowEffect runs, so that the shadow looks as it did.
Q_WIDGETS_EXPORT void qt_blurImage(QPainter* painter, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                   int transposed);
QT_END_NAMESPACE

namespace QarvelGUIToolKit {

namespace {

// Counts only the Blur calls that actually render; Blurs() returns it.
quint64 g_blurs = 0;   // GUI thread only

} // namespace

CDropShadow::CDropShadow(QWidget* target, const CShadowLook& look)
    : QWidget(target ? target->parentWidget() : nullptr), m_target(target), m_look(look)
{
    setObjectName(QStringLiteral("DropShadow"));
    // Clicks pass through the shadow to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Without a target, the shadow has no parent, stays hidden and follows nothing.
    if (!target) {
        hide();
        return;
    }
    target->installEventFilter(this);
    // Ties the shadow's life to the target, although the target's parent owns it.
    connect(target, &QObject::destroyed, this, [this] { delete this; });
    Follow();
    Restack();
    FollowVisibility();
}

CDropShadow* CDropShadow::Of(const QWidget* target)
{
    if (!target || !target->parentWidget())
        return nullptr;
    // Only direct children of the target's parent are searched; the first one whose target matches
    // is returned.
    for (CDropShadow* shadow : target->parentWidget()->findChildren<CDropShadow*>(QString(), Qt::FindDirectChildrenOnly))
        if (shadow->m_target == target)
            return shadow;
    return nullptr;
}

quint64 CDropShadow::Blurs()
{
    return g_blurs;
}

void CDropShadow::SetCast(bool cast)
{
    m_bCast = cast;
    FollowVisibility();
}

QRect CDropShadow::Extent() const
{
    const QRectF shape(QPointF(0, 0), m_target->size());
    const qreal radius = m_look.blurRadius;
    // Example: a 100×50 target with offset (2,2) and radius 10 gives the moved copy grown to
    // (-8,-8)–(112,62); united with (0,0)–(100,50), this is a rect at (-8,-8) of size 120×70.
    return shape.united(shape.translated(m_look.offset).adjusted(-radius, -radius, radius, radius)).toAlignedRect();
}

void CDropShadow::Follow()
{
    if (!m_target)
        return;
    const QRect extent = Extent();
    // Converts to parent coordinates; a target at (50,40) with the rect above puts the shadow at
    // (42,32), 120×70.
    setGeometry(QRect(m_target->pos() + extent.topLeft(), extent.size()));
}

void CDropShadow::Restack()
{
    // Stacking only applies between siblings, so this does nothing after the parents diverge.
    if (m_target && parentWidget() && parentWidget() == m_target->parentWidget())
        stackUnder(m_target);
}

void CDropShadow::FollowVisibility()
{
    // A target not hidden on purpose shows with its parent, and so does its shadow.
    const bool hiddenTarget =
        !m_target || (m_target->isHidden() && m_target->testAttribute(Qt::WA_WState_ExplicitShowHide));
    // SetCast(false) forces the shadow hidden whatever the target does.
    setVisible(m_bCast && parentWidget() && !hiddenTarget);
}

bool CDropShadow::eventFilter(QObject* watched, QEvent* event)
{
    // Returns false on every path, so the target still receives all its own events.
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        Follow();
        break;
    case QEvent::ZOrderChange:
        Restack();
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        FollowVisibility();
        break;
    case QEvent::ParentChange:
        // With a null new parent, FollowVisibility below hides the shadow.
        setParent(m_target->parentWidget());
        Follow();
        Restack();
        FollowVisibility();
        break;
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        // The outline may change with them; none of them comes with a caret's blink.
        m_bStale = true;
        update();
        break;
    default:
        break;
    }
    return false;
}

void CDropShadow::Blur()
{
    // Clears the stale flag and records the size first, so a look with no blur and no offset also
    // counts as up to date.
    m_bStale = false;
    m_imageTargetSize = m_target->size();
    m_image = QImage();
    if (m_look.blurRadius <= 0 && m_look.offset.isNull())
        return;   // the target hides it whole
    ++g_blurs;
    const qreal ratio = devicePixelRatioF();
    const QRect extent = Extent();
    // The target's outline where the shadow falls, blurred, in the shadow's colour.
    QImage outline(extent.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    outline.setDevicePixelRatio(ratio);
    outline.fill(Qt::transparent);
    // With offset (2,2) and extent top-left (-8,-8), the target is drawn at (10,10) in the image.
    m_target->render(&outline, m_look.offset - extent.topLeft(), QRegion(), QWidget::DrawChildren);
    QImage shadow(outline.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    // Blurs only the alpha of the outline into shadow.
    qt_blurImage(&painter, outline, m_look.blurRadius, false, true, 0);
    painter.end();
    painter.begin(&shadow);
    // SourceIn keeps the blurred alpha and replaces the colour with the look's colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shadow.rect(), m_look.color);
    painter.end();
    m_image = shadow;
}

void CDropShadow::paintEvent(QPaintEvent*)
{
    if (!m_target)
        return;
    // The pixel ratio is compared only when there is an image to compare.
    if (m_bStale || m_imageTargetSize != m_target->size() ||
        (!m_image.isNull() && !qFuzzyCompare(m_image.devicePixelRatioF(), devicePixelRatioF())))
        Blur();
    // A null image means no blur and no offset, so there is nothing to paint.
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}

CDropShadow* CastDialogShadow(QWidget* target)
{
    // The returned shadow belongs to the target's parent and is deleted together with the target.
    return new CDropShadow(target, CShadowLook{QPoint(2, 2), 10, QColor(32, 38, 51, 128)});
}

} // namespace QarvelGUIToolKit
