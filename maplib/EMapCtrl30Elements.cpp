// Element, area and background operations of the map control.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawImage.h"
#include "maplib/EMapElement.h"
#include "maplib/EmapImage.h"
#include "maplib/MapUtil.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <QDebug>
#include <QImage>
#include <cmath>

// Adds an element under the key derived from elementId. A key that is already present returns true
// and changes nothing, and a failed Init returns false without adding anything. The set takes
// ownership, and the returned pointer stays valid while the element remains in it.
bool CEMapCtrl30::AddMapEle(int hostId, const std::wstring& text1, const std::wstring& text2,
                            const std::wstring& picture, int elementId, float x, float y, float heading, int extra,
                            float scaleX, float scaleY)
{
    Q_UNUSED(extra);
    const int key = CMapElementSet::KeyOf(elementId);
    if (m_elements.Contains(key))
        return true;
    auto made = std::make_unique<CEMapElement>();
    made->SetImageCache(m_renderer.Pictures());
    if (!made->Init(text1, text2, picture, m_renderer.Draw(), key))
        return false;
    CEMapElement* element = m_elements.Add(key, std::move(made));
    element->SetMapRect(m_view.MapRect());
    // The rectangle recorded for element placement is cleared once it no longer matches the
    // current map rectangle.
    if (m_view.MapRect() != m_rcElementsPlaced)
        m_rcElementsPlaced = CMapRect();
    element->SetHostId(hostId);
    element->SetPlatformType(m_nPlatformType);
    // Sizes are fractions of the map. On a cell map an element covers 0.9 of a cell; for example,
    // 10 columns by 20 rows with aspect 1 give 0.09 by 0.045, and aspect 2 gives 0.045 by 0.045.
    // Platform type 5 uses fixed world sizes divided by the world extent, and other maps use the
    // larger of scaleX and scaleY.
    const float w = m_grid.World().width, h = m_grid.World().height, a = m_grid.CellAspect();
    if (m_nPlatformType == 5) {
        element->SetFootprint(5.4f / w / 2, 2.2f / h / 2);
        element->SetSize(4.5f / w, 4.5f / h);
    } else if (m_nMapType == 1) {
        if (a > 1)
            element->SetSize(0.9f / m_grid.Cols() / a, 0.9f / m_grid.Rows());
        else
            element->SetSize(0.9f / m_grid.Cols(), 0.9f / m_grid.Rows() * a);
    } else {
        const float s = qMax(scaleX, scaleY);
        if (a > 1)
            element->SetSize(s / w / a, s / h);
        else
            element->SetSize(s / w, s / h * a);
    }
    element->SetShowDetails(m_bShowEleDetails);
    // The first placement goes through MoveMapEle with the derived key.
    MoveMapEle(key, x, y, heading);
    return true;
}

