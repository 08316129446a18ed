#pragma once
// The first point of a list, in list order, that lies within a tolerance of a position on
// both axes: the answer a walk over the list gives, found without the walk.
//
// A static 2-d tree over the list's places, built once per list. A later point at the place
// of an earlier one can never be the answer, so a place is kept once, with its first
// position: a point at the place of the one before it is dropped as the list is read (a list
// of points at one spot is one entry and takes no room), a part of the tree whose points all
// lie at one place becomes that one entry, and a leaf keeps each of its places once. Every
// part of the tree is known by the tight box of its points (not by the lines that split them)
// and the least list position among them; a part splits its points at the median of its
// box's longer side (ties ordered by the other coordinate), down to leaves of a few places in
// list order, side by side in one array. An inner node holds its two parts' boxes, so a query
// looks at both before it reads either.
//
// A query takes the square of the tolerance around its position. It passes over a part whose
// box misses the square or whose least position is not before the best found so far, takes a
// part whose box lies inside the square at its least position, and opens only the parts the
// square's edge cuts, the one with the smaller least position first.
//
// Its bound, whatever the arrangement: the parts of one depth of the tree overlap at most on
// their rims (an ancestor's split separates any two of them) and have integer corners, so no
// more than a few of them per unit of the square's edge meet it; a query opens O(w log n)
// parts at worst, w the square's side (2 x tolerance, at most 101 for the programs'
// tolerances) and n the places, and scans a leaf's few places for each leaf it opens. So its
// time does not grow with how the points crowd or lie: points on one line make a 1-d tree
// (two parts cut per depth, O(log n)), points at one spot one entry, and points just out of
// reach one box outside the square. The edge's share is the most where places lie densely
// near it in an order that puts those outside the square first (a lattice of 1 mm in raster
// order): then about w / 4 leaves along the edge are opened. Building takes O(n log n).
//
// Read-only once built; any number of threads may query it then.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace MapView {

class CPointIndex
{
public:
    // Bytes an index of `points` points may hold on the heap beside itself while it is built
    // (its two blocks at their largest, and the copy of one that is given back in part);
    // once built it holds HeldBytes().
    static std::size_t BytesFor(std::size_t points)
    {
        const std::size_t blocks = points * sizeof(Place) + MostNodes(points) * sizeof(Node);
        return blocks + blocks / kGiveBack;
    }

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
        // A point at the place of the one before it is folded at once: counted first, then
        // copied, so that a run of copies (a spot) takes no room.
        const auto samePlace = [&at](std::size_t i) {
            const auto& point = at(i);
            const auto& before = at(i - 1);
            return point.x == before.x && point.y == before.y;
        };
        std::size_t runs = 1;
        for (std::size_t i = 1; i < count; ++i)
            runs += samePlace(i) ? 0 : 1;
        m_places.reserve(runs);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0 && samePlace(i))
                continue;
            const auto& point = at(i);
            m_places.push_back(Place{static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y),
                                     static_cast<std::uint32_t>(i)});
        }
        m_nodes.reserve(MostNodes(runs));
        Builder builder{*this, stop, 0, 0};
        if (builder.Busy(count) || !builder.Make(0, runs, m_root)) {
            Clear();
            return false;
        }
        // The leaves wrote their places to the front, in the tree's order. Points that share
        // places leave room unused: it goes back once it is most of a block.
        m_places.resize(builder.kept);
        GiveBackUnused(m_places);
        GiveBackUnused(m_nodes);
        return true;
    }

    // The list position of the first point with |x - px| < tolerance and |y - py| < tolerance
    // (<= both when inclusive); -1 when none.
    std::int64_t First(std::int32_t x, std::int32_t y, std::int64_t tolerance, bool inclusive) const
    {
        if (m_places.empty() || tolerance < (inclusive ? 0 : 1))
            return -1;
        // Any reach from this far covers every coordinate.
        const std::int64_t reach =
            std::min<std::int64_t>(inclusive ? tolerance : tolerance - 1, std::numeric_limits<std::uint32_t>::max());
        const Box square{Clamp(std::int64_t(x) - reach), Clamp(std::int64_t(y) - reach),
                         Clamp(std::int64_t(x) + reach), Clamp(std::int64_t(y) + reach)};
        std::uint32_t best = kNone;
        // A node's two parts go on together and one comes off each step: twice the depth.
        const Part* pending[2 * kMostDepth];
        int top = 0;
        pending[top++] = &m_root;
        while (top > 0) {
            const Part& part = *pending[--top];
            if (!Open(part, square, best))
                continue;
            const Node& node = m_nodes[part.link];
            // The part whose least position comes first is looked at first: the other may
            // then be passed over.
            const bool lowFirst = node.parts[0].least < node.parts[1].least;
            pending[top++] = &node.parts[lowFirst ? 1 : 0];
            pending[top++] = &node.parts[lowFirst ? 0 : 1];
        }
        return best == kNone ? -1 : static_cast<std::int64_t>(best);
    }

    // The places kept (a place of several points counts once, or a few times where the
    // points sharing it were split apart).
    std::size_t Size() const { return m_places.size(); }
    bool Empty() const { return m_places.empty(); }
    // Bytes the built index holds on the heap beside itself.
    std::size_t HeldBytes() const
    {
        return m_places.capacity() * sizeof(Place) + m_nodes.capacity() * sizeof(Node);
    }
    void Clear()
    {
        std::vector<Place>().swap(m_places);
        std::vector<Node>().swap(m_nodes);
        m_root = Part{};
    }

