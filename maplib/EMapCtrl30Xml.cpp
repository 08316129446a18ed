// The map documents of the control: the topology map, the background objects, the spin
// points, the QR codes, the point information and the cross points.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/DrawLine.h"
#include "maplib/DrawPoint.h"
#include "maplib/DrawWordObject.h"
#include "maplib/EmapImage.h"
#include "maplib/PreparedMap.h"
#include "maplib/xml/MapXml.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <unordered_map>

namespace {

// Shared by every control in the process, not kept per instance; the atomic post-increment gives
// distinct background-text ids even from several threads, and ids are not reused when texts are
// reloaded.
std::atomic<int> g_nTextCounter{0};

// A host hands an empty text for a map that has none of these (a grid map without
// crossings): only a text that does not read is worth a warning.
bool HasText(const char* text)
{
    // A null pointer and an empty string both count as no text, so the setters below log only when
    // real content fails to read.
    return text != nullptr && *text != '\0';
}

// Copies only the fields the point-information record carries: qrcode and nCoor are left out and
// travel through GetMapCorss instead. A field added to MapCrossPoint must be added here and in
// FromInfo, or a save and reload loses it.
MapXml::GridPointInfo ToInfo(const MapCrossPoint& m)
{
    MapXml::GridPointInfo e;
    e.x = m.x;
    e.y = m.y;
    e.fx = m.fx;
    e.fy = m.fy;
    e.bTP = m.bTP;
    e.bMerge = m.bMerge;
    e.bWorkLine = m.bWorkLine;
    e.fspeed = m.fspeed;
    e.roadType = m.roadType;
    e.selfType = m.selfType;
    e.podDir = m.podDir;
    e.rot = m.rot;
    e.alldirRot = m.alldirRot;
    return e;
}

// Fields GridPointInfo does not carry, such as qrcode and nCoor, keep what a default-built
// MapCrossPoint holds.
MapCrossPoint FromInfo(const MapXml::GridPointInfo& e)
{
    MapCrossPoint m;
    m.x = e.x;
    m.y = e.y;
    m.fx = e.fx;
    m.fy = e.fy;
    m.bTP = e.bTP;
    m.bMerge = e.bMerge;
    m.bWorkLine = e.bWorkLine;
    m.fspeed = e.fspeed;
    m.roadType = e.roadType;
    m.selfType = e.selfType;
    m.podDir = e.podDir;
    m.rot = e.rot;
    m.alldirRot = e.alldirRot;
    return m;
}

} // namespace

int CEMapCtrl30::NextTextId()
{
    return g_nTextCounter++;
}

void CEMapCtrl30::ClearDrawObjects()
{
    ClearContent();
}

int CEMapCtrl30::SetMapCfg(const char* text, int unitWidth, int unitHeight)
{
    MarkChanged();
    // Read and built whole before anything changes: a text that is refused leaves the map as
    // it was.
    MapXml::MapCfgDoc doc;
    std::string reason;
    // A refused text returns before ApplyMapCfg, so only MarkChanged has run and the current
    // topology, grid and view stay as they were.
    if (MapXml::ReadMapCfg(text, doc, &reason) != 0) {
        QLOG_WARN("Qarvel", "topology map not loaded: %s", reason.c_str());
        return -1;
    }
    EMapTopology built;
    // A build failure is not logged here and also leaves the current map untouched.
    if (BuildTopology(doc, built) != 0)
        return -1;
    return ApplyMapCfg(doc, built, unitWidth, unitHeight);
}

