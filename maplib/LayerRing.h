#pragma once
// An image kept as a ring: a layer that pans moves the place of its top left in the image
// (its origin) instead of moving every pixel. A layer pixel p lies in the image at
// (p + origin) wrapped to the image's size.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace MapRing {

inline int Wrap(int v, int size)
{
    const int r = v % size;
    return r < 0 ? r + size : r;
}

// The origin after the layer's content moved by `by` (a pixel at p now shows at p + by).
inline QPoint Moved(const QPoint& origin, const QPoint& by, const QSize& size)
{
    return QPoint(Wrap(origin.x() - by.x(), size.width()), Wrap(origin.y() - by.y(), size.height()));
}

// Calls fn(piece, stored) for the up to four pieces `rect` (layer pixels, inside the layer)
// falls into in the image: `piece` in layer pixels, `stored` its top left in the image.
template <typename Fn>
void ForEachPiece(const QSize& size, const QPoint& origin, const QRect& rect, Fn fn)
{
    const QRect inside = rect & QRect(QPoint(0, 0), size);
    if (inside.isEmpty())
        return;
    // Layer column w - origin.x() is the first that wraps to the image's left edge.
    const int wrapX = size.width() - origin.x(), wrapY = size.height() - origin.y();
    const int xs[3] = {inside.left(), qBound(inside.left(), wrapX, inside.right() + 1), inside.right() + 1};
    const int ys[3] = {inside.top(), qBound(inside.top(), wrapY, inside.bottom() + 1), inside.bottom() + 1};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const QRect piece(QPoint(xs[i], ys[j]), QPoint(xs[i + 1] - 1, ys[j + 1] - 1));
            if (piece.isEmpty())
                continue;
            fn(piece, QPoint(Wrap(piece.left() + origin.x(), size.width()),
                             Wrap(piece.top() + origin.y(), size.height())));
        }
    }
}

} // namespace MapRing