// Returns 0 without doing anything in map modes 2 and 3, with no frame, with an empty draw
// rectangle or for an unknown element. Otherwise it places the element and returns 1. The change
// mark is set only if the radius, screen point, map rectangle or the element's own move changed
// something.
int CEMapCtrl30::MoveMapEle(int elementId, float x, float y, float heading)
{
    if (m_nMapMode == 2 || m_nMapMode == 3 || !m_view.Frame() || m_view.Frame()->DrawRect().IsEmpty())
        return 0;
    CEMapElement* element = m_elements.Find(elementId);
    if (element == nullptr)
        return 0;
    const int width = m_view.MapRect().Width(), height = m_view.MapRect().Height();
    QPoint p;
    int r = 0;
    if (m_nMapType == 2) {
        // World coordinates map linearly onto the map rectangle, with y flipped. For example, a
        // map left of 0 and width 1000 with a world left of 0 and width 50 put x 10 at screen x
        // 200.
        p.setX(static_cast<int>(m_view.MapRect().left + (x - m_grid.World().left) * width / m_grid.World().width));
        p.setY(static_cast<int>(m_view.MapRect().bottom - (y - m_grid.World().bottom) * height / m_grid.World().height));
        const QPointF size = element->GetSize();
        r = static_cast<int>(qMin(width * size.x() / 2, height * size.y() / 2));
    } else {
        // Cell coordinates go to the cell centre, with row 0 at the bottom. For example, height
        // 400 with 4 rows puts y 0 at top + 300 + 50. The half-cell terms use integer division.
        p.setX(static_cast<int>(m_view.MapRect().left + width * x / m_grid.Cols() + width / m_grid.Cols() / 2));
        p.setY(static_cast<int>(m_view.MapRect().top + height * (m_grid.Rows() - 1 - y) / m_grid.Rows() + height / m_grid.Rows() / 2));
        r = qMin(width / m_grid.Cols(), height / m_grid.Rows()) / 2;
    }
    bool changed = element->GetRadius() != r;
    element->SetRadius(r);
    const QPointF last = element->GetWorldPos();
    // The screen point is recomputed only when the world position moved by more than 0.01, or when
    // the element's map rectangle is empty or out of date. A smaller move keeps the previous
    // point.
    if (std::fabs(x - last.x()) > 0.01 || std::fabs(y - last.y()) > 0.01 || element->GetMapRect().IsEmpty()
        || element->GetMapRect() != m_view.MapRect()) {
        changed = changed || element->GetMapRect() != m_view.MapRect() || element->GetScreenPoint() != p;
        element->SetMapRect(m_view.MapRect());
        element->SetScreenPoint(p);
        if (m_view.MapRect() != m_rcElementsPlaced)
            m_rcElementsPlaced = CMapRect();
    }
    // The view angle is added to the heading, so the icon turns along with a rotated map.
    if (element->MoveTo(x, y, heading + m_view.Angle(), m_view.ClientRect()))
        changed = true;
    if (changed)
        MarkChanged();
    return 1;
}

// Returns false when there is no frame or drawable area, when the element is unknown, or when its
// Change call reports failure. The change mark is set only on success.
bool CEMapCtrl30::ChangeMapEle(int elementId, const std::wstring& text1, const std::wstring& picture)
{
    if (!m_view.Frame() || m_view.Frame()->DrawRect().IsEmpty())
        return false;
    CEMapElement* element = m_elements.Find(elementId);
    if (element == nullptr || !element->Change(text1, picture))
        return false;
    MarkChanged();
    return true;
}

// Returns true for any known element, even when ChangeByStatus reports no change. Unlike
// ChangeMapEle, it does not check for a frame.
bool CEMapCtrl30::ChangeMapEleByStatus(int elementId, const std::wstring& picture, float heading, int value1,
                                       int value2)
{
    CEMapElement* element = m_elements.Find(elementId);
    if (element == nullptr)
        return false;
    if (element->ChangeByStatus(picture, heading + m_view.Angle(), value1, value2))
        MarkChanged();
    return true;
}

int CEMapCtrl30::DelMapEle(int elementId)
{
    if (!m_view.Frame() || m_view.Frame()->DrawRect().IsEmpty())
        return 0;
    CEMapElement* element = m_elements.Find(elementId);
    if (element == nullptr)
        return 0;
    // The set's selection is cleared before Remove, so it never refers to an element that has been
    // destroyed.
    if (element->IsSelected())
        m_elements.Select(nullptr);
    m_elements.Remove(elementId);
    return 0;
}

// Clears every selection and then selects only the element found. An unknown id leaves nothing
// selected. Each successful call flips the element's alternate state, and with centre set the view
// centres on the top-left corner of the element's screen rectangle.
int CEMapCtrl30::SelectMapEle(int elementId, int unused, bool centre)
{
    MarkChanged();
    Q_UNUSED(unused);
    for (CEMapElement* element : m_elements.InOrder())
        element->SetSelected(false);
    CEMapElement* selected = m_elements.Find(elementId);
    m_elements.Select(selected);
    if (selected == nullptr)
        return 0;
    selected->SetSelected(true);
    selected->ToggleAlternate();
    if (centre) {
        const CMapRect r = selected->GetScreenRect();
        CenterOn(r.left, r.top);
    }
    return 0;
}