int CEMapCtrl30::ApplyMapCfg(const MapXml::MapCfgDoc& header, EMapTopology& built, int unitWidth, int unitHeight)
{
    MarkChanged();
    // The repaint timer stays stopped for the whole replacement and is started again only at the
    // end, with kRepaintMs.
    m_timer.stop();
    m_nMapType = 2;
    // Empty until LayoutTopology can set the drawn rectangle; if it cannot lay out, the rectangle
    // stays empty.
    m_view.SetMapRect(CMapRect());
    m_grid.SetCellSize(unitWidth, unitHeight);
    if (header.hasMapType)
        m_nPlatformType = header.mapType;
    if (header.hasQRCode)
        m_qrCodes.SetMain(header.qrCode);
    // The header's sizes win over the caller's: with unitWidth 40 and a header width of 50 the
    // cell width ends at 50, and without a header width it stays 40.
    m_grid.SetCellSize(header.hasWidth ? header.width : m_grid.CellWidth(),
                       header.hasHeight ? header.height : m_grid.CellHeight());
    if (m_view.Frame())
        m_view.Frame()->SetMapGrid(m_grid.World().width, m_grid.World().height, m_grid.CellAspect(), 5);
    // The former map's objects go off this thread; the built ones are taken over as they are.
    ClearDrawObjects();
    // m_objects takes the built objects by swap, with no copy; built is left holding the container
    // the control had before.
    m_objects.Swap(built.objects);
    // A topology with no objects keeps the previous world extent.
    if (!m_objects.All().empty())
        m_grid.SetWorld(built.world);
    // Its result is ignored: the map counts as applied and 0 is returned even when no picture or
    // view exists yet to lay it out.
    LayoutTopology();
    m_view.SetClientRect(CMapRect{0, 0, width(), height()});
    m_timer.start(kRepaintMs);
    return 0;
}

int CEMapCtrl30::LayoutTopology()
{
    MarkChanged();
    if (m_objects.All().empty())
        return -1;
    // The objects draw on this control's surface, in its modes; the points are placed in the
    // drawn map rectangle once the control has a picture and a view.
    const bool laidOut = m_backImage && m_view.Frame();
    CMapRect d;
    if (laidOut) {
        m_bMapLoaded = true;
        m_view.Frame()->SetMapGrid(m_grid.World().width, m_grid.World().height, m_grid.CellAspect(), 5);
        FitToWindow(false);
        d = m_view.Frame()->DrawRect();
        m_view.SetMapRect(d);
    }
    const CMapWorld& world = m_grid.World();
    // Pixels per world unit; when nothing is laid out d is empty and both are 0. With a world 100
    // wide and a drawn rect 800 wide, sx is 8, so a point at x 25 on a world starting at 0 lands
    // 200 pixels right of d.left.
    const float sx = world.width != 0 ? d.Width() / world.width : 0.0f;
    const float sy = world.height != 0 ? d.Height() / world.height : 0.0f;
    for (CDrawObject* object : m_objects.All()) {
        // Surface and modes reach every object, lines included, even when the placement below is
        // skipped.
        object->SetSurface(m_renderer.Draw(), m_renderer.Pictures());
        object->SetMapType(m_nPlatformType, m_nOperMode);
        if (!object->IsPoint())
            continue;
        auto* point = static_cast<CDrawPoint*>(object);
        point->SetShowDetails(m_bShowPosDetails);
        point->SetShowName(m_bShowPosName);
        const MapXml::TopoPoint& rec = point->Record();
        // Points with a negative record coordinate, and every point when no layout is possible,
        // keep their previous size, view and screen position.
        if (!laidOut || rec.x < 0 || rec.y < 0)
            continue;  // keeps its previous place
        // Size as a fraction of the world: a point 5 wide in a world 100 wide takes 0.05 of the
        // drawn width.
        point->SetSizeFractions(world.width != 0 ? rec.width / world.width : 0.0f,
                                world.height != 0 ? rec.height / world.height : 0.0f);
        point->SetViewRect(d);
        // Screen y counts up from d.bottom, so a larger map y is drawn higher.
        point->SetScreenPos(QPoint(MapXml::TruncToInt(d.left + (rec.x - world.left) * sx),
                                   MapXml::TruncToInt(d.bottom - (rec.y - world.bottom) * sy)));
    }
    return laidOut ? 0 : -1;
}

