#pragma once
// Source-over blending of premultiplied ARGB32 images, as the raster engine blends an
// untransformed image, without a painter's set-up: the map draws thousands of small
// pictures and cell tiles a frame.

#include <QImage>
#include <QPoint>
#include <QRect>

namespace MapBlend {

inline quint32 ByteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// Lays `part` of `source` (whose top left lies at `at` on the target) over `target`,
// clipped to the target. Both images are Format_ARGB32_Premultiplied.
inline void BlendOnto(QImage& target, const QImage& source, const QRect& part, const QPoint& at)
{
    const QRect onTarget = QRect(at + part.topLeft(), part.size()) & target.rect();
    if (onTarget.isEmpty())
        return;
    const QPoint from = onTarget.topLeft() - at;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int y = 0; y < onTarget.height(); ++y) {
        auto* d = reinterpret_cast<quint32*>(bits + (onTarget.top() + y) * stride) + onTarget.left();
        const auto* src = reinterpret_cast<const quint32*>(source.constScanLine(from.y() + y)) + from.x();
        for (int x = 0; x < onTarget.width(); ++x) {
            const quint32 p = src[x];
            if (p >= 0xff000000u)
                d[x] = p;
            else if (p != 0)
                d[x] = p + ByteMul(d[x], 255 - (p >> 24));
        }
    }
}

} // namespace MapBlend
