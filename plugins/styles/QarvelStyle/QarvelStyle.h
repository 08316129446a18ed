#pragma once
// The programs' style: the platform's default style with single-line texts that fit their
// place (a little too wide: drawn narrower; far too wide: cut with an ellipsis on the right),
// no focus rectangles and 3-pixel menu panel frames. The skin's style sheets lie on top.

#include <QProxyStyle>

namespace QarvelStyle {

class CQarvelStyle : public QProxyStyle
{
    Q_OBJECT
public:
    CQarvelStyle();

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(QStyle::PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

} // namespace QarvelStyle
