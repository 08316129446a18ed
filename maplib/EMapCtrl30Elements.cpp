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

bool CEMapCtrl30::AddMapEle(int hostId, const std::wstring& text1, const std::wstring& text2,
                            const std::wstring& picture, int elementId, float x, float y, float heading, int extra,
                            float scaleX, float scaleY)
{
    MarkChanged();
    Q_UNUSED(extra);
    const int key = elementId & 0xFFFF;
    if (m_mapElements.count(key) != 0)
        return true;
    auto* element = new CEMapElement();
    element->SetImageCache(m_pImageCache.get());
    if (!m_pDraw || !element->Init(text1, text2, picture, m_pDraw.get(), key)) {
        delete element;
        return false;
    }
    m_mapElements[key] = element;
    if (static_cast<size_t>(key) >= m_elementsById.size())
        m_elementsById.resize(static_cast<size_t>(key) + 1, nullptr);
    m_elementsById[static_cast<size_t>(key)] = element;
    m_bElementListStale = true;
    element->SetMapRect(m_rcMap);
    if (m_rcMap != m_rcElementsPlaced)
        m_rcElementsPlaced = CMapRect();
    element->SetHostId(hostId);
    element->SetPlatformType(m_nPlatformType);
    const float w = m_fWorldWidth, h = m_fWorldHeight, a = m_fCellAspect;
    if (m_nPlatformType == 5) {
        element->SetFootprint(5.4f / w / 2, 2.2f / h / 2);
        element->SetSize(4.5f / w, 4.5f / h);
    } else if (m_nMapType == 1) {
        if (a > 1)
            element->SetSize(0.9f / m_nCols / a, 0.9f / m_nRows);
        else
            element->SetSize(0.9f / m_nCols, 0.9f / m_nRows * a);
    } else {
        const float s = qMax(scaleX, scaleY);
        if (a > 1)
            element->SetSize(s / w / a, s / h);
        else
            element->SetSize(s / w, s / h * a);
    }
    element->SetShowDetails(m_bShowEleDetails);
    MoveMapEle(key, x, y, heading);
    return true;
}

int CEMapCtrl30::MoveMapEle(int elementId, float x, float y, float heading)
{
    MarkChanged();
    if (m_nMapMode == 2 || m_nMapMode == 3 || !m_pEmapImage || m_pEmapImage->DrawRect().IsEmpty())
        return 0;
    CEMapElement* element = FindElement(elementId);
    if (element == nullptr)
        return 0;
    const int width = m_rcMap.Width(), height = m_rcMap.Height();
    QPoint p;
    int r = 0;
    if (m_nMapType == 2) {
        p.setX(static_cast<int>(m_rcMap.left + (x - m_fWorldLeft) * width / m_fWorldWidth));
        p.setY(static_cast<int>(m_rcMap.bottom - (y - m_fWorldBottom) * height / m_fWorldHeight));
        const QPointF size = element->GetSize();
        r = static_cast<int>(qMin(width * size.x() / 2, height * size.y() / 2));
    } else {
        p.setX(static_cast<int>(m_rcMap.left + width * x / m_nCols + width / m_nCols / 2));
        p.setY(static_cast<int>(m_rcMap.top + height * (m_nRows - 1 - y) / m_nRows + height / m_nRows / 2));
        r = qMin(width / m_nCols, height / m_nRows) / 2;
    }
    element->SetRadius(r);
    const QPointF last = element->GetWorldPos();
    if (std::fabs(x - last.x()) > 0.01 || std::fabs(y - last.y()) > 0.01 || element->GetMapRect().IsEmpty()
        || element->GetMapRect() != m_rcMap) {
        element->SetMapRect(m_rcMap);
        element->SetScreenPoint(p);
        if (m_rcMap != m_rcElementsPlaced)
            m_rcElementsPlaced = CMapRect();
    }
    element->MoveTo(x, y, heading + m_nAngle, m_rcClient);
    return 1;
}

bool CEMapCtrl30::ChangeMapEle(int elementId, const std::wstring& text1, const std::wstring& picture)
{
    MarkChanged();
    if (!m_pEmapImage || m_pEmapImage->DrawRect().IsEmpty())
        return false;
    CEMapElement* element = FindElement(elementId);
    return element != nullptr && element->Change(text1, picture);
}

bool CEMapCtrl30::ChangeMapEleByStatus(int elementId, const std::wstring& picture, float heading, int value1,
                                       int value2)
{
    MarkChanged();
    CEMapElement* element = FindElement(elementId);
    if (element == nullptr)
        return false;
    return element->ChangeByStatus(picture, heading + m_nAngle, value1, value2);
}

int CEMapCtrl30::DelMapEle(int elementId)
{
    MarkChanged();
    if (!m_pEmapImage || m_pEmapImage->DrawRect().IsEmpty())
        return 0;
    auto found = m_mapElements.find(elementId & 0xFFFF);
    if (found == m_mapElements.end())
        return 0;
    CEMapElement* element = found->second;
    if (element->IsSelected() || m_pSelElement == element)
        m_pSelElement = nullptr;
    element->MarkRemoved();
    delete element;
    m_elementsById[static_cast<size_t>(found->first)] = nullptr;
    m_mapElements.erase(found);
    m_bElementListStale = true;
    return 0;
}

