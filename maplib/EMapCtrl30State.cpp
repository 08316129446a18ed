// The control's state as the library's windows, the exports and tests reach it: every change
// goes through here and is noted for the next tick.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawObject.h"
#include "maplib/DrawWordObject.h"

// Setters and accessors that hand the caller's data to the control's parts: view settings, drawing
// objects, texts, areas, cross points, cell contents, the main QR code, selected hosts, the text
// tool and the rubber band. Only the platform, clicked-cell and added-object setters call
// MarkChanged. The Edit accessors return references, so callers change those containers in place
// without a change being marked.
void CEMapCtrl30::SetPlatformType(int platform)
{
    m_nPlatformType = platform;
    MarkChanged();
}

void CEMapCtrl30::SetTopologyWorld(float left, float bottom, float width, float height)
{
    // Setting a topology world switches the control to map type 2. It stores right as left + width
    // and top as bottom + height, so left 10 with width 100 gives right 110.
    m_nMapType = 2;
    m_grid.SetWorld(CMapWorld{left, bottom, left + width, bottom + height, width, height});
}

void CEMapCtrl30::SetClickedCell(int index)
{
    m_nClickedCell = index;
    MarkChanged();
}

void CEMapCtrl30::AddObject(std::unique_ptr<CDrawObject> object)
{
    m_objects.Add(std::move(object));
    MarkChanged();
}

void CEMapCtrl30::AddTextObject(int id, std::unique_ptr<CDrawWordObject> text)
{
    // Texts are keyed by id, which is how SetBackObjectAttr later finds them with an attribute of
    // kind 0.
    m_texts.Set(id, std::move(text));
}

std::vector<EMapArea>& CEMapCtrl30::EditBackAreas()
{
    return m_areas.Edit();
}

EMapArea& CEMapCtrl30::EditAreaBlock(const std::string& key)
{
    return m_blocks.EditBlock(key);
}

std::map<int, MapCrossPoint>& CEMapCtrl30::EditCrosses()
{
    return m_crossPoints.EditCrosses();
}

std::map<int, MapCrossPoint>& CEMapCtrl30::EditPointInfo()
{
    return m_crossPoints.EditPointInfo();
}

std::map<int, std::map<int, std::wstring>>& CEMapCtrl30::EditCellContent()
{
    return m_cellContent.EditTexts();
}

void CEMapCtrl30::SetMainQRCode(const std::string& code)
{
    m_qrCodes.SetMain(code);
}

void CEMapCtrl30::SetSelectedHosts(std::vector<int> hosts)
{
    m_selection.SetHosts(std::move(hosts));
}

int CEMapCtrl30::SetTextInfo(const std::string& text)
{
    m_textTool.SetText(text);
    return 0;
}

void CEMapCtrl30::SetRubberBand(const QPoint& from, const QPoint& to)
{
    // The drag is reset at the start point and then moved to the end, so the band spans from one
    // to the other.
    m_pointer.ResetDrag(from);
    m_pointer.DragTo(to);
    m_pointer.SetRubberBand(true);
}

void CEMapCtrl30::ShowTracker(const CMapRect& r)
{
    m_textTool.ShowTracker(r);
}
