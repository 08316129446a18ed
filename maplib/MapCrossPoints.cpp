/*
 * Holds the crossings and the described points by cell, plus the last picked crossing. Each edit
 * accessor and Clear report a change; SetPicked reports none.
 */
#include "maplib/MapCrossPoints.h"

#include <cstring>

CMapCrossPoints::CMapCrossPoints(std::function<void()> changed) : m_changed(std::move(changed)) {}

std::map<int, MapCrossPoint>& CMapCrossPoints::EditCrosses()
{
    m_changed();
    return m_crosses;
}

std::map<int, MapCrossPoint>& CMapCrossPoints::EditPointInfo()
{
    m_changed();
    return m_pointInfo;
}

void CMapCrossPoints::Clear()
{
    m_crosses.clear();
    m_pointInfo.clear();
    m_changed();
}

void CMapCrossPoints::SetPicked(int id, const std::string& name)
{
    m_picked.nId = id;
    // The name buffer is zeroed and then filled up to one byte short of its size, so it always
    // ends in a null and a longer name is cut.
    std::memset(m_picked.szName, 0, sizeof(m_picked.szName));
    std::strncpy(m_picked.szName, name.c_str(), sizeof(m_picked.szName) - 1);
}
