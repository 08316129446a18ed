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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One pixel: source over destination, both premultiplied.
inline quint32 Over(quint32 p, quint32 d)
{
    if (p >= 0xff000000u)
        return p;
    return p == 0 ? d : p + ByteMul(d, 255 - (p >> 24));
}

// A row of `count` pixels of `src` over `d`. Four pixels at a time where SSE2 is there, with the
// same rounding as ByteMul, so either way gives the same pixels.
inline void BlendRow(quint32* d, const quint32* src, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i half = _mm_set1_epi16(0x80);
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff)
            continue;
        // 255 - alpha of each pixel, in both 16-bit halves of its lane, then spread over its channels.
        __m128i inverse = _mm_srli_epi32(_mm_xor_si128(s, _mm_set1_epi32(-1)), 24);
        inverse = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const auto mul = [&](__m128i channels, __m128i factor) {
            __m128i t = _mm_mullo_epi16(channels, factor);
            t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
            return _mm_srli_epi16(t, 8);
        };
        const __m128i low = mul(_mm_unpacklo_epi8(dest, zero), _mm_unpacklo_epi32(inverse, inverse));
        const __m128i high = mul(_mm_unpackhi_epi8(dest, zero), _mm_unpackhi_epi32(inverse, inverse));
        const __m128i result = _mm_add_epi32(s, _mm_packus_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), result);
    }
#endif
    for (; x < count; ++x)
        d[x] = Over(src[x], d[x]);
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
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    for (int y = 0; y < onTarget.height(); ++y) {
        auto* d = reinterpret_cast<quint32*>(bits + (onTarget.top() + y) * stride) + onTarget.left();
        const auto* src = reinterpret_cast<const quint32*>(sourceBits + (from.y() + y) * sourceStride) + from.x();
        BlendRow(d, src, onTarget.width());
    }
}

// The smallest rectangle holding every pixel that is not fully transparent.
inline QRect PaintedPart(const QImage& image)
{
    int top = -1, bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && line[first] == 0)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (line[last] == 0)
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = qMin(left, first);
        right = qMax(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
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
    const auto blend = [](quint32* d, const quint32* src, int from, int to) { BlendRow(d + from, src + from, to - from); };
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
