#include "maplib/MapAreas.h"

CMapAreas::CMapAreas(std::function<void()> changed) : m_changed(std::move(changed)) {}

std::vector<EMapArea>& CMapAreas::Edit()
{
    m_changed();
    return m_areas;
}

void CMapAreas::Clear()
{
    m_areas.clear();
    m_changed();
}

void CMapAreas::AddDrawn(const EMapArea& area)
{
    m_areas.push_back(area);
    m_drawn.push_back(area);
    m_changed();
}

bool CMapAreas::UndoDrawn()
{
    if (m_areas.empty() || m_drawn.empty())
        return false;
    m_areas.pop_back();
    m_drawn.pop_back();
    m_changed();
    return true;
}

bool CMapAreas::RemoveSelected()
{
    for (auto it = m_areas.begin(); it != m_areas.end(); ++it) {
        if (it->bSelected) {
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