int CEMapCtrl30::SelectMapEle(int elementId, int unused, bool centre)
{
    MarkChanged();
    Q_UNUSED(unused);
    for (auto& entry : m_mapElements)
        entry.second->SetSelected(false);
    auto found = m_mapElements.find(elementId & 0xFFFF);
    if (found == m_mapElements.end()) {
        m_pSelElement = nullptr;
        return 0;
    }
    m_pSelElement = found->second;
    m_pSelElement->SetSelected(true);
    m_pSelElement->ToggleAlternate();
    if (centre) {
        const CMapRect r = m_pSelElement->GetScreenRect();
        CenterOn(r.left, r.top);
    }
    return 0;
}

int CEMapCtrl30::SelectMapEleEx(int* ids, int count, int unused, bool flag)
{
    MarkChanged();
    Q_UNUSED(unused);
    for (auto& entry : m_mapElements) {
        entry.second->SetSelected(false);
        entry.second->SetHighlighted(false);
    }
    for (int i = 0; ids != nullptr && i < count; ++i) {
        CEMapElement* element = FindElement(ids[i]);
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

int CEMapCtrl30::GetSelectMapEle() const
{
    for (const auto& entry : m_mapElements) {
        if (entry.second->IsSelected())
            return entry.second->GetHostId();
    }
    return -1;
}

int CEMapCtrl30::UnSelectMapEle(bool flag)
{
    MarkChanged();
    for (auto& entry : m_mapElements) {
        entry.second->SetSelected(flag);
        entry.second->SetHighlighted(flag);
    }
    return 0;
}

int CEMapCtrl30::SetMapEleTrack(int elementId, const int* xs, const int* ys, int count, bool show)
{
    MarkChanged();
    for (auto& entry : m_mapElements)
        entry.second->SetShowTrack(false);
    CEMapElement* element = FindElement(elementId);
    if (element == nullptr)
        return -1;
    return element->SetTrack(xs, ys, count, show) ? 1 : 0;
}

int CEMapCtrl30::SetEleDetails(int elementId, const std::string& t1, const std::string& t2, const std::string& t3,
                               const std::string& t4)
{
    MarkChanged();
    if (CEMapElement* element = FindElement(elementId))
        element->SetDetails(Base::AnsiToUnicode(t1), Base::AnsiToUnicode(t2), Base::AnsiToUnicode(t3),
                            Base::AnsiToUnicode(t4));
    return 0;
}

int CEMapCtrl30::SetBoxDetails(int elementId, int count, const std::map<int, std::string>& lines)
{
    MarkChanged();
    CEMapElement* element = FindElement(elementId);
    if (element == nullptr)
        return 0;
    std::map<int, std::wstring> wide;
    for (int i = 0; i < count; ++i) {
        auto line = lines.find(i + 1);
        if (line != lines.end())
            wide[i] = Base::AnsiToUnicode(line->second);
    }
    element->SetBoxDetails(wide);
    return 0;
}

void CEMapCtrl30::ShowEleDetails(bool on)
{
    MarkChanged();
    m_bShowEleDetails = on;
    for (auto& entry : m_mapElements)
        entry.second->SetShowDetails(on);
}

int CEMapCtrl30::SetMapAreaBlock(std::map<std::string, EMapAreaBlockDef> areas)
{
    MarkChanged();
    for (auto it = m_mapAreaBlocks.begin(); it != m_mapAreaBlocks.end();) {
        if (areas.count(it->first) == 0)
            it = m_mapAreaBlocks.erase(it);
        else
            ++it;
    }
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
        auto existing = m_mapAreaBlocks.find(entry.first);
        if (existing != m_mapAreaBlocks.end())
            area.bSelected = existing->second.bSelected;
        m_mapAreaBlocks[entry.first] = area;
    }
    return 0;
}

int CEMapCtrl30::SetTrpAreaBlock(EMapTrpAreaBlock record)
{
    MarkChanged();
    m_trpAreaBlock = std::move(record);
    return 0;
}

bool CEMapCtrl30::LoadBackground(int mapId, const std::wstring& mapName, const std::wstring& path)
{
    MarkChanged();
    Q_UNUSED(mapId);
    if (!m_pEmapImage)
        m_pEmapImage = std::make_unique<CEmapImage>();
    m_nClickedCell = -1;
    const int pixelsPerCell = m_pEmapImage->GetPixelsPerCell();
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
    if (!safeName) {
        QLOG_WARN("Qarvel", "map name refused as a file name: %s", copy.toLocal8Bit().constData());
    } else if (!SaveImageFile(picture, copy)) {
        // The map still loads from the given picture, unresampled.
        QLOG_WARN("Qarvel", "background copy not saved: %s", copy.toLocal8Bit().constData());
    } else if (ResizeImageFile(copy.toLocal8Bit().toStdString(), m_nCols * pixelsPerCell, m_nRows * pixelsPerCell)) {
        loaded = m_pEmapImage->LoadPicture(copy.toLocal8Bit().toStdString());
    }
    if (!loaded)
        m_pEmapImage->SetPicture(picture);
    m_backImage = std::make_unique<QImage>(m_pEmapImage->Picture());
    m_pBackImage = m_backImage.get();
    m_bMapLoaded = true;
    FitToWindow(false);
    m_strMapName = Base::UnicodeToAnsi(mapName);
    return true;
}
