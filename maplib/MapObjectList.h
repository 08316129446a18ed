#pragma once
// The points and lines of a topology map, owned here in the order they were read (each line
// after the points it joins), and the first point of each id, found without a walk.

#include "maplib/ZandorExport.h"

#include <map>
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

    CDrawObject* Add(std::unique_ptr<CDrawObject> object);
    void Reserve(size_t count);
    void Clear();
    const std::vector<CDrawObject*>& All() const { return m_all; }
    // The first point added with the id (a point's id does not change once added); null when
    // none.
    CDrawPoint* FirstPoint(int id) const;

private:
    std::vector<std::unique_ptr<CDrawObject>> m_owned;
    std::vector<CDrawObject*> m_all;  // the same objects, for the walks of each frame
    std::map<int, CDrawPoint*> m_firstPoints;
};
