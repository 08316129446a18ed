/*
 * Keeps all areas in one vector, with the operator-drawn ones as its last m_drawn entries. Undo
 * pops from the back only while that count is positive. Removal lowers the count when the erased
 * area lies in that tail. Every change calls the owner's callback, and Edit calls it before
 * returning the reference.
 */
#include "maplib/MapAreas.h"

#include <QtGlobal>

CMapAreas::CMapAreas(std::function<void()> changed) : m_changed(std::move(changed)) {}

std::vector<EMapArea>& CMapAreas::Edit()
{
    m_changed();
    return m_areas;
}

void CMapAreas::Clear()
{
    m_areas.clear();
    m_drawn = 0;
    m_changed();
}

void CMapAreas::AddDrawn(const EMapArea& area)
{
    m_areas.push_back(area);
    ++m_drawn;
    m_changed();
}

bool CMapAreas::UndoDrawn()
{
    // Only an area drawn here: undo never takes one the map came with.
    m_drawn = qMin(m_drawn, m_areas.size());
    if (m_drawn == 0)
        return false;
    m_areas.pop_back();
    --m_drawn;
    m_changed();
    return true;
}

bool CMapAreas::RemoveSelected()
{
    for (auto it = m_areas.begin(); it != m_areas.end(); ++it) {
        if (it->bSelected) {
            // For example, with 5 areas of which 2 are drawn: erasing index 3 gives end minus it =
            // 2, which is at most 2, so the count drops to 1. Erasing index 2 gives 3 and leaves
            // the count at 2.
            if (static_cast<size_t>(m_areas.end() - it) <= m_drawn)
                --m_drawn;
            m_areas.erase(it);
            m_changed();
            return true;
        }
    }
    return false;
}

std::vector<QPoint>& CMapAreas::EditDrawing()
{
    m_changed();
    return m_drawing.points;
}

void CMapAreas::ClearDrawing()
{
    m_drawing.points.clear();
    m_changed();
}
