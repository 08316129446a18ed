#pragma once
// The host's elements on a map, owned here under their 16-bit id: in id order for the walks of
// each frame, and by id for the thousands of moves a live site sends between two frames. Every
// change to the set is reported to its owner.

#include "maplib/ZandorExport.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CEMapElement;

class ZANDOR_EXPORT CMapElementSet
{
public:
    explicit CMapElementSet(std::function<void()> changed);
    ~CMapElementSet();
    CMapElementSet(const CMapElementSet&) = delete;
    CMapElementSet& operator=(const CMapElementSet&) = delete;

    static int KeyOf(int elementId) { return elementId & 0xFFFF; }
    bool Contains(int elementId) const { return Find(elementId) != nullptr; }
    CEMapElement* Find(int elementId) const;
    // Takes the element under its id's key, which must be free.
    CEMapElement* Add(int elementId, std::unique_ptr<CEMapElement> element);
    // Marks the element removed (a picture load still under way drops it) and frees it.
    void Remove(int elementId);
    void Clear();
    size_t Size() const { return m_byKey.size(); }
    bool Empty() const { return m_byKey.empty(); }
    // Every element in id order.
    const std::vector<CEMapElement*>& InOrder() const;

    CEMapElement* Selected() const { return m_selected; }
    // Null: none.
    void Select(CEMapElement* element);

private:
    std::map<int, std::unique_ptr<CEMapElement>> m_byKey;
    std::vector<CEMapElement*> m_byId;  // null where none
    mutable std::vector<CEMapElement*> m_inOrder;
    mutable bool m_inOrderStale = true;
    CEMapElement* m_selected = nullptr;
    std::function<void()> m_changed;
};
