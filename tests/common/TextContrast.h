#pragma once
// How well a text stands out from what lies under it, as WCAG 2 measures it: the contrast
// ratio (L1 + 0.05) / (L2 + 0.05) of the relative luminances of the lighter and the darker
// colour. Normal text needs at least 4.5:1.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

inline double RelativeLuminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline double ContrastRatio(QRgb a, QRgb b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A line of text in a picture: the colour most of the area shows (what the text lies on) and
// the one that stands out most from it (the core of the glyphs; anti-aliased edges lie
// between the two).
struct TextOnBackdrop
{
    QRgb backdrop = 0;
    QRgb text = 0;
    double ratio = 1.0;
};

inline TextOnBackdrop MeasureText(const QImage& picture, const QRect& area)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    TextOnBackdrop found;
    QHash<QRgb, int> counts;
    int most = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb rgb = image.pixel(x, y) | 0xFF000000u;
            const int count = ++counts[rgb];
            if (count > most)
                most = count, found.backdrop = rgb;
        }
    found.text = found.backdrop;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = ContrastRatio(it.key(), found.backdrop);
        if (ratio > found.ratio)
            found.ratio = ratio, found.text = it.key();
    }
    return found;
}

inline QString ColourName(QRgb rgb)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

// The mean relative luminance of an area: above one half it is a light surface.
inline double MeanLuminance(const QImage& picture, const QRect& area)
{
    const QRect inside = area.intersected(picture.rect());
    if (inside.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            sum += RelativeLuminance(picture.pixel(x, y));
    return sum / (double(inside.width()) * inside.height());
}