// Takes ownership of ids and frees it with delete[], so the caller must allocate it with new[] and
// must not use it afterwards; null is accepted. With flag set, the view centres on each found
// element in turn, so the last one decides where it ends up. Without it, each id toggles its
// highlight, so an id given twice ends up unhighlighted.
int CEMapCtrl30::SelectMapEleEx(int* ids, int count, int unused, bool flag)
{
    MarkChanged();
    Q_UNUSED(unused);
    for (CEMapElement* element : m_elements.InOrder()) {
        element->SetSelected(false);
        element->SetHighlighted(false);
    }
    for (int i = 0; ids != nullptr && i < count; ++i) {
        CEMapElement* element = m_elements.Find(ids[i]);
        if (element == nullptr)
            continue;
        if (flag) {
            element->SetHighlighted(false);
            const CMapRect r = element->GetScreenRect();
            CenterOn(r.left, r.top);
        } else {
            element->SetHighlighted(!element->IsHighlighted());
        }
    }
    delete[] ids;
    return 0;
}

// Returns the host id of the first selected element in set order, or -1 when none is selected.
int CEMapCtrl30::GetSelectMapEle() const
{
    for (CEMapElement* element : m_elements.InOrder()) {
        if (element->IsSelected())
            return element->GetHostId();
    }
    return -1;
}

// Sets every element's selected and highlighted state to flag, so passing true selects all of
// them.
int CEMapCtrl30::UnSelectMapEle(bool flag)
{
    MarkChanged();
    for (CEMapElement* element : m_elements.InOrder()) {
        element->SetSelected(flag);
        element->SetHighlighted(flag);
    }
    return 0;
}

// Turns off the track display of every other element first, so at most the target shows its track
// afterwards. It returns -1 for an unknown element, and otherwise 1 or 0 as reported by SetTrack.
int CEMapCtrl30::SetMapEleTrack(int elementId, const int* xs, const int* ys, int count, bool show)
{
    CEMapElement* element = m_elements.Find(elementId);
    bool changed = false;
    for (CEMapElement* other : m_elements.InOrder()) {
        if (other != element && other->GetShowTrack()) {
            other->SetShowTrack(false);
            changed = true;
        }
    }
    int result = -1;
    if (element != nullptr) {
        bool trackChanged = false;
        result = element->SetTrack(xs, ys, count, show, &trackChanged) ? 1 : 0;
        changed = changed || trackChanged;
    }
    if (changed)
        MarkChanged();
    return result;
}

int CEMapCtrl30::SetEleDetails(int elementId, const std::string& t1, const std::string& t2, const std::string& t3,
                               const std::string& t4)
{
    CEMapElement* element = m_elements.Find(elementId);
    if (element != nullptr && element->SetDetails(t1, t2, t3, t4))
        MarkChanged();
    return 0;
}

// For example, count 3 with line keys {0, 1, 3, 5} keeps keys 1 and 3 and stores them as 0 and 2.
// No more than kMaxBoxLines lines are passed on. The map is filled in ascending key order, so
// every insertion hint is the end.
int CEMapCtrl30::SetBoxDetails(int elementId, int count, const std::map<int, std::string>& lines)
{
    CEMapElement* element = m_elements.Find(elementId);
    if (element == nullptr)
        return 0;
    // The lines given, not the count declared: keys 1..count that exist, as many as the box
    // shows.
    std::map<int, std::wstring> wide;
    for (auto line = lines.lower_bound(1);
         line != lines.end() && line->first <= count && wide.size() < static_cast<std::size_t>(CEMapElement::kMaxBoxLines);
         ++line)
        wide.emplace_hint(wide.end(), line->first - 1, Base::AnsiToUnicode(line->second));
    if (element->SetBoxDetails(std::move(wide)))
        MarkChanged();
    return 0;
}

// Stores the flag so that elements added later pick it up in AddMapEle, and applies it to every
// existing element.
void CEMapCtrl30::ShowEleDetails(bool on)
{
    MarkChanged();
    m_bShowEleDetails = on;
    for (CEMapElement* element : m_elements.InOrder())
        element->SetShowDetails(on);
}

