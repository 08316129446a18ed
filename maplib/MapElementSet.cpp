/*
 * Owns the elements in a map keyed by the low 16 bits of their id, and mirrors them in a vector
 * indexed by the same key so that Find is a single index. An id-ordered list of pointers for the
 * frame walks is rebuilt only on the first InOrder call after an add, remove or clear. Add,
 * Remove, Clear and Select each report a change to the owner.
 */
#include "maplib/MapElementSet.h"

#include "maplib/EMapElement.h"

CMapElementSet::CMapElementSet(std::function<void()> changed)
    : m_changed(std::move(changed))
{
}

CMapElementSet::~CMapElementSet() = default;

CEMapElement* CMapElementSet::Find(int elementId) const
{
    // Ids that differ only above the low 16 bits share a key, so they find the same element.
    const size_t key = static_cast<size_t>(KeyOf(elementId));
    return key < m_byId.size() ? m_byId[key] : nullptr;
}

CEMapElement* CMapElementSet::Add(int elementId, std::unique_ptr<CEMapElement> element)
{
    const int key = KeyOf(elementId);
    CEMapElement* added = element.get();
    // The key must be free: assigning over a held key would free the element already there.
    m_byKey[key] = std::move(element);
    if (static_cast<size_t>(key) >= m_byId.size())
        m_byId.resize(static_cast<size_t>(key) + 1, nullptr);
    m_byId[static_cast<size_t>(key)] = added;
    m_inOrderStale = true;
    m_changed();
    return added;
}

void CMapElementSet::Remove(int elementId)
{
    auto found = m_byKey.find(KeyOf(elementId));
    if (found == m_byKey.end())
        return;
    CEMapElement* element = found->second.get();
    // The selection is dropped before the element is freed, so Selected never returns a freed
    // element.
    if (m_selected == element)
        m_selected = nullptr;
    // Marked before the erase below frees it.
    element->MarkRemoved();
    m_byId[static_cast<size_t>(found->first)] = nullptr;
    m_byKey.erase(found);
    m_inOrderStale = true;
    m_changed();
}

void CMapElementSet::Clear()
{
    for (auto& entry : m_byKey)
        entry.second->MarkRemoved();
    m_byKey.clear();
    m_byId.clear();
    m_inOrderStale = true;
    m_selected = nullptr;
    m_changed();
}

const std::vector<CEMapElement*>& CMapElementSet::InOrder() const
{
    // Rebuilt in key order from the owning map, so the order is by masked id.
    if (m_inOrderStale) {
        m_inOrder.clear();
        m_inOrder.reserve(m_byKey.size());
        for (const auto& entry : m_byKey)
            m_inOrder.push_back(entry.second.get());
        m_inOrderStale = false;
    }
    return m_inOrder;
}

void CMapElementSet::Select(CEMapElement* element)
{
    m_selected = element;
    m_changed();
}