const char* CEMapCtrl30::GetMapCfg()
{
    // Object pointer to its position in the list, so each line can name its endpoints by index; an
    // endpoint not in the list is written as -1.
    std::unordered_map<const CDrawObject*, int> position;
    for (size_t i = 0; i < m_objects.All().size(); ++i)
        position[m_objects.All()[i]] = static_cast<int>(i);
    std::vector<MapXml::MapCfgObject> objects(m_objects.All().size());
    for (size_t i = 0; i < m_objects.All().size(); ++i) {
        MapXml::MapCfgObject& o = objects[i];
        if (m_objects.All()[i]->IsPoint()) {
            o.point = static_cast<CDrawPoint*>(m_objects.All()[i])->Record();
            continue;
        }
        o.isPoint = false;
        const auto* line = static_cast<const CDrawLine*>(m_objects.All()[i]);
        auto start = position.find(line->GetStart());
        auto end = position.find(line->GetEnd());
        o.start = start == position.end() ? -1 : start->second;
        o.end = end == position.end() ? -1 : end->second;
        o.attrs = line->Attrs();
    }
    MapXml::MapCfgHeader header;
    header.mapName = m_strMapName;
    header.mapType = m_nPlatformType;
    header.qrCode = m_qrCodes.Main();
    header.rows = m_grid.Rows();
    header.cols = m_grid.Cols();
    // The text lives in m_strOutputDoc, which the other getters overwrite too, so the returned
    // pointer holds only until the next getter call.
    m_strOutputDoc = MapXml::WriteMapCfg(header, objects);
    // The points keep the transfer-zone values the writer settled.
    for (size_t i = 0; i < m_objects.All().size(); ++i) {
        if (!objects[i].isPoint)
            continue;
        // objects mirrors m_objects index for index, so the same i addresses the point whose copy
        // the writer may have changed.
        MapXml::TopoPoint& rec = static_cast<CDrawPoint*>(m_objects.All()[i])->Record();
        rec.tranZoneType = objects[i].point.tranZoneType;
        rec.parkType = objects[i].point.parkType;
    }
    return m_strOutputDoc.c_str();
}

int CEMapCtrl30::SetMapRetCfg(const char* text)
{
    MarkChanged();
    std::vector<MapXml::BackArea> areas;
    std::vector<MapXml::BackText> texts;
    std::string reason;
    const MapXml::ReadResult read = MapXml::ReadMapRetCfg(text, areas, texts, &reason);
    // Only a malformed text keeps the current areas and texts; any other non-Ok result clears them
    // below and still returns -1.
    if (read == MapXml::ReadResult::Malformed) {
        QLOG_WARN("Qarvel", "background objects not loaded: %s", reason.c_str());
        return -1;
    }
    m_areas.Clear();
    m_texts.Clear();
    DropTextInPlacement();
    if (read != MapXml::ReadResult::Ok)
        return -1;
    for (const MapXml::BackArea& a : areas) {
        EMapArea area;
        area.r = a.r;
        area.g = a.g;
        area.b = a.b;
        area.a = a.a;
        for (const auto& p : a.points)
            area.points.emplace_back(p.first, p.second);
        m_areas.Edit().push_back(std::move(area));
    }
    for (const MapXml::BackText& t : texts) {
        // Each text takes a new id from the shared counter, so a reload never gives a new text an
        // id an old one had.
        auto word = std::make_unique<CDrawWordObject>();
        // The document holds ANSI text; it is widened for drawing and narrowed again by
        // GetMapRetCfg.
        word->SetFontName(Base::AnsiToUnicode(t.font));
        word->SetColor(t.r, t.g, t.b, t.a);
        word->SetFontSize(t.size);
        word->SetText(Base::AnsiToUnicode(t.text));
        word->SetCorners(t.startX, t.startY, t.endX, t.endY);
        const int id = NextTextId();
        word->SetIndex(id);
        m_texts.Set(id, std::move(word));
    }
    return 0;
}

