#pragma once
// Source-over blending of premultiplied ARGB32 images, as the raster engine blends an
// untransformed image, without a painter's set-up: the map draws thousands of small
// pictures and cell tiles a frame.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstring>
#include <utility>
#include <vector>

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

// Per row of an image, the longest run [first, end) of opaque pixels (first == end: none).
inline std::vector<std::pair<int, int>> OpaqueRuns(const QImage& image)
{
    std::vector<std::pair<int, int>> runs(static_cast<size_t>(image.height()), {0, 0});
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int best = 0, bestEnd = 0;
        for (int x = 0; x < image.width();) {
            if (line[x] < 0xff000000u) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < image.width() && line[x] >= 0xff000000u)
                ++x;
            if (x - first > bestEnd - best) {
                best = first;
                bestEnd = x;
            }
        }
        runs[static_cast<size_t>(y)] = {best, bestEnd};
    }
    return runs;
}

// The same with the opaque run of each source row (OpaqueRuns) copied rather than blended.
inline void BlendOnto(QImage& target, const QImage& source, const QRect& part, const QPoint& at,
                      const std::vector<std::pair<int, int>>& runs)
{
    const QRect onTarget = QRect(at + part.topLeft(), part.size()) & target.rect();
    if (onTarget.isEmpty())
        return;
    const QPoint from = onTarget.topLeft() - at;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int width = onTarget.width();
    const auto blend = [](quint32* d, const quint32* src, int from, int to) {
        for (int x = from; x < to; ++x) {
            const quint32 p = src[x];
            if (p >= 0xff000000u)
                d[x] = p;
            else if (p != 0)
                d[x] = p + ByteMul(d[x], 255 - (p >> 24));
        }
    };
    for (int y = 0; y < onTarget.height(); ++y) {
        const int sy = from.y() + y;
        auto* d = reinterpret_cast<quint32*>(bits + (onTarget.top() + y) * stride) + onTarget.left();
        const auto* src = reinterpret_cast<const quint32*>(source.constScanLine(sy)) + from.x();
        const std::pair<int, int>& run = runs[static_cast<size_t>(sy)];
        const int a = qBound(0, run.first - from.x(), width), b = qBound(0, run.second - from.x(), width);
        if (b <= a) {
            blend(d, src, 0, width);
            continue;
        }
        blend(d, src, 0, a);
        std::memcpy(d + a, src + a, static_cast<size_t>(b - a) * sizeof(quint32));
        blend(d, src, b, width);
    }
}

} // namespace MapBlend
