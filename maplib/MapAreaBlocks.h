#pragma once
// What the host blocks on the map: its area blocks by key, the traffic block around the
// selected robot, the blocked points, and the corners of the area last selected with the rubber
// band. Every change is reported to the owner.

#include "maplib/EMapRecords.h"
#include "maplib/ZandorExport.h"

#include <QPoint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ZANDOR_EXPORT CMapAreaBlocks
{
public:
    explicit CMapAreaBlocks(std::function<void()> changed);

    const std::map<std::string, EMapArea>& Blocks() const { return m_blocks; }
    std::map<std::string, EMapArea>& EditBlocks();
    // Throws std::out_of_range for a key not held.
    EMapArea& EditBlock(const std::string& key);

    const EMapTrpAreaBlock& Traffic() const { return m_traffic; }
    void SetTraffic(EMapTrpAreaBlock block);

    // Map millimetres.
    const std::vector<QPoint>& Points() const { return m_points; }
    std::vector<QPoint>& EditPoints();

    // Map millimetres; all four at the origin when nothing is selected.
    const QPoint (&SelectedCorners() const)[4] { return m_selected; }
    void SetSelectedCorners(const QPoint (&corners)[4]);
    void ClearSelectedCorners();

private:
    std::map<std::string, EMapArea> m_blocks;
    EMapTrpAreaBlock m_traffic;
    std::vector<QPoint> m_points;
    QPoint m_selected[4];
    std::function<void()> m_changed;
};