const char* CEMapCtrl30::GetMapRetCfg()
{
    std::vector<MapXml::BackArea> areas;
    for (const EMapArea& area : m_areas.All()) {
        MapXml::BackArea a;
        a.r = area.r;
        a.g = area.g;
        a.b = area.b;
        a.a = area.a;
        for (const QPoint& p : area.points)
            a.points.emplace_back(p.x(), p.y());
        areas.push_back(std::move(a));
    }
    std::vector<MapXml::BackText> texts;
    // Texts are written in m_texts' own order, and an empty slot is skipped rather than written as
    // a blank text.
    for (const auto& entry : m_texts.All()) {
        const CDrawWordObject* word = entry.second.get();
        if (word == nullptr)
            continue;
        MapXml::BackText t;
        t.text = Base::UnicodeToAnsi(word->GetText());
        t.font = Base::UnicodeToAnsi(word->GetFontName());
        t.startX = word->GetStart().x();
        t.startY = word->GetStart().y();
        t.endX = word->GetEnd().x();
        t.endY = word->GetEnd().y();
        t.size = word->GetFontSize();
        word->GetColor(t.r, t.g, t.b, t.a);
        texts.push_back(std::move(t));
    }
    m_strOutputDoc = MapXml::WriteMapRetCfg(areas, texts);
    return m_strOutputDoc.c_str();
}

int CEMapCtrl30::SetMapSpinInfo(const char* text)
{
    MarkChanged();
    std::vector<MapXml::SpinPoint> points;
    bool complete = false;
    std::string reason;
    // A read that stops partway leaves complete false; the points read so far are still applied
    // below and -1 is returned afterwards.
    if (MapXml::ReadMapSpinInfo(text, points, complete, &reason) != MapXml::ReadResult::Ok) {
        if (HasText(text))
            QLOG_WARN("Qarvel", "spin points not set: %s", reason.c_str());
        return -1;
    }
    const long long cells = CellsInUse();
    for (const MapXml::SpinPoint& p : points) {
        const int code = MapXml::SpinCellCode(p);
        // Cells are numbered row by row: with 20 columns, point (3, 2) is cell 2*20+3 = 43; the
        // product is taken in 64 bits so a large y cannot overflow int.
        const long long index = static_cast<long long>(p.y) * m_grid.Cols() + p.x;
        // A code of -1000 and any index outside the cells in use leave the cell as it was.
        if (code != -1000 && index >= 0 && index < cells)
            m_grid.EditCell(static_cast<size_t>(index)).nValue = code;
    }
    if (!complete) {
        QLOG_WARN("Qarvel", "spin points stopped: %s", reason.c_str());
        return -1;
    }
    return 0;
}

int CEMapCtrl30::SetMapQRCodes(const char* text)
{
    std::string mainCode;
    std::vector<std::string> codes;
    std::string reason;
    // Unlike the other setters this does not call MarkChanged, and the codes are replaced only
    // when the whole text reads.
    if (MapXml::ReadMapQRCodes(text, mainCode, codes, &reason) != MapXml::ReadResult::Ok) {
        if (HasText(text))
            QLOG_WARN("Qarvel", "QR codes not set: %s", reason.c_str());
        return -1;
    }
    m_qrCodes.Set(std::move(mainCode), std::move(codes));
    return 0;
}

int CEMapCtrl30::SetMapPointInfo(const char* text)
{
    MarkChanged();
    std::vector<MapXml::GridPointInfo> entries;
    std::string reason;
    if (MapXml::ReadMapPointInfo(text, entries, &reason) != MapXml::ReadResult::Ok) {
        if (HasText(text))
            QLOG_WARN("Qarvel", "point information not set: %s", reason.c_str());
        return -1;
    }
    // Cleared only after a good read, so a refused text keeps the old table; a readable text with
    // no entries empties it and returns -1.
    m_crossPoints.EditPointInfo().clear();
    const long long cells = CellsInUse();
    for (const MapXml::GridPointInfo& e : entries) {
        const long long index = static_cast<long long>(e.y) * m_grid.Cols() + e.x;
        if (index >= 0 && index < cells)
            m_crossPoints.EditPointInfo()[static_cast<int>(index)] = FromInfo(e);
    }
    return entries.empty() ? -1 : 0;
}

