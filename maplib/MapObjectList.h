#pragma once
// The points and lines of a topology map, owned here in the order they were added (each line
// after the points it joins), and the points of each id in that order, found without a walk.
//
// A list may be built on any thread (a map prepared on a load's thread) and then handed to the
// control on the GUI thread, which takes it over whole (Swap). What a list lets go (Clear, its
// end) is freed on the global thread pool: the objects of a large map take as long to free as
// to build. They are out of the list before they go, so nothing finds one while it is freed.

#include "maplib/ZandorExport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDrawObject;
class CDrawPoint;

class ZANDOR_EXPORT CMapObjectList
{
public:
    CMapObjectList();
    ~CMapObjectList();
    CMapObjectList(const CMapObjectList&) = delete;
    CMapObjectList& operator=(const CMapObjectList&) = delete;

    // One object, after the others.
    CDrawObject* Add(std::unique_ptr<CDrawObject> object);
    // A map's objects at once, after the others, in their order: the points' lookup is put in
    // order once for all of them.
    void AddAll(std::vector<std::unique_ptr<CDrawObject>> objects);
    void Clear();
    void Swap(CMapObjectList& other) noexcept;
    const std::vector<CDrawObject*>& All() const { return m_all; }
    // The first point added with the id (a point's id does not change once added); null when
    // none.
    CDrawPoint* FirstPoint(int id) const;
    // Calls `visit` for every point added with the id, in the order they were added.
    template <class Visit>
    void ForEachPoint(int id, Visit&& visit) const
    {
        auto it = std::lower_bound(m_points.begin(), m_points.end(), id, EntryBefore);
        for (; it != m_points.end() && it->id == id; ++it)
            visit(it->point);
    }

    // What the points' lookup takes per point, beside the lists of the objects themselves (a
    // memory account charges it before a map is built).
    static constexpr std::size_t kBytesPerPoint = 2 * sizeof(void*);

private:
    // A point in the lookup: by id, then in the order points were added.
    struct Entry
    {
        int id;
        std::uint32_t order;
        CDrawPoint* point;
    };
    static_assert(sizeof(Entry) == CMapObjectList::kBytesPerPoint, "the lookup's entry as it is charged");
    static bool EntryBefore(const Entry& entry, int id) { return entry.id < id; }

    std::vector<std::unique_ptr<CDrawObject>> m_owned;
    std::vector<CDrawObject*> m_all;  // the same objects, for the walks of each frame
    std::vector<Entry> m_points;      // ordered by id, then by order
    std::uint32_t m_nextOrder = 0;
};
