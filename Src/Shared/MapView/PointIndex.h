#pragma once
// The first point of a list, in list order, that lies within a tolerance of a position on
// both axes: the answer a walk over the list gives, found without the walk.
//
// A static 2-d tree over the points, built once per list: the median on alternating axes
// (ties on either side), each node keeping the least list position below it. A query
// descends only where a node's region is cut by an edge of the query's square, and takes a
// region that lies whole inside at its least position; an edge cuts at most one child of a
// node split on its axis, so a query visits O(sqrt n) nodes at worst, whatever the points
// (duplicates included: they cannot be split apart, so no edge cuts them), and fewer where
// the answer found so far already comes first.
//
// Read-only once built; any number of threads may query it then.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace MapView {

class CPointIndex
{
public:
    // One point of the index: its place, its list position, and the least list position in
    // the part of the tree it heads.
    struct Node
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint32_t position = 0;
        std::uint32_t least = 0;
    };

    // Bytes an index of `points` points holds on the heap beside itself.
    static std::size_t BytesFor(std::size_t points) { return points * sizeof(Node); }

    // Builds the index of `count` points, `at(i)` giving the i-th point of the list (anything
    // with members x and y). `stop` is asked now and then; when it says stop, the index stays
    // empty and Build gives false.
    template <typename At>
    bool Build(std::size_t count, At&& at, const std::function<bool()>& stop = {})
    {
        Clear();
        if (count == 0)
            return true;
        if (count > std::numeric_limits<std::uint32_t>::max())
            return false;
        m_nodes.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& point = at(i);
            m_nodes[i] = Node{static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y),
                              static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i)};
        }
        std::size_t work = 0;
        if (!Split(0, count, 0, stop, work)) {
            Clear();
            return false;
        }
        return true;
    }

    // The list position of the first point with |x - px| < tolerance and |y - py| < tolerance
    // (<= both when inclusive); -1 when none.
    std::int64_t First(std::int32_t x, std::int32_t y, std::int64_t tolerance, bool inclusive) const
    {
        const std::int64_t reach = inclusive ? tolerance : tolerance - 1;
        if (m_nodes.empty() || reach < 0)
            return -1;
        Query query{std::int64_t(x) - reach, std::int64_t(x) + reach, std::int64_t(y) - reach,
                    std::int64_t(y) + reach};
        std::uint32_t best = kNone;
        Region whole{kMin, kMax, kMin, kMax};
        Visit(0, m_nodes.size(), 0, whole, query, best);
        return best == kNone ? -1 : static_cast<std::int64_t>(best);
    }

    std::size_t Size() const { return m_nodes.size(); }
    bool Empty() const { return m_nodes.empty(); }
    void Clear() { std::vector<Node>().swap(m_nodes); }

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Elements an ordering step may handle between two looks at `stop`.
    static constexpr std::size_t kStopEvery = std::size_t(1) << 18;

    // Closed ranges on both axes.
    struct Region
    {
        std::int64_t x0, x1, y0, y1;
    };
    using Query = Region;

    static std::int32_t Coord(const Node& node, int axis) { return axis == 0 ? node.x : node.y; }

    // The node heading [lo, hi) is its middle one; its children head [lo, mid) and (mid, hi).
    bool Split(std::size_t lo, std::size_t hi, int axis, const std::function<bool()>& stop, std::size_t& work)
    {
        if (hi - lo <= 1)
            return true;
        work += hi - lo;
        if (stop && work >= kStopEvery) {
            work = 0;
            if (stop())
                return false;
        }
        const std::size_t mid = lo + (hi - lo) / 2;
        std::nth_element(m_nodes.begin() + lo, m_nodes.begin() + mid, m_nodes.begin() + hi,
                         [axis](const Node& a, const Node& b) { return Coord(a, axis) < Coord(b, axis); });
        if (!Split(lo, mid, 1 - axis, stop, work) || !Split(mid + 1, hi, 1 - axis, stop, work))
            return false;
        Node& node = m_nodes[mid];
        node.least = node.position;
        if (mid > lo)
            node.least = std::min(node.least, m_nodes[lo + (mid - lo) / 2].least);
        if (hi > mid + 1)
            node.least = std::min(node.least, m_nodes[mid + 1 + (hi - mid - 1) / 2].least);
        return true;
    }

    static bool Inside(std::int64_t v, std::int64_t lo, std::int64_t hi) { return lo <= v && v <= hi; }

    void Visit(std::size_t lo, std::size_t hi, int axis, const Region& region, const Query& query,
               std::uint32_t& best) const
    {
        if (lo >= hi)
            return;
        const std::size_t mid = lo + (hi - lo) / 2;
        const Node& node = m_nodes[mid];
        if (node.least >= best)
            return;
        if (region.x1 < query.x0 || region.x0 > query.x1 || region.y1 < query.y0 || region.y0 > query.y1)
            return;
        if (query.x0 <= region.x0 && region.x1 <= query.x1 && query.y0 <= region.y0 && region.y1 <= query.y1) {
            best = node.least;
            return;
        }
        if (node.position < best && Inside(node.x, query.x0, query.x1) && Inside(node.y, query.y0, query.y1))
            best = node.position;
        Region low = region;
        Region high = region;
        const std::int64_t at = Coord(node, axis);
        (axis == 0 ? low.x1 : low.y1) = at;
        (axis == 0 ? high.x0 : high.y0) = at;
        // The side whose least position comes first first: the other may then be passed over.
        const bool lowFirst = mid == lo || (hi > mid + 1 && m_nodes[lo + (mid - lo) / 2].least
                                                                < m_nodes[mid + 1 + (hi - mid - 1) / 2].least);
        if (lowFirst) {
            Visit(lo, mid, 1 - axis, low, query, best);
            Visit(mid + 1, hi, 1 - axis, high, query, best);
        } else {
            Visit(mid + 1, hi, 1 - axis, high, query, best);
            Visit(lo, mid, 1 - axis, low, query, best);
        }
    }

    std::vector<Node> m_nodes;
};

} // namespace MapView