const char* CEMapCtrl30::GetMapPointInfo()
{
    std::map<int, MapXml::GridPointInfo> table;
    for (const auto& entry : m_crossPoints.PointInfo())
        table[entry.first] = ToInfo(entry.second);
    m_strOutputDoc = MapXml::WriteMapPointInfo(table);
    return m_strOutputDoc.c_str();
}

int CEMapCtrl30::SetMapCorss(const char* text)
{
    MarkChanged();
    std::vector<MapXml::GridCrossInfo> entries;
    std::string reason;
    if (MapXml::ReadMapCorss(text, entries, &reason) != MapXml::ReadResult::Ok) {
        if (HasText(text))
            QLOG_WARN("Qarvel", "cross points not set: %s", reason.c_str());
        return -1;
    }
    m_crossPoints.EditCrosses().clear();
    const long long cells = CellsInUse();
    for (MapXml::GridCrossInfo& e : entries) {
        const long long index = static_cast<long long>(e.y) * m_grid.Cols() + e.x;
        // Only a cell whose value is 26 takes a crossing; others are dropped silently, and -1 is
        // returned only when the text held no entries at all.
        if (index < 0 || index >= cells || m_grid.Cell(static_cast<size_t>(index)).nValue != 26)
            continue;
        MapCrossPoint m;
        m.x = e.x;
        m.y = e.y;
        m.fx = e.fx;
        m.fy = e.fy;
        m.qrcode = std::move(e.qrcode);
        m.nCoor = std::move(e.nCoor);
        m_crossPoints.EditCrosses()[static_cast<int>(index)] = std::move(m);
    }
    return entries.empty() ? -1 : 0;
}

int CEMapCtrl30::SetPreparedCells(int columns, std::map<int, MapCrossPoint> crosses,
                                  std::map<int, MapCrossPoint> pointInfo)
{
    MarkChanged();
    const long long cells = CellsInUse();
    // Keyed for the host's columns; the entries move into the grid's own (no copy is made).
    const auto settle = [this, columns, cells](std::map<int, MapCrossPoint>& table, bool crossings) {
        std::map<int, MapCrossPoint> kept;
        while (!table.empty()) {
            auto entry = table.extract(table.begin());
            const MapCrossPoint& cell = entry.mapped();
            const long long index =
                columns == m_grid.Cols() ? entry.key() : static_cast<long long>(cell.y) * m_grid.Cols() + cell.x;
            // Same filter as the text setters: out-of-range cells are dropped, and crossings also
            // need a cell value of 26.
            if (index < 0 || index >= cells || (crossings && m_grid.Cell(static_cast<size_t>(index)).nValue != 26))
                continue;
            entry.key() = static_cast<int>(index);
            kept.insert(std::move(entry));
        }
        return kept;
    };
    m_crossPoints.EditCrosses() = settle(crosses, true);
    m_crossPoints.EditPointInfo() = settle(pointInfo, false);
    // Fails only when both tables end empty after filtering.
    return m_crossPoints.Crosses().empty() && m_crossPoints.PointInfo().empty() ? -1 : 0;
}

const char* CEMapCtrl30::GetMapCorss()
{
    std::map<int, MapXml::GridCrossInfo> table;
    // The map keeps cell-index order, so crossings are written by ascending cell index.
    for (const auto& entry : m_crossPoints.Crosses()) {
        MapXml::GridCrossInfo e;
        e.x = entry.second.x;
        e.y = entry.second.y;
        e.fx = entry.second.fx;
        e.fy = entry.second.fy;
        e.qrcode = entry.second.qrcode;
        e.nCoor = entry.second.nCoor;
        table[entry.first] = std::move(e);
    }
    m_strOutputDoc = MapXml::WriteMapCorss(table);
    return m_strOutputDoc.c_str();
}