private:
    struct Place
    {
        std::int32_t x;
        std::int32_t y;
        std::uint32_t position;
    };

    struct Box
    {
        std::int32_t x0, y0, x1, y1;
    };

    // A part of the tree: its points' tight box and least list position; a leaf (count > 0)
    // holds the places [link, link + count), in list order, an inner part is node `link`.
    struct Part
    {
        Box box{};
        std::uint32_t least = 0;
        std::uint32_t link = 0;
        std::uint32_t count = 0;
    };

    struct Node
    {
        Part parts[2];
    };

    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    // Places a leaf holds at most; a part of more is split.
    static constexpr std::size_t kLeaf = 16;
    // Halving 2^32 points down to a leaf takes fewer levels.
    static constexpr int kMostDepth = 32;
    // Points an ordering step may handle between two looks at `stop`.
    static constexpr std::size_t kStopEvery = std::size_t(1) << 18;
    // A block is copied to its used size once that is at most 1 / kGiveBack of it.
    static constexpr std::size_t kGiveBack = 4;

    // The inner nodes of the tree of `points` points at different places; points sharing a
    // place make fewer. A part of more than kLeaf points is split at its middle, so the parts
    // of one depth differ by one point at most: counted by size, s and s + 1.
    static std::size_t MostNodes(std::size_t points)
    {
        std::size_t nodes = 0;
        std::size_t size = points;
        std::size_t parts = 1;
        std::size_t larger = 0;
        while (size + 1 > kLeaf && parts + larger > 0) {
            std::size_t nextParts = 0;
            std::size_t nextLarger = 0;
            // Halves of s and of s + 1 are s / 2 or one more.
            if (size > kLeaf) {
                nodes += parts;
                nextParts += size % 2 == 0 ? 2 * parts : parts;
                nextLarger += size % 2 == 0 ? 0 : parts;
            }
            nodes += larger;
            nextParts += (size + 1) % 2 == 0 ? 0 : larger;
            nextLarger += (size + 1) % 2 == 0 ? 2 * larger : larger;
            size /= 2;
            parts = nextParts;
            larger = nextLarger;
        }
        return nodes;
    }

    template <typename T>
    static void GiveBackUnused(std::vector<T>& block)
    {
        if (block.size() <= block.capacity() / kGiveBack)
            std::vector<T>(block.begin(), block.end()).swap(block);
    }

    static std::int32_t Clamp(std::int64_t v)
    {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    }

    // Looks at one part: passed over, taken whole, or its leaf scanned, all updating `best`;
    // true when it is an inner part the square's edge cuts, to be opened.
    bool Open(const Part& part, const Box& square, std::uint32_t& best) const
    {
        if (part.least >= best)
            return false;
        const Box& box = part.box;
        if (box.x1 < square.x0 || box.x0 > square.x1 || box.y1 < square.y0 || box.y0 > square.y1)
            return false;
        if (square.x0 <= box.x0 && box.x1 <= square.x1 && square.y0 <= box.y0 && box.y1 <= square.y1) {
            best = part.least;
            return false;
        }
        if (part.count == 0)
            return true;
        // In list order: the first inside is the leaf's answer.
        for (std::uint32_t i = part.link, end = part.link + part.count; i < end && m_places[i].position < best; ++i) {
            const Place& place = m_places[i];
            if (square.x0 <= place.x && place.x <= square.x1 && square.y0 <= place.y && place.y <= square.y1) {
                best = place.position;
                break;
            }
        }
        return false;
    }

    struct Builder
    {
        CPointIndex& index;
        const std::function<bool()>& stop;
        std::size_t work;
        // Places the leaves made so far have written to the front of the array.
        std::size_t kept;

        bool Busy(std::size_t points)
        {
            work += points;
            if (!stop || work < kStopEvery)
                return false;
            work = 0;
            return stop();
        }

        // Makes `part` of the points [lo, hi), its nodes in preorder; false when stopped.
        bool Make(std::size_t lo, std::size_t hi, Part& part)
        {
            std::vector<Place>& places = index.m_places;
            if (Busy(hi - lo))
                return false;
            Part made;
            made.box = Box{places[lo].x, places[lo].y, places[lo].x, places[lo].y};
            made.least = places[lo].position;
            for (std::size_t i = lo + 1; i < hi; ++i) {
                const Place& place = places[i];
                made.box.x0 = std::min(made.box.x0, place.x);
                made.box.x1 = std::max(made.box.x1, place.x);
                made.box.y0 = std::min(made.box.y0, place.y);
                made.box.y1 = std::max(made.box.y1, place.y);
                made.least = std::min(made.least, place.position);
            }
            const bool onePlace = made.box.x0 == made.box.x1 && made.box.y0 == made.box.y1;
            if (onePlace || hi - lo <= kLeaf) {
                MakeLeaf(lo, hi, onePlace, made);
                part = made;
                return true;
            }
            const bool alongX = std::int64_t(made.box.x1) - made.box.x0 >= std::int64_t(made.box.y1) - made.box.y0;
            const std::size_t mid = lo + (hi - lo) / 2;
            std::nth_element(places.begin() + lo, places.begin() + mid, places.begin() + hi,
                             [alongX](const Place& a, const Place& b) {
                                 return alongX ? (a.x < b.x || (a.x == b.x && a.y < b.y))
                                               : (a.y < b.y || (a.y == b.y && a.x < b.x));
                             });
            made.link = static_cast<std::uint32_t>(index.m_nodes.size());
            index.m_nodes.emplace_back();
            Part low;
            Part high;
            if (!Make(lo, mid, low) || !Make(mid, hi, high))
                return false;
            index.m_nodes[made.link].parts[0] = low;
            index.m_nodes[made.link].parts[1] = high;
            part = made;
            return true;
        }

        // Writes the places of [lo, hi) to the front, each once with its first position, in
        // list order. The leaves before this one wrote no more than they read, so the front
        // ends at or before `lo`.
        void MakeLeaf(std::size_t lo, std::size_t hi, bool onePlace, Part& leaf)
        {
            std::vector<Place>& places = index.m_places;
            Place leafPlaces[kLeaf];
            std::size_t count = 0;
            if (onePlace) {
                leafPlaces[count++] = Place{leaf.box.x0, leaf.box.y0, leaf.least};
            } else {
                for (std::size_t i = lo; i < hi; ++i) {
                    const Place& place = places[i];
                    std::size_t same = 0;
                    while (same < count && (leafPlaces[same].x != place.x || leafPlaces[same].y != place.y))
                        ++same;
                    if (same == count)
                        leafPlaces[count++] = place;
                    else
                        leafPlaces[same].position = std::min(leafPlaces[same].position, place.position);
                }
                // A few: sorted in place by insertion.
                for (std::size_t i = 1; i < count; ++i)
                    for (std::size_t j = i; j > 0 && leafPlaces[j].position < leafPlaces[j - 1].position; --j)
                        std::swap(leafPlaces[j], leafPlaces[j - 1]);
            }
            leaf.link = static_cast<std::uint32_t>(kept);
            leaf.count = static_cast<std::uint32_t>(count);
            std::copy(leafPlaces, leafPlaces + count, places.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += count;
        }
    };

    std::vector<Place> m_places;
    std::vector<Node> m_nodes;
    Part m_root;
};

} // namespace MapView
