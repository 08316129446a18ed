#pragma once
// The map's background areas: those the map came with and those the operator drew since the
// mode last changed (the last ones, which undo takes back, the last first), and the area being
// drawn. Every change is reported to the owner.

#include "maplib/EMapRecords.h"
#include "maplib/ZandorExport.h"

#include <QPoint>
#include <functional>
#include <vector>

class ZANDOR_EXPORT CMapAreas
{
public:
    explicit CMapAreas(std::function<void()> changed);

    // In drawing order.
    const std::vector<EMapArea>& All() const { return m_areas; }
    std::vector<EMapArea>& Edit();
    void Clear();
    // An area the operator finished drawing.
    void AddDrawn(const EMapArea& area);
    // Takes back the last area drawn; false when there is none.
    bool UndoDrawn();
    // What was drawn stays, no longer to be taken back.
    void ForgetDrawn() { m_drawn = 0; }
    // Removes the first selected area (a drawn one is no longer undone); false when none is
    // selected.
    bool RemoveSelected();

    // The points of the area being drawn, in map millimetres.
    const EMapArea& Drawing() const { return m_drawing; }
    std::vector<QPoint>& EditDrawing();
    void ClearDrawing();

private:
    std::vector<EMapArea> m_areas;
    size_t m_drawn = 0;  // how many of the last areas were drawn
    EMapArea m_drawing;
    std::function<void()> m_changed;
};
