#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace QarvelGUIToolKit {

// How a drop shadow looks, in the terms of QGraphicsDropShadowEffect: where it falls, how far
// it is blurred and its colour.
struct CShadowLook
{
    QPoint offset;
    qreal blurRadius = 0;
    QColor color;
};

// A drop shadow that a widget casts on its parent, drawn as QGraphicsDropShadowEffect draws
// it but blurred once: a widget of its own, stacked right under the target and following it,
// paints the target's outline blurred once per size, look, style and enabled state. A
// repaint inside the target (a caret blinking) repaints only its own region, where the
// effect rendered and blurred the whole target again. Owned by the target's parent; goes
// with the target.
class QARVELGUITOOLKIT_EXPORT CDropShadow : public QWidget
{
    Q_OBJECT
public:
    CDropShadow(QWidget* target, const CShadowLook& look);

    // The shadow target casts, if any.
    static CDropShadow* Of(const QWidget* target);
    // The blurs made by every shadow of the process so far.
    static quint64 Blurs();

    QWidget* Target() const { return m_target; }
    const CShadowLook& Look() const { return m_look; }
    // Off hides the shadow whatever the target does; on lets it follow the target again.
    void SetCast(bool cast);
    bool IsCast() const { return m_bCast; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The shadow's rectangle in the target's coordinates: the target and its offset copy
    // grown by the blur.
    QRect Extent() const;
    void Follow();
    void Restack();
    void FollowVisibility();
    void Blur();

    QPointer<QWidget> m_target;
    CShadowLook m_look;
    QImage m_image;
    QSize m_imageTargetSize;
    bool m_bStale = true;
    bool m_bCast = true;
};

// The shadow of the toolkit's dialog panels (result toast, loading box, question box, base
// dialog), cast by target.
QARVELGUITOOLKIT_EXPORT CDropShadow* CastDialogShadow(QWidget* target);

} // namespace QarvelGUIToolKit
