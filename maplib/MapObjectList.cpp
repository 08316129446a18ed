#include "maplib/MapObjectList.h"

#include "maplib/DrawObject.h"
#include "maplib/DrawPoint.h"

CMapObjectList::CMapObjectList() = default;

CMapObjectList::~CMapObjectList() = default;

CDrawObject* CMapObjectList::Add(std::unique_ptr<CDrawObject> object)
{
    CDrawObject* added = object.get();
    m_owned.push_back(std::move(object));
    m_all.push_back(added);
    if (auto* point = added->IsPoint() ? dynamic_cast<CDrawPoint*>(added) : nullptr)
        m_firstPoints.emplace(point->GetPointId(), point);
    return added;
}

CDrawPoint* CMapObjectList::FirstPoint(int id) const
{
    const auto found = m_firstPoints.find(id);
    return found == m_firstPoints.end() ? nullptr : found->second;
}

void CMapObjectList::Reserve(size_t count)
{
    m_owned.reserve(count);
    m_all.reserve(count);
}

void CMapObjectList::Clear()
{
    // The plain list first: nothing may find an object while it is being freed.
    m_all.clear();
    m_firstPoints.clear();
    m_owned.clear();
}
