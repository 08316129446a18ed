#pragma once
// Fitting a single-line text into its place: a text a little wider than the place is drawn
// narrower rather than cut, as the English captions are in places sized for Chinese ones.
// Header only: the style plug-in, which links no toolkit, narrows item texts with it too.

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace QarvelGUIToolKit {

// How far a text is narrowed: to 65 % of its width by condensing the letters, then to 85 % of
// its size. Below that the letters no longer read well, and the text is cut instead.
constexpr int kNarrowestStretch = 65;
constexpr double kSmallestTextSize = 0.85;

inline int SingleLineWidth(const QFont& font, const QString& text, int flags)
{
    const int mnemonics = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    return QFontMetrics(font).size(Qt::TextSingleLine | mnemonics, text).width();
}

// The font in which the text fits the width: the given one when it fits as it is, else a
// narrowed one within the bounds above; false when even the narrowest does not fit.
inline bool FitFontToWidth(const QFont& font, const QString& text, int width, int flags, QFont& fitted)
{
    if (width <= 0 || SingleLineWidth(font, text, flags) <= width) {
        fitted = font;
        return true;
    }
    QFont narrow = font;
    for (int stretch = 95; stretch >= kNarrowestStretch; stretch -= 5) {
        narrow.setStretch(stretch);
        if (SingleLineWidth(narrow, text, flags) <= width) {
            fitted = narrow;
            return true;
        }
    }
    const bool pixels = font.pixelSize() > 0;
    const double size = pixels ? font.pixelSize() : font.pointSizeF();
    const double step = pixels ? 1.0 : 0.5;
    for (double smaller = size - step; smaller >= size * kSmallestTextSize; smaller -= step) {
        if (pixels)
            narrow.setPixelSize(int(smaller));
        else
            narrow.setPointSizeF(smaller);
        if (SingleLineWidth(narrow, text, flags) <= width) {
            fitted = narrow;
            return true;
        }
    }
    return false;
}

} // namespace QarvelGUIToolKit
