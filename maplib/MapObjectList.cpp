#include "maplib/MapObjectList.h"

#include "maplib/DrawObject.h"
#include "maplib/DrawPoint.h"

#include <QRunnable>
#include <QThreadPool>

#include <iterator>
#include <utility>

namespace {

// Objects that left their list, freed on the pool; they reach nothing but their own memory
// as they go.
class CObjectsGoing : public QRunnable
{
public:
    explicit CObjectsGoing(std::vector<std::unique_ptr<CDrawObject>> objects) : m_objects(std::move(objects)) {}
    void run() override { std::vector<std::unique_ptr<CDrawObject>>().swap(m_objects); }

private:
    std::vector<std::unique_ptr<CDrawObject>> m_objects;
};

} // namespace

CMapObjectList::CMapObjectList() = default;

CMapObjectList::~CMapObjectList()
{
    Clear();
}

CDrawObject* CMapObjectList::Add(std::unique_ptr<CDrawObject> object)
{
    CDrawObject* added = object.get();
    m_owned.push_back(std::move(object));
    m_all.push_back(added);
    if (auto* point = added->IsPoint() ? dynamic_cast<CDrawPoint*>(added) : nullptr) {
        // After every point of its id: the latest in order.
        const int id = point->GetPointId();
        const auto after =
            std::upper_bound(m_points.begin(), m_points.end(), id, [](int key, const Entry& e) { return key < e.id; });
        m_points.insert(after, Entry{id, m_nextOrder++, point});
    }
    return added;
}

void CMapObjectList::AddAll(std::vector<std::unique_ptr<CDrawObject>> objects)
{
    std::size_t points = 0;
    for (const std::unique_ptr<CDrawObject>& object : objects)
        points += object->IsPoint() ? 1 : 0;
    m_all.reserve(m_all.size() + objects.size());
    m_points.reserve(m_points.size() + points);
    const std::size_t ordered = m_points.size();
    for (const std::unique_ptr<CDrawObject>& object : objects) {
        CDrawObject* added = object.get();
        m_all.push_back(added);
        if (added->IsPoint())
            m_points.push_back(Entry{static_cast<CDrawPoint*>(added)->GetPointId(), m_nextOrder++,
                                     static_cast<CDrawPoint*>(added)});
    }
    // An empty list takes the owners' list itself.
    if (m_owned.empty()) {
        m_owned = std::move(objects);
    } else {
        m_owned.reserve(m_owned.size() + objects.size());
        std::move(objects.begin(), objects.end(), std::back_inserter(m_owned));
    }
    // Orders are unique, so the order is total and the sort needs no room of its own.
    const auto before = [](const Entry& a, const Entry& b) { return a.id != b.id ? a.id < b.id : a.order < b.order; };
    std::sort(m_points.begin() + static_cast<std::ptrdiff_t>(ordered), m_points.end(), before);
    std::inplace_merge(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(ordered), m_points.end(), before);
}

CDrawPoint* CMapObjectList::FirstPoint(int id) const
{
    const auto found = std::lower_bound(m_points.begin(), m_points.end(), id, EntryBefore);
    return found == m_points.end() || found->id != id ? nullptr : found->point;
}

void CMapObjectList::Clear()
{
    // The lists that find objects first: nothing may find an object while it is being freed.
    std::vector<CDrawObject*>().swap(m_all);
    std::vector<Entry>().swap(m_points);
    m_nextOrder = 0;
    if (m_owned.empty())
        return;
    auto going = std::make_unique<CObjectsGoing>(std::exchange(m_owned, {}));
    // Past the application's end (the pool is gone with it) they go here.
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->start(going.release());
}

void CMapObjectList::Swap(CMapObjectList& other) noexcept
{
    m_owned.swap(other.m_owned);
    m_all.swap(other.m_all);
    m_points.swap(other.m_points);
    std::swap(m_nextOrder, other.m_nextOrder);
}
