#pragma once
// What the operator has selected: topology objects (the one being dragged among them, owned by
// the object list), the background text or area and its attributes, and the robots inside the
// rubber band by host id. A change is reported to the owner.

#include "maplib/EMapRecords.h"
#include "maplib/ZandorExport.h"

#include <functional>
#include <vector>

class CDrawObject;

class ZANDOR_EXPORT CMapSelection
{
public:
    explicit CMapSelection(std::function<void()> changed);

    const std::vector<CDrawObject*>& Objects() const { return m_objects; }
    void AddObject(CDrawObject* object);
    CDrawObject* Dragged() const { return m_dragged; }
    void SetDragged(CDrawObject* object);
    // No object selected or dragged (the objects are about to go).
    void ClearObjects();

    const EMapBackObjAttr& BackAttr() const { return m_backAttr; }
    EMapBackObjAttr& EditBackAttr();
    bool BackSelected() const { return m_backSelected; }
    void SetBackSelected(bool selected);

    const std::vector<int>& Hosts() const { return m_hosts; }
    void SetHosts(std::vector<int> hosts);

private:
    std::vector<CDrawObject*> m_objects;
    CDrawObject* m_dragged = nullptr;
    EMapBackObjAttr m_backAttr;
    bool m_backSelected = false;
    std::vector<int> m_hosts;
    std::function<void()> m_changed;
};