// Rebuilds the whole set of area blocks: names missing from the input are dropped, and a name that
// already existed keeps its selection state. A definition with exactly two points becomes the four
// corners of the rectangle they span; for example, (0,0) and (10,5) give (0,0), (10,0), (10,5),
// (0,5). Any other count copies that many points, and a negative count copies none.
int CEMapCtrl30::SetMapAreaBlock(std::map<std::string, EMapAreaBlockDef> areas)
{
    const std::map<std::string, EMapArea>& held = m_blocks.Blocks();
    std::map<std::string, EMapArea> blocks;
    for (const auto& entry : areas) {
        EMapArea area;
        area.strName = entry.first;
        const EMapAreaBlockDef& def = entry.second;
        if (def.nCount == 2 && def.pPoints != nullptr) {
            const QPoint p0 = def.pPoints[0], p1 = def.pPoints[1];
            area.points = {QPoint(p0.x(), p0.y()), QPoint(p1.x(), p0.y()), QPoint(p1.x(), p1.y()),
                           QPoint(p0.x(), p1.y())};
        } else if (def.pPoints != nullptr) {
            area.points.assign(def.pPoints, def.pPoints + qMax(0, def.nCount));
        }
        auto existing = held.find(entry.first);
        if (existing != held.end())
            area.bSelected = existing->second.bSelected;
        blocks[entry.first] = std::move(area);
    }
    // The stored blocks are replaced only when the new set differs from the current one.
    if (blocks != held)
        m_blocks.EditBlocks() = std::move(blocks);
    return 0;
}

// The traffic record is replaced only when it differs from the one held.
int CEMapCtrl30::SetTrpAreaBlock(EMapTrpAreaBlock record)
{
    if (record != m_blocks.Traffic())
        m_blocks.SetTraffic(std::move(record));
    return 0;
}

bool CEMapCtrl30::LoadBackground(int mapId, const std::wstring& mapName, const std::wstring& path)
{
    MarkChanged();
    Q_UNUSED(mapId);
    m_nClickedCell = -1;
    const int pixelsPerCell = m_view.Frame()->GetPixelsPerCell();
    const QString file = QString::fromStdWString(path);
    QImage picture(file);
    if (picture.isNull())
        picture.load(file);
    if (picture.isNull()) {
        qDebug() << "地图背景丢失";
        picture = QImage(100, 100, QImage::Format_Grayscale8);
        picture.fill(Qt::white);
        if (picture.isNull())
            return false;
    }
    // The resampled copy is written under the map's name; a name that would leave
    // the folder is refused and the given picture is used as it is.
    const QString name = QString::fromStdWString(mapName);
    const QString copy = name + QStringLiteral(".jpg");
    const bool safeName = !name.isEmpty() && !name.contains('/') && !name.contains('\\') && !name.contains("..");
    bool loaded = false;
    QString error, warning;
    if (!safeName) {
        QLOG_WARN("Qarvel", "map name refused as a file name: %s", copy.toLocal8Bit().constData());
    } else if (!SaveImageFile(picture, copy, &error, &warning)) {
        // The map still loads from the given picture, unresampled.
        QLOG_WARN("Qarvel", "background copy not saved: %s", Base::QStringToLocal(error).c_str());
    } else {
        if (!warning.isEmpty())
            QLOG_WARN("Qarvel", "background copy saved, but may not survive a power cut: %s",
                      Base::QStringToLocal(warning).c_str());
        // The copy is resampled to whole cells. For example, 20 columns by 30 rows at 8 pixels per
        // cell give 160 by 240.
        if (ResizeImageFile(copy.toLocal8Bit().toStdString(), m_grid.Cols() * pixelsPerCell, m_grid.Rows() * pixelsPerCell))
            loaded = m_view.Frame()->LoadPicture(copy.toLocal8Bit().toStdString());
    }
    // Any failure along the copy path (refused name, failed save, failed resize or failed load)
    // leaves the frame showing the original picture.
    if (!loaded)
        m_view.Frame()->SetPicture(picture);
    // Keeps its own copy of whatever picture the frame ended up with.
    m_backImage = std::make_unique<QImage>(m_view.Frame()->Picture());
    m_bMapLoaded = true;
    // A map comes in whole, as large as the window holds it, and stays so while the window
    // changes size, until it is zoomed or the host restores a view of its own.
    FitToWindow(true);
    m_strMapName = Base::UnicodeToAnsi(mapName);
    return true;
}
