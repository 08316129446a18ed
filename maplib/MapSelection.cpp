/*
 * Each setter stores its value and then calls the owner's callback, even when nothing differs.
 */
#include "maplib/MapSelection.h"

CMapSelection::CMapSelection(std::function<void()> changed) : m_changed(std::move(changed)) {}

void CMapSelection::AddObject(CDrawObject* object)
{
    m_objects.push_back(object);
    m_changed();
}

void CMapSelection::SetDragged(CDrawObject* object)
{
    m_dragged = object;
    m_changed();
}

void CMapSelection::ClearObjects()
{
    m_objects.clear();
    // The dragged object is one of the selected objects, so it is dropped with them.
    m_dragged = nullptr;
    m_changed();
}

EMapBackObjAttr& CMapSelection::EditBackAttr()
{
    // The callback runs before the caller edits the returned attributes, so it sees the old
    // values.
    m_changed();
    return m_backAttr;
}

void CMapSelection::SetBackSelected(bool selected)
{
    m_backSelected = selected;
    m_changed();
}

void CMapSelection::SetHosts(std::vector<int> hosts)
{
    m_hosts = std::move(hosts);
    m_changed();
}
