/*
 * Draws a label bubble for a map item. The box is as wide as the longest line times the unit, and
 * at least 50. It is centred on the item, with a 6-pixel-wide tip pointing at the item. Each text
 * line gets its own row, 1.5 units high, with the text at the unit's size. The rows go above the
 * item, or below it when the top row would leave the view.
 */
#include "maplib/MapCallout.h"

#include "maplib/DrawD2D.h"

#include <QPointF>
#include <algorithm>

namespace {
const std::wstring kYaHei = L"微软雅黑";
}

int CalloutUnit(float pictureScale)
{
    // A scale of 1.0 gives 10, 2.0 is capped at 1.2 and gives 12, and 0.4 gives 4, which
    // DrawCallout then skips.
    return static_cast<int>(10 * std::min(pictureScale, 1.2f));
}

void DrawCallout(CDrawD2D& draw, const std::vector<std::wstring>& lines, int unit, const CMapRect& q, int viewTop,
                 const CCalloutStyle& style)
{
    size_t n = 0;
    for (const std::wstring& line : lines)
        n = std::max(n, line.size());
    // Nothing is drawn for a unit below 5, or when every line is empty.
    if (unit < 5 || n == 0)
        return;
    const int cx = (q.left + q.right) / 2;
    const long long wide = static_cast<long long>(unit) * static_cast<long long>(n);
    // With unit 10, a longest line of 8 gives 80, and 3 gives 30, which is raised to 50. The 1 <<
    // 20 cap keeps the width in int range.
    const int width = wide > 50 ? static_cast<int>(std::min<long long>(wide, 1 << 20)) : 50;
    const int left = cx - width / 2, right = cx + width / 2;
    // With unit 10, each row is 15 pixels high.
    const double step = 1.5 * unit;

    // Line edges, stacked upward from above the thing; downward from below when they would
    // leave the view at the top.
    std::vector<std::pair<int, int>> edges;  // top, bottom of each line
    // The first row's bottom sits 4 pixels above the item's top, and each next row sits on top of
    // the one before.
    int y0 = q.top - 4;
    int tipY = q.top;
    int bottom = y0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int top = static_cast<int>(bottom - step);
        edges.emplace_back(top, bottom);
        bottom = top;
    }
    // Only the last row, which is the highest, is tested against viewTop.
    const bool below = !edges.empty() && edges.back().first < viewTop;
    if (below) {
        edges.clear();
        y0 = q.bottom + 4;
        tipY = q.bottom;
        int top = y0;
        for (size_t k = 0; k < lines.size(); ++k) {
            const int next = static_cast<int>(top + step);
            edges.emplace_back(top, next);
            top = next;
        }
    }
    const auto outline = [&](int far) {
        const QPointF points[7] = {{double(left), double(y0)}, {double(cx - 3), double(y0)},
                                   {double(cx), double(tipY)}, {double(cx + 3), double(y0)},
                                   {double(right), double(y0)}, {double(right), double(far)},
                                   {double(left), double(far)}};
        return draw.BuildPolygon(points, 7);
    };
    int far = y0;
    // far ends at the last row's outer edge. With outline on, the white outline is stroked once
    // per row, each time down to that row's edge.
    for (const auto& edge : edges) {
        far = below ? edge.second : edge.first;
        if (style.outline) {
            draw.SetColor(255, 255, 255, 1.0f);
            draw.DrawGeometry(outline(far), 1.0f);
        }
    }
    draw.SetColor(style.fill);
    draw.FillGeometry(outline(far));
    for (size_t k = 0; k < lines.size(); ++k) {
        const int top = edges[k].first, bot = edges[k].second;
        // A line whose layout cannot be set is skipped, and the other lines are still drawn.
        if (!draw.SetTextLayout(CTextRecord{lines[k], static_cast<float>(unit), static_cast<float>(right - left),
                                            static_cast<float>(bot - top), kYaHei}))
            continue;
        draw.SetParagraphAlignment(D2DParagraphAlign::Center);
        draw.SetTextAlignment(style.centred ? D2DTextAlign::Center : D2DTextAlign::Leading);
        draw.SetColor(style.text);
        draw.DrawTextLayout(QPointF(left, top));
    }
}
