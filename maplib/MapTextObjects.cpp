/*
 * Owns the map's texts in a map ordered by id and calls the owner's callback after every Set, a
 * successful RemoveSelected and Clear; Find only looks.
 */
#include "maplib/MapTextObjects.h"

#include "maplib/DrawWordObject.h"

CMapTextObjects::CMapTextObjects(std::function<void()> changed) : m_changed(std::move(changed)) {}

CMapTextObjects::~CMapTextObjects() = default;

CDrawWordObject* CMapTextObjects::Find(int id) const
{
    auto found = m_texts.find(id);
    return found != m_texts.end() ? found->second.get() : nullptr;
}

void CMapTextObjects::Set(int id, std::unique_ptr<CDrawWordObject> text)
{
    m_texts[id] = std::move(text);
    m_changed();
}

bool CMapTextObjects::RemoveSelected()
{
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it) {
        if (it->second != nullptr && it->second->IsSelected()) {
            // Erasing invalidates the iterator, so the loop returns at once; a second selected
            // text stays until the next call.
            m_texts.erase(it);
            m_changed();
            return true;
        }
    }
    return false;
}

void CMapTextObjects::Clear()
{
    m_texts.clear();
    m_changed();
}
