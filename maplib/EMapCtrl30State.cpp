// The control's state as the library's windows, the exports and tests reach it: every change
// goes through here and is noted for the next tick.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawObject.h"
#include "maplib/DrawWordObject.h"

void CEMapCtrl30::SetPlatformType(int platform)
{
    m_nPlatformType = platform;
    MarkChanged();
}

void CEMapCtrl30::SetTopologyWorld(float left, float bottom, float width, float height)
{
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
    m_mapTextObjects[id] = std::move(text);
    MarkChanged();
}

std::vector<EMapArea>& CEMapCtrl30::EditBackAreas()
{
    MarkChanged();
    return m_vecBackAreas;
}

EMapArea& CEMapCtrl30::EditAreaBlock(const std::string& key)
{
    MarkChanged();
    return m_mapAreaBlocks.at(key);
}

std::map<int, MapCrossPoint>& CEMapCtrl30::EditCrosses()
{
    MarkChanged();
    return m_mapCross;
}

std::map<int, MapCrossPoint>& CEMapCtrl30::EditPointInfo()
{
    MarkChanged();
    return m_mapPointInfo;
}

std::map<int, std::map<int, std::wstring>>& CEMapCtrl30::EditCellContent()
{
    MarkChanged();
    return m_mapCellContent;
}

void CEMapCtrl30::SetMainQRCode(const std::string& code)
{
    m_strMainQRCode = code;
    MarkChanged();
}

void CEMapCtrl30::SetSelectedHosts(std::vector<int> hosts)
{
    m_vecSelRobots = std::move(hosts);
    MarkChanged();
}

int CEMapCtrl30::SetTextInfo(const std::string& text)
{
    m_textTool.SetText(text);
    return 0;
}

void CEMapCtrl30::SetRubberBand(const QPoint& from, const QPoint& to)
{
    m_pointer.ResetDrag(from);
    m_pointer.DragTo(to);
    m_pointer.SetRubberBand(true);
}

void CEMapCtrl30::ShowTracker(const CMapRect& r)
{
    m_textTool.ShowTracker(r);
}
