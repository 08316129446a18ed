#pragma once
// The map's crossings and the points the host described (both by cell), and the record of the
// crossing last picked that the map dialog reads. A change to what is drawn is reported to the
// owner.

#include "maplib/EMapRecords.h"
#include "maplib/ZandorExport.h"

#include <functional>
#include <map>
#include <string>

class ZANDOR_EXPORT CMapCrossPoints
{
public:
    explicit CMapCrossPoints(std::function<void()> changed);

    const std::map<int, MapCrossPoint>& Crosses() const { return m_crosses; }
    std::map<int, MapCrossPoint>& EditCrosses();
    const std::map<int, MapCrossPoint>& PointInfo() const { return m_pointInfo; }
    std::map<int, MapCrossPoint>& EditPointInfo();
    void Clear();

    // Stays where it is for the control's life: the dialog is handed its address.
    const EMapCrossInfo& Picked() const { return m_picked; }
    void SetPicked(int id, const std::string& name);

private:
    std::map<int, MapCrossPoint> m_crosses;
    std::map<int, MapCrossPoint> m_pointInfo;
    EMapCrossInfo m_picked{};
    std::function<void()> m_changed;
};
