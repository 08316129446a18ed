/*
 * Holds the host's blocks. Each Edit accessor reports a change before it hands out its reference,
 * so the owner hears of it before the caller writes. The setters report after they store.
 */
#include "maplib/MapAreaBlocks.h"

CMapAreaBlocks::CMapAreaBlocks(std::function<void()> changed) : m_changed(std::move(changed)) {}

std::map<std::string, EMapArea>& CMapAreaBlocks::EditBlocks()
{
    m_changed();
    return m_blocks;
}

EMapArea& CMapAreaBlocks::EditBlock(const std::string& key)
{
    m_changed();
    // The change is reported even when the key is missing and at throws.
    return m_blocks.at(key);
}

void CMapAreaBlocks::SetTraffic(EMapTrpAreaBlock block)
{
    m_traffic = std::move(block);
    m_changed();
}

std::vector<QPoint>& CMapAreaBlocks::EditPoints()
{
    m_changed();
    return m_points;
}

void CMapAreaBlocks::SetSelectedCorners(const QPoint (&corners)[4])
{
    for (int i = 0; i < 4; ++i)
        m_selected[i] = corners[i];
    m_changed();
}

void CMapAreaBlocks::ClearSelectedCorners()
{
    for (QPoint& p : m_selected)
        p = QPoint();
    m_changed();
}
