// The map's frames: the bands, the layers between them and the overlays in their fixed
// order, and the kept cell layer that spares redrawing cells that did not change.
#include "maplib/MapRenderer.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/DrawObject.h"
#include "maplib/DrawPoint.h"
#include "maplib/DrawWordObject.h"
#include "maplib/EMapElement.h"
#include "maplib/EmapImage.h"
#include "maplib/ImageBlend.h"
#include "maplib/LayerRing.h"
#include "maplib/MapAreaBlocks.h"
#include "maplib/MapAreas.h"
#include "maplib/MapCellContent.h"
#include "maplib/MapCrossPoints.h"
#include "maplib/MapElementSet.h"
#include "maplib/MapGrid.h"
#include "maplib/MapObjectList.h"
#include "maplib/MapPointerState.h"
#include "maplib/MapTextObjects.h"
#include "maplib/MapTextTool.h"
#include "maplib/MapViewState.h"

#include "base/CodePage.h"

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <QRegion>
#include <QVector>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The font family for the text tool's box and the cells' detail boxes.
const std::wstring kYaHei = L"微软雅黑";

// Takes alpha first, as SetColorArgb does, and passes it last, as QColor wants it.
QColor Argb(int a, int r, int g, int b)
{
    return QColor(r, g, b, a);
}
} // namespace

// The picture cache is made with the drawer it draws through.
CMapRenderer::CMapRenderer(const CMapRenderModel& model)
    : m_model(model), m_pDraw(std::make_unique<CDrawD2D>()),
      m_pImageCache(std::make_unique<CDrawImage>(m_pDraw.get()))
{
}

CMapRenderer::~CMapRenderer() = default;

float CMapRenderer::Scale() const
{
    return m_model.view.Scale();
}

QPointF CMapRenderer::MmToScreenF(const QPoint& mm) const
{
    return QPointF(m_model.grid.MmToScreen(m_model.view.MapRect(), mm.x(), mm.y()));
}

CMapRect CMapRenderer::CellRectOf(const EMapCell& cell) const
{
    return m_model.grid.CellRectIn(m_model.view.MapRect(), cell);
}

int CMapRenderer::CellsInUse() const
{
    return m_model.grid.CellsInUse();
}

void CMapRenderer::DiscardDeviceResources()
{
    // Pictures are released from the cache before the drawer drops its device resources.
    m_pImageCache->ReleasePictures();
    m_pDraw->DiscardDeviceResources();
}

void CMapRenderer::DrawText(const std::wstring& text, float size, float width, float height, const std::wstring& family)
{
    // A size below 0.001 lays nothing out and leaves the drawer's text layout as it was.
    if (size < 0.001f)
        return;
    m_pDraw->SetTextLayout(CTextRecord{CDrawD2D::LaidOutPart(text), size, width, height, family});
}

// Aims the drawer at the image when one is given, otherwise at the window, then creates resources
// and begins drawing. A false return means the frame ends here. The result then holds the resource
// error, -1 when drawing could not begin, or EndDraw's result when there is no frame to show.
bool CMapRenderer::BeginFrame(QWidget* window, QImage* image, long& result)
{
    m_pRenderImage = image;
    if (m_pRenderImage != nullptr)
        m_pDraw->SetTargetImage(m_pRenderImage);
    else
        m_pDraw->SetHwnd(window);
    result = m_pDraw->CreateDeviceResources();
    if (result != 0)
        return false;
    if (!m_pDraw->BeginDraw()) {
        result = -1;
        return false;
    }
    // Each frame starts from the identity transform, which DrawCells needs before it will use the
    // kept layer.
    m_pDraw->SetTransform(QTransform());
    const CMapRect client = m_model.view.ClientRect();
    // The bands below cover the client area with opaque colours: painting white first only
    // matters where the target reaches beyond it, or when there is nothing to draw.
    const QSizeF target = QSizeF(m_pDraw->TargetSize()) / (m_pRenderImage ? m_pRenderImage->devicePixelRatioF() : 1.0);
    // The test is in logical pixels: the target's device size is divided by the image's pixel
    // ratio, or by 1 for a window. For example, a 2000 x 1200 image at ratio 2 gives 1000 x 600.
    const bool bandsCoverAll = m_model.view.Frame() && client.left <= 0 && client.top <= 0
                               && client.right >= target.width() && client.bottom >= target.height();
    m_pDraw->Clear(Qt::white, !bandsCoverAll);
    if (!m_model.view.Frame()) {
        // With no frame, drawing is ended here, and DrawLayers is not meant to follow.
        result = m_pDraw->EndDraw();
        return false;
    }
    return true;
}

// Draws one frame after a true BeginFrame and ends it, returning EndDraw's result. The order is
// fixed: backdrop, cell boxes, block points, area blocks, traffic block, dragged object, elements,
// the selected element again, shelf labels, compass, rubber band and text box. Each is painted
// over the ones before.
long CMapRenderer::DrawLayers(const CMapFrameModes& modes)
{
    m_modes = modes;
    const CMapRect client = m_model.view.ClientRect();
    // Set before any picture is drawn, so that pictures in this frame follow the view's scale.
    m_pImageCache->m_fPictureScale = Scale();
    // Cells are drawn on every map except a topology map (type 2), and never in map mode 4.
    const bool cells = m_modes.mapType != 2 && m_modes.mapMode != 4;
    // A kept backdrop already holds the bands and the cells, and it draws the areas and texts
    // itself. The steps inside are taken only when it is not used.
    if (!cells || !DrawKeptBackdrop()) {
        DrawBands();
        DrawBackAreas();
        DrawTextObjects();
        if (m_modes.mapType == 2)
            DrawTopology();
        else if (cells)
            DrawCells();
    }
    // The cell detail boxes go over the backdrop, so a kept backdrop still shows them.
    if (cells)
        DrawPosDetails();
    DrawBlockPoints();
    DrawAreaBlocks();
    DrawTrafficBlock();
    if (m_modes.drag != nullptr && m_modes.drag->GetShowDetails())
        m_modes.drag->DrawObject(m_model.view.MapRect());
    if (m_modes.mapMode != 2 && m_modes.mapMode != 3)
        DrawElements();
    // Drawn a second time so that the selected element lies over every other one.
    if (m_model.elements.Selected() != nullptr && m_model.elements.Selected()->IsSelected())
        m_model.elements.Selected()->Draw(m_model.view.MapRect());
    DrawShelfLabels();
    DrawCompass(client);
    DrawRubberBand();
    DrawTextBox();
    return m_pDraw->EndDraw();
}

// Three bands fill the client area: a gradient up to the top edge, a flat middle band a third of
// the height tall, and a gradient down to the bottom. For example, a height of 600 at top 0 gives
// band 100, so the middle runs from 200 to 400.
void CMapRenderer::DrawBands()
{
    const CMapRect& c = m_model.view.ClientRect();
    const int h = c.Height();
    const int cx = c.left + c.Width() / 2;
    const int cy = c.top + h / 2;
    const int band = h / 6;
    m_pDraw->SetGradientPoints(D2DBrush::TopBand, QPointF(cx, cy - band), QPointF(cx, c.top));
    m_pDraw->FillRectangle(QRectF(QPointF(c.left, c.top), QPointF(c.right, cy - band)), D2DBrush::TopBand);
    m_pDraw->SetColorArgb(255, 218, 224, 232);
    m_pDraw->FillRectangle(QRectF(QPointF(c.left, cy - band), QPointF(c.right, cy + band)));
    m_pDraw->SetGradientPoints(D2DBrush::BottomBand, QPointF(cx, cy + band), QPointF(cx, c.bottom));
    m_pDraw->FillRectangle(QRectF(QPointF(c.left, cy + band), QPointF(c.right, c.bottom)), D2DBrush::BottomBand);
}

// Three passes keep points over lines and arrows over points. Lines come first, and every object
// is also given the client rectangle in that pass; then points, then the lines' arrows.
void CMapRenderer::DrawTopology()
{
    for (CDrawObject* object : m_model.objects.All()) {
        if (!object->IsPoint())
            object->DrawObject(m_model.view.MapRect());
        object->SetClientRect(m_model.view.ClientRect());
    }
    for (CDrawObject* object : m_model.objects.All()) {
        if (object->IsPoint())
            object->DrawObject(m_model.view.MapRect());
    }
    for (CDrawObject* object : m_model.objects.All()) {
        if (!object->IsPoint())
            object->DrawArrow(m_model.view.MapRect());
    }
}

void CMapRenderer::DrawTrafficBlock()
{
    // Drawn only on a topology map, while the selected element is selected and its host id equals
    // traffic value 0.
    if (m_modes.mapType != 2 || m_model.elements.Selected() == nullptr || !m_model.elements.Selected()->IsSelected()
        || m_model.elements.Selected()->GetHostId() != m_model.blocks.Traffic().nValues[0])
        return;
    // Values 2 and 3 are half-extents in world units, scaled to pixels by the map's size over the
    // world's. Values 4 and 5 are used as a pixel position as they stand.
    const float hy = m_model.blocks.Traffic().nValues[2], hx = m_model.blocks.Traffic().nValues[3];
    const float x = m_model.blocks.Traffic().nValues[4], y = m_model.blocks.Traffic().nValues[5];
    const float w = m_model.view.MapRect().Width(), h = m_model.view.MapRect().Height();
    m_pDraw->SetColorArgb(128, 0, 0, 0);
    // Footprint kind 1 gives a circle of radius hy and kind 0 a rectangle; any other kind draws
    // nothing.
    if (m_model.elements.Selected()->GetFootprintKind() == 1) {
        const float radius = hy * h / m_model.grid.World().height;
        m_pDraw->FillEllipse(QPointF(x, y), radius, radius);
    } else if (m_model.elements.Selected()->GetFootprintKind() == 0) {
        const float dx = hx * w / m_model.grid.World().width, dy = hy * h / m_model.grid.World().height;
        m_pDraw->FillRectangle(QRectF(QPointF(x - dx, y - dy), QPointF(x + dx, y + dy)));
    }
}

void CMapRenderer::DrawShelfLabels()
{
    // Only on a topology map of platform 5, and not in map modes 2 or 5.
    if (m_modes.mapType != 2 || m_modes.platform != 5 || m_modes.mapMode == 2 || m_modes.mapMode == 5)
        return;
    // The shelves and cars standing on points, along the point's long side.
    for (CDrawObject* object : m_model.objects.All()) {
        auto* point = object->IsPoint() ? static_cast<CDrawPoint*>(object) : nullptr;
        if (point == nullptr || point->GetPodPicture().empty())
            continue;
        const CMapRect r = point->GetScreenRect(m_model.view.MapRect());
        // A square point has no long side to lay the picture along.
        if (r.Width() == r.Height())
            continue;
        // Turned 0 degrees when the point is wider than it is tall, 90 when taller. The sizes 5.4
        // and 2.2 are passed as fractions of the world's width and height.
        point->DrawPod(m_model.view.MapRect(), 5.4f / m_model.grid.World().width, 2.2f / m_model.grid.World().height,
                       r.Width() > r.Height() ? 0 : 90);
    }
}

void CMapRenderer::DrawCompass(const CMapRect& c)
{
    if (!m_pImageCache)
        return;
    // The cache's pictures are loaded on first use here if nothing has loaded them yet.
    if (!m_pImageCache->m_bLoaded)
        m_pImageCache->LoadPictures();
    CDrawBitmap* compass = m_pImageCache->Find("compass");
    if (compass != nullptr && compass->IsValid())
        compass->Draw(*m_pDraw, QRectF(QPointF(c.right - 60, c.top), QPointF(c.right, c.top + 60)),
                      QStringLiteral("compass"));
}

void CMapRenderer::DrawRubberBand()
{
    // Nothing is drawn in oper mode -10, or while the drag has no extent.
    if (!m_model.pointer.RubberBand() || m_modes.operMode == -10
        || m_model.pointer.DragStart() == m_model.pointer.DragEnd())
        return;
    // Normalized so that a drag up or to the left still gives a positive width and height.
    const QRectF band = QRectF(m_model.pointer.DragStart(), m_model.pointer.DragEnd()).normalized();
    m_pDraw->SetColor(0x56, 0x6E, 0xA2, 1.0f);
    m_pDraw->DrawRectangle(band, 2.0f);
    m_pDraw->SetColor(255, 255, 255, 0.2f);
    m_pDraw->FillRectangle(band);
}

void CMapRenderer::DrawTextBox()
{
    if (m_modes.operMode != 6)
        return;
    CD2DRectTracker& tracker = m_model.textTool.DrawnTracker();
    if (m_model.textTool.TrackerShown())
        tracker.DrawD2D();
    // The tool's text is converted from the code page to wide characters for layout.
    const std::wstring text = Base::AnsiToUnicode(m_model.textTool.Text());
    const CMapRect& r = tracker.m_rect;
    if (text.empty() || r.Height() == 0 || r.Width() == 0)
        return;
    // The font size is 0.8 of the box's shorter side. For example, a box of 200 x 50 gives 40.
    const float size = 0.8f * qMin(r.Width(), r.Height());
    m_pDraw->SetColorArgb(255, 0, 0, 0);
    DrawText(text, size, r.Width(), r.Height(), kYaHei);
    if (!m_pDraw->HasTextLayout())
        return;
    m_pDraw->SetParagraphAlignment(D2DParagraphAlign::Near);
    m_pDraw->DrawTextLayout(QPointF(r.left, r.top));
    const CTextMetrics metrics = m_pDraw->GetTextMetrics();
    // The box takes the laid-out height only when the two differ by more than max(20, scale x
    // size). For example, at scale 1 and size 40 the limit is 40, so text 100 high in a box 50
    // high makes the box 100 high.
    const float limit = qMax(20.0f, Scale() * size);
    if (std::fabs(metrics.height - r.Height()) > limit)
        tracker.SetLogicalRect(r.left, r.top, r.left + r.Width(), static_cast<int>(r.top + metrics.height));
    else
        tracker.SetLogicalRect(r.left, r.top, r.left + r.Width(), r.top + r.Height());
}


// First the area still being drawn, as a polyline, then each stored area with an offset shadow, an
// outline, its own fill, and a highlight when selected.
void CMapRenderer::DrawBackAreas()
{
    const float scale = Scale();
    m_pDraw->SetColorArgb(128, 125, 125, 125);
    // Joins consecutive points; fewer than two points draw nothing.
    for (size_t i = 1; i < m_model.areas.Drawing().points.size(); ++i)
        m_pDraw->DrawLine(MmToScreenF(m_model.areas.Drawing().points[i - 1]),
                          MmToScreenF(m_model.areas.Drawing().points[i]), 2.0f);

    for (const EMapArea& area : m_model.areas.All()) {
        // BackdropKeepable applies the same test. The two must agree, or a kept backdrop would
        // leave out an area this draws.
        if (area.points.empty() || area.points.size() > 1000)
            continue;
        QVector<QPointF> points;
        for (const QPoint& p : area.points)
            points << MmToScreenF(p);
        // The first point is repeated to close the outline.
        points << points.front();
        // The shadow's offset is scale x 5, capped at 5. For example, scale 0.4 gives 2 and any
        // scale above 1 gives 5.
        const float s = qMin(scale * 5.0f, 5.0f);
        QVector<QPointF> shadow;
        for (const QPointF& p : points)
            shadow << p + QPointF(s, s);
        m_pDraw->SetColorArgb(100, 125, 125, 125);
        m_pDraw->FillGeometry(m_pDraw->BuildPolygon(shadow.constData(), shadow.size()));
        const QPainterPath& outline = m_pDraw->BuildPolygon(points.constData(), points.size());
        m_pDraw->SetColorArgb(100, 125, 125, 125);
        m_pDraw->DrawGeometry(outline, 1.0f);
        m_pDraw->SetColorArgb(static_cast<int>(area.a), static_cast<int>(area.r), static_cast<int>(area.g),
                              static_cast<int>(area.b));
        m_pDraw->FillGeometry(outline);
        if (area.bSelected) {
            m_pDraw->SetColorArgb(128, 255, 26, 236);
            m_pDraw->FillGeometry(outline);
            m_pDraw->SetColorArgb(255, 220, 0, 223);
            m_pDraw->DrawGeometry(outline, 1.0f);
        }
    }
}

// Each text's corners are in millimetres. They become metres (divide by 1000) and then pixels
// through the world extents.
void CMapRenderer::DrawTextObjects()
{
    const float scale = Scale();
    for (const auto& entry : m_model.texts.All()) {
        CDrawWordObject* word = entry.second.get();
        if (word == nullptr || word->GetText().empty())
            continue;
        QPointF s1 = m_model.grid.WorldToScreen(m_model.view.MapRect(), word->GetStart().x() / 1000.0f,
                                                word->GetStart().y() / 1000.0f);
        QPointF s2 = m_model.grid.WorldToScreen(m_model.view.MapRect(), word->GetEnd().x() / 1000.0f,
                                                word->GetEnd().y() / 1000.0f);
        const float w = s2.x() - s1.x(), h = s2.y() - s1.y();
        // The drawn rectangle reaches scale pixels beyond the second corner, as does the selection
        // box below.
        word->SetDrawnRect(s1.x(), s1.y(), s2.x() + scale, s2.y() + scale);
        const QRectF box(QPointF(s1.x(), s1.y()), QPointF(s2.x() + scale, s2.y() + scale));
        if (word->IsSelected()) {
            m_pDraw->SetColorArgb(128, 255, 26, 236);
            m_pDraw->FillRectangle(box);
            m_pDraw->SetColorArgb(255, 220, 0, 223);
            m_pDraw->DrawRectangle(box, 3.0f);
        }
        // A zero scale becomes 0.001, so the font size passed on is not zero.
        const float sizeScale = scale == 0 ? 0.001f : scale;
        DrawText(word->GetText(), word->GetFontSize() * sizeScale, w, h, word->GetFontName());
        if (!m_pDraw->HasTextLayout())
            continue;
        m_pDraw->SetParagraphAlignment(D2DParagraphAlign::Center);
        m_pDraw->SetTextAlignment(D2DTextAlign::Center);
        // Red, green and blue run from 0 to 1; alpha is 255 for a new text, 1 once the host set
        // the colour: both opaque.
        float r, g, b, a;
        word->GetColor(r, g, b, a);
        // Each channel is clamped to 0..1 and rounded to 0..255. For example, 0.5 gives 128.
        const auto level = [](float v) { return static_cast<int>(qBound(0.0f, v, 1.0f) * 255.0f + 0.5f); };
        // Alpha is clamped to 1, so both 255 and 1 give full opacity.
        m_pDraw->SetColor(level(r), level(g), level(b), qBound(0.0f, a, 1.0f));
        m_pDraw->DrawTextLayout(s1);
        if (!word->FitBox())
            continue;
        // Fitting happens once: the flag is cleared before the box is measured.
        word->SetFitBox(false);
        const CTextMetrics metrics = m_pDraw->GetTextMetrics();
        // The box moves only when the layout's top lies more than max(10, scale x font size) from
        // the box's top.
        const float limit = qMax(10.0f, scale * word->GetFontSize());
        // The box's top moves by the layout's offset and its height becomes the layout's. The new
        // corners go back into millimetres, and the text set is told of the change.
        if (std::fabs(metrics.top) > limit) {
            // The box follows its edited text.
            s1.ry() += metrics.top;
            s2.ry() = s1.y() + metrics.height;
            const QPoint mm1
                = m_model.grid.ScreenToMm(m_model.view.MapRect(), static_cast<int>(s1.x()), static_cast<int>(s1.y()));
            const QPoint mm2
                = m_model.grid.ScreenToMm(m_model.view.MapRect(), static_cast<int>(s2.x()), static_cast<int>(s2.y()));
            word->SetCorners(mm1.x(), mm1.y(), mm2.x(), mm2.y());
            m_model.texts.NoteChanged();
        }
    }
}

namespace {

// The area (layer pixels) of a ring layer cleared, or copied from `from`, an image of the
// layer's size that is not a ring.
void FillRingArea(QImage& image, const QPoint& origin, const QRegion& area, const QImage* from)
{
    // Bytes per pixel come from the depth: 4 for the 32-bit layer formats.
    const int bytes = image.depth() / 8;
    for (const QRect& rect : area) {
        // A rectangle in layer coordinates can wrap round the ring's edges. Each piece is read
        // from `from` at its layer position and written at its stored position in the image.
        MapRing::ForEachPiece(image.size(), origin, rect, [&](const QRect& piece, const QPoint& stored) {
            const size_t length = static_cast<size_t>(piece.width()) * bytes;
            for (int y = 0; y < piece.height(); ++y) {
                uchar* line = image.scanLine(stored.y() + y) + stored.x() * bytes;
                if (from != nullptr)
                    std::memcpy(line, from->constScanLine(piece.top() + y) + piece.left() * bytes, length);
                else
                    std::memset(line, 0, length);
            }
        });
    }
}

// Beyond these a partial redraw costs about as much as a whole one.
constexpr size_t kMostChangedCells = 256;
// Used as covered x 4 > the layer's area: more than a quarter of the layer changed means a whole
// redraw.
constexpr int kMostChangedAreaShare = 4;  // a quarter of the layer

// The area of an image cleared, or copied from another of the same size and format.
void FillArea(QImage& image, const QRegion& area, const QImage* from)
{
    const int bytes = image.depth() / 8;
    for (const QRect& rect : area) {
        const size_t length = static_cast<size_t>(rect.width()) * bytes;
        // QRect's bottom is inclusive, hence <=.
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            uchar* line = image.scanLine(y) + rect.left() * bytes;
            if (from != nullptr)
                std::memcpy(line, from->constScanLine(y) + rect.left() * bytes, length);
            else
                std::memset(line, 0, length);
        }
    }
}

} // namespace

namespace {

// The size in device pixels of what a painter paints on (a widget at a device pixel ratio
// other than 1 has more pixels than its logical size).
QSize DevicePixels(const QPaintDevice* device)
{
    // An image's size is already in device pixels. Any other device is scaled by its ratio and
    // rounded up. For example, 101 wide at 1.5 gives 152.
    if (device->devType() == QInternal::Image)
        return static_cast<const QImage*>(device)->size();
    const qreal ratio = device->devicePixelRatioF();
    return QSize(qCeil(device->width() * ratio), qCeil(device->height() * ratio));
}

// A logical area in the device pixels it covers.
QRegion ToDevice(const QRegion& area, qreal ratio)
{
    // At ratio 1 the area is already in device pixels.
    if (ratio == 1.0)
        return area;
    QRegion device;
    // Rounds outward, so every device pixel the logical area touches is covered. For example,
    // columns 3..5 at ratio 1.5 give 4..8.
    for (const QRect& r : area)
        device += QRect(QPoint(qFloor(r.left() * ratio), qFloor(r.top() * ratio)),
                        QPoint(qCeil((r.right() + 1) * ratio) - 1, qCeil((r.bottom() + 1) * ratio) - 1));
    return device;
}

} // namespace

// Puts the cells on the target from the kept layer whenever it can. Depending on what changed, the
// layer is reused as it is, scrolled by a pan with the uncovered strips redrawn, redrawn only
// around changed cells, or redrawn whole. While the scale changes frame after frame, the cells go
// straight onto the target instead.
void CMapRenderer::DrawCells()
{
    // While recording every call is wanted; a transform is drawn as it comes.
    QPainter* painter = m_pDraw->Painter();
    // DrawCellsDirect here runs without tiles, so every cell is painted through the drawer's
    // calls.
    if (painter == nullptr || m_pDraw->Recorder() != nullptr || !m_pDraw->Transform().isIdentity()) {
        DrawCellsDirect();
        return;
    }
    // The layer is kept in device pixels, at the device's pixel ratio, so that it goes onto the
    // target pixel for pixel; areas below are logical unless named device areas.
    CMapCellLayer& layer = m_cellLayer;
    const qreal ratio = painter->device()->devicePixelRatioF();
    std::vector<int> changed;
    // The layer matches the current map rectangle and every input that decides how a cell looks.
    bool viewKept = CellLayerViewCurrent();
    QRegion area;
    QPoint shift;
    if (!viewKept && CellLayerShifted(shift)) {
        // A pan: the kept cells move with the map and only the uncovered strips are drawn.
        ScrollCellLayer(shift);
        // What the shifted layer no longer covers, such as a 10-pixel strip at x 0..9 after a pan
        // of (10,0).
        area = QRegion(layer.logical) - QRegion(layer.logical.translated(shift));
        // A picture cut by the window's edge is not drawn quite as the same picture whole: the
        // cells across the edges, before and after the pan, are drawn again.
        area += CellBandsAcross(layer.logical, shift);
        viewKept = true;
    }
    // Changed cells are looked for only when the layer's view holds, since otherwise every cell is
    // redrawn anyway.
    if (viewKept)
        ChangedCells(changed);
    bool whole = !viewKept;
    if (viewKept && !changed.empty())
        area += ChangedArea(changed);
    if (viewKept && !area.isEmpty()) {
        qint64 covered = 0;   // the rectangles of a region do not overlap
        for (const QRect& r : area)
            covered += static_cast<qint64>(r.width()) * r.height();
        // For example, on an 800 x 600 layer (480000 pixels) a covered area of 130000 gives 520000
        // > 480000, so the whole layer is redrawn.
        whole
            = changed.size() > kMostChangedCells
              || covered * kMostChangedAreaShare > static_cast<qint64>(layer.logical.width()) * layer.logical.height();
    }
    // Zoom steps in a row: a layer drawn whole would be thrown away by the next frame.
    const bool scaleMoving = whole && layer.lastWhole && layer.lastScale != Scale();
    layer.lastWhole = whole;
    layer.lastScale = Scale();
    // When the target allows no direct drawing, this falls through to a whole redraw.
    if (scaleMoving && DrawCellsOntoTarget())
        return;
    if (whole) {
        // The image is reallocated only when the device size changes, but its ratio is set every
        // time.
        const QSize size = DevicePixels(painter->device());
        if (layer.image.size() != size)
            layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        layer.image.setDevicePixelRatio(ratio);
        layer.image.fill(Qt::transparent);
        // The ring starts at the image's top left again. The layer is marked invalid until
        // KeepCellLayerState marks it valid below, so a failure in between leaves it unused.
        layer.origin = QPoint();
        layer.valid = false;
        if (!m_pDraw->BeginLayer(&layer.image)) {
            DrawCellsDirect();
            return;
        }
        ++layer.rebuilds;
        // Every cell in use starts with no colour. DrawCellsDirect and CellFromTile record the
        // colour each one leaves.
        layer.colours.assign(static_cast<size_t>(CellsInUse()), QColor());
        layer.gridColour = QColor();
        // Tiles are used only while drawing into the layer, and are switched off again before the
        // layer is closed.
        m_cellTiles.active = true;
        m_cellTiles.target = &layer.image;
        DrawCellsDirect(nullptr, &layer);
        m_cellTiles.active = false;
        m_pDraw->EndLayer();
        // Everything the cells draw lies within the drawn map and a cell's reach around it
        // (transparent pixels in the part put back nothing).
        const CMapRect& d = m_model.view.MapRect();
        // The margin is 4 + ceil(scale), the same reach as CellReach and CellBandsAcross. For
        // example, scale 1.5 gives 6.
        const int m = 4 + static_cast<int>(std::ceil(Scale()));
        const QRect reach(QPoint(d.left - m, d.top - m), QPoint(d.right + m, d.bottom + m));
        layer.part = ToDevice(QRegion(reach), ratio).boundingRect() & layer.image.rect();
        // The colour is taken from this drawing's records before the state is copied.
        // KeepCellLayerState also marks the layer valid.
        KeepCellLayerColour();
        KeepCellLayerState();
    } else if (!area.isEmpty()) {
        // Only the changed cells: every cell reaching their old or new area is painted again in
        // index order, and the area is copied into the layer. They are painted unclipped on a
        // spare image of the layer's size, since a clip changes the antialiasing of lines.
        const QRegion deviceArea = ToDevice(area, ratio) & layer.image.rect();
        if (layer.spare.size() != layer.image.size())
            layer.spare = QImage(layer.image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.spare.setDevicePixelRatio(ratio);
        // Only the area is cleared on the spare image. Its other pixels are left as they were,
        // since only the area is copied back.
        FillArea(layer.spare, deviceArea, nullptr);
        if (!m_pDraw->BeginLayer(&layer.spare)) {
            layer.valid = false;
            DrawCellsDirect();
            return;
        }
        ++layer.updates;
        // The change count and colour before the update are noted, so that the brush can be put
        // back afterwards.
        const quint64 colours = m_pDraw->ColorChanges();
        const QColor before = m_pDraw->Color();
        // The same tiles as a whole redraw, so that the two agree pixel for pixel.
        m_cellTiles.active = true;
        m_cellTiles.target = &layer.spare;
        DrawCellsDirect(&area, &layer);
        m_cellTiles.active = false;
        m_pDraw->EndLayer();
        // The repainted area goes from the spare image into the ring at the layer's current
        // origin.
        FillRingArea(layer.image, layer.origin, deviceArea, &layer.spare);
        // The colour drawing all cells would leave (applied below when the layer sets one).
        if (m_pDraw->ColorChanges() != colours)
            m_pDraw->SetColor(before);
        // The part only grows by updates; a whole redraw sets it afresh.
        layer.part = layer.part.united(deviceArea.boundingRect());
        KeepCellLayerColour();
        KeepCellLayerState();
    } else {
        ++layer.reuses;
    }
    if (layer.setsColour)
        m_pDraw->SetColor(layer.colourAfter);  // as drawing the cells would leave it
    // The ring is put down with its origin, so the layer's pixels land unshifted on the target.
    m_pDraw->DrawLayer(layer.image, layer.part, layer.origin);
}

bool CMapRenderer::BackdropKeepable() const
{
    // The backdrop is one picture of bands and cells, so nothing may be drawn between the two. The
    // tests below mirror what DrawBackAreas and DrawTextObjects would draw.
    if (m_pDraw->Painter() == nullptr || m_pDraw->Recorder() != nullptr || !m_pDraw->Transform().isIdentity()
        || m_pDraw->LayerOpen())
        return false;
    // Nothing drawn between the bands and the cells.
    if (m_model.areas.Drawing().points.size() > 1)
        return false;
    // The same point limits as DrawBackAreas.
    for (const EMapArea& area : m_model.areas.All()) {
        if (!area.points.empty() && area.points.size() <= 1000)
            return false;
    }
    for (const auto& entry : m_model.texts.All()) {
        if (entry.second != nullptr && !entry.second->GetText().empty())
            return false;
    }
    return true;
}

// While the kept cell layer holds and only elements move, a frame's background is the same
// picture every time: the bands filled and the layer blended over them once, then put down as
// one opaque picture (a copy) frame after frame.
bool CMapRenderer::DrawKeptBackdrop()
{
    CMapCellLayer& layer = m_cellLayer;
    if (!BackdropKeepable() || !CellLayerViewCurrent())
        return false;
    std::vector<int> changed;
    ChangedCells(changed);
    // Any changed cell means DrawCells has to run this frame.
    if (!changed.empty())
        return false;
    CMapBackdrop& kept = m_backdrop;
    // The rebuild, update and unkept counters change whenever the layer's pixels change. Equal
    // counts, with the same origin and part, mean the backdrop was made from the layer as it is
    // now.
    const bool current = kept.valid && kept.image.size() == layer.image.size()
                         && kept.image.devicePixelRatioF() == layer.image.devicePixelRatioF()
                         && kept.rebuilds == layer.rebuilds && kept.updates == layer.updates
                         && kept.unkept == layer.unkept && kept.origin == layer.origin && kept.part == layer.part;
    if (!current) {
        kept.valid = false;
        // An opaque format, so that putting the backdrop down is a copy.
        if (kept.image.size() != layer.image.size())
            kept.image = QImage(layer.image.size(), QImage::Format_RGB32);
        kept.image.setDevicePixelRatio(layer.image.devicePixelRatioF());
        kept.image.fill(Qt::white);  // as the frame is cleared where the bands do not reach
        // DrawBands changes the colour, so the colour the frame had is put back after.
        const QColor colour = m_pDraw->Color();
        if (!m_pDraw->BeginLayer(&kept.image))
            return false;
        DrawBands();
        m_pDraw->DrawLayer(layer.image, layer.part, layer.origin);
        m_pDraw->EndLayer();
        m_pDraw->SetColor(colour);
        kept.valid = true;
        kept.rebuilds = layer.rebuilds;
        kept.updates = layer.updates;
        kept.unkept = layer.unkept;
        kept.origin = layer.origin;
        kept.part = layer.part;
    }
    // The whole backdrop replaces what BeginFrame cleared.
    m_pDraw->DrawLayer(kept.image, kept.image.rect());
    ++kept.frames;
    // Nothing of these to draw; they leave the brush as a whole frame does.
    DrawBackAreas();
    DrawTextObjects();
    ++layer.reuses;
    // Not a whole redraw, so a whole redraw next frame is not taken for a zoom in a row.
    layer.lastWhole = false;
    layer.lastScale = Scale();
    if (layer.setsColour)
        m_pDraw->SetColor(layer.colourAfter);
    return true;
}

// While the scale changes frame after frame the cells go straight onto the target, from the
// same tiles; the layer is drawn again once the scale holds.
bool CMapRenderer::DrawCellsOntoTarget()
{
    // Only a raw image target with no layer open can take the cells directly. Otherwise this
    // returns false and DrawCells redraws the layer whole.
    QImage* target = m_pDraw->LayerOpen() ? nullptr : m_pDraw->RawImageTarget();
    if (target == nullptr)
        return false;
    // The layer no longer matches the frame, so the next frame cannot reuse it.
    m_cellLayer.valid = false;
    // Counted so that a kept backdrop made from the old layer no longer matches.
    ++m_cellLayer.unkept;
    m_cellTiles.active = true;
    m_cellTiles.target = target;
    // No kept layer is passed, so no per-cell colours are recorded.
    DrawCellsDirect();
    m_cellTiles.active = false;
    return true;
}

bool CMapRenderer::CellLayerViewCurrent() const
{
    return m_cellLayer.map == m_model.view.MapRect() && CellLayerLookCurrent();
}

// The kept layer shows the cells at the current scale and look, the drawn map moved by whole
// device pixels since (less than the layer's size).
bool CMapRenderer::CellLayerShifted(QPoint& by) const
{
    // A pan keeps the map's size; any change of size or look means a whole redraw.
    const CMapCellLayer& layer = m_cellLayer;
    if (layer.map.Width() != m_model.view.MapRect().Width() || layer.map.Height() != m_model.view.MapRect().Height()
        || !CellLayerLookCurrent())
        return false;
    by = QPoint(m_model.view.MapRect().left - layer.map.left, m_model.view.MapRect().top - layer.map.top);
    const qreal ratio = layer.image.devicePixelRatioF();
    // The shift must be whole in device pixels. For example, at ratio 1.5 a shift of 2 gives 3 and
    // is kept, while 3 gives 4.5 and forces a whole redraw.
    const auto whole = [ratio](int v) { return std::fabs(v * ratio - std::round(v * ratio)) < 1e-9; };
    // A shift as large as the layer leaves nothing of it to keep.
    return whole(by.x()) && whole(by.y()) && std::abs(by.x()) < layer.logical.width()
           && std::abs(by.y()) < layer.logical.height();
}

// Moves the kept cells by a pan (logical pixels): the uncovered pixels become transparent, and
// the cells that leave the client area drop out of the colour bookkeeping as a whole redraw
// would leave them out.
void CMapRenderer::ScrollCellLayer(const QPoint& by)
{
    CMapCellLayer& layer = m_cellLayer;
    QImage& image = layer.image;
    const qreal ratio = image.devicePixelRatioF();
    // The pan in device pixels, exact because CellLayerShifted allowed only whole shifts.
    const int dx = static_cast<int>(std::lround(by.x() * ratio)), dy = static_cast<int>(std::lround(by.y() * ratio));
    // The ring's origin moves instead of the pixels; what comes round at the far edge is the
    // uncovered strip, cleared as outside the painted part the layer is transparent.
    layer.origin = MapRing::Moved(layer.origin, QPoint(dx, dy), image.size());
    const QRect all = image.rect();
    // The pixels that wrapped round are cleared.
    FillRingArea(image, layer.origin, QRegion(all) - QRegion(all.translated(dx, dy)), nullptr);
    // The painted part moves with the cells and is cut back to the image.
    layer.part = layer.part.translated(dx, dy) & image.rect();
    // Only the map rectangle moves; CellLayerShifted already found everything else current.
    layer.map = m_model.view.MapRect();
    // Nothing to do while every cell lies within the client area.
    const CMapRect& d = m_model.view.MapRect();
    const CMapRect& c = m_model.view.ClientRect();
    const int cw = RoundToInt(static_cast<double>(d.Width()) / m_model.grid.Cols());
    const int ch = RoundToInt(static_cast<double>(d.Height()) / m_model.grid.Rows());
    // All cells stay drawn if the grid's whole rectangle lies within the client area and every
    // cell's column and row are inside the grid.
    bool allInside = d.left >= c.left && d.left + cw * m_model.grid.Cols() <= c.right
                     && d.bottom - ch * m_model.grid.Rows() >= c.top && d.bottom <= c.bottom;
    for (int i = 0; allInside && i < CellsInUse(); ++i) {
        const EMapCell& cell = m_model.grid.Cell(i);
        allInside = cell.nX >= 0 && cell.nX < m_model.grid.Cols() && cell.nY >= 0 && cell.nY < m_model.grid.Rows();
    }
    if (allInside)
        return;
    // A whole redraw draws the cells that touch the client area (the same test as there).
    const int count = std::min(CellsInUse(), static_cast<int>(layer.colours.size()));
    for (int i = 0; i < count; ++i) {
        if (!layer.colours[i].isValid())
            continue;
        const EMapCell& cell = m_model.grid.Cell(i);
        const int left = d.left + cw * cell.nX, bottom = d.bottom - ch * cell.nY;
        // This must stay the same as the client test in DrawCellsDirect. Otherwise the kept colour
        // would differ from what a whole redraw leaves.
        if (left + cw < 0 || bottom < 0 || bottom - ch > c.bottom || left > c.right)
            layer.colours[i] = QColor();
    }
}

// The reach of the rows and columns of cells lying across an edge of the area, and across the
// edges the area had before the content moved by `shift`.
QRegion CMapRenderer::CellBandsAcross(const QRect& area, const QPoint& shift) const
{
    const int cw = RoundToInt(static_cast<double>(m_model.view.MapRect().Width()) / m_model.grid.Cols());
    const int ch = RoundToInt(static_cast<double>(m_model.view.MapRect().Height()) / m_model.grid.Rows());
    const int m = 4 + static_cast<int>(std::ceil(Scale()));
    QRegion bands;
    // With no positive cell size, the whole area is returned.
    if (cw <= 0 || ch <= 0)
        return QRegion(area);
    // Right and bottom are taken one past QRect's inclusive edges.
    const int left = area.left(), top = area.top(), right = area.right() + 1, bottom = area.bottom() + 1;
    // For example, with the map's left at 0 and cw 50, x = 120 lies in column 2, which starts at
    // 100. The band then runs from 100 - m to 150 + m.
    for (int x : {left, right, left + shift.x(), right + shift.x()}) {
        // The column whose cells reach across x (cells start at the map's left every cw).
        const int column = static_cast<int>(std::floor(static_cast<double>(x - m_model.view.MapRect().left) / cw));
        const int from = m_model.view.MapRect().left + column * cw;
        // An edge on a cell boundary cuts no cell.
        if (from != x)
            bands += QRect(QPoint(from - m, top), QPoint(from + cw + m, bottom)) & area;
    }
    for (int y : {top, bottom, top + shift.y(), bottom + shift.y()}) {
        // Rows end at the map's bottom every ch, counted upwards.
        const int row = static_cast<int>(std::floor(static_cast<double>(m_model.view.MapRect().bottom - y) / ch));
        const int lower = m_model.view.MapRect().bottom - row * ch;
        if (lower != y)
            bands += QRect(QPoint(left, lower - ch - m), QPoint(right, lower + m)) & area;
    }
    return bands;
}

bool CMapRenderer::CellLayerLookCurrent() const
{
    const CMapCellLayer& layer = m_cellLayer;
    // Every input that decides how a cell looks is compared. Any mismatch means the layer is not
    // reused.
    const QPaintDevice* device = m_pDraw->Painter()->device();
    return layer.valid && layer.image.size() == DevicePixels(device)
           && layer.image.devicePixelRatioF() == device->devicePixelRatioF()
           && layer.client == m_model.view.ClientRect() && layer.rows == m_model.grid.Rows()
           && layer.cols == m_model.grid.Cols() && layer.mapMode == m_modes.mapMode
           && layer.platform == m_modes.platform && layer.simple == m_pImageCache->m_bSimple
           && layer.showDir == m_modes.showDir && layer.scale == Scale()
           && layer.pictures == m_pImageCache->Generation() && layer.cells.size() == static_cast<size_t>(CellsInUse())
           && layer.colours.size() == layer.cells.size();
}

// The cells drawn otherwise than the layer shows them: their own fields, the clicked cell,
// their point marks.
void CMapRenderer::ChangedCells(std::vector<int>& changed) const
{
    const CMapCellLayer& layer = m_cellLayer;
    const int count = CellsInUse();
    const EMapCell* cells = m_model.grid.Cells();
    // Blocks whose bytes are the same hold no changed cell (the kept cells are a copy of these).
    constexpr int kBlock = 256;
    for (int start = 0; start < count; start += kBlock) {
        const int end = qMin(count, start + kBlock);
        if (std::memcmp(&layer.cells[start], cells + start, sizeof(EMapCell) * static_cast<size_t>(end - start)) == 0)
            continue;
        for (int i = start; i < end; ++i) {
            const EMapCell& a = layer.cells[i];
            const EMapCell& b = cells[i];
            // Only these fields change how a cell is drawn in the layer. For example, the detail
            // flags are drawn by DrawPosDetails and redraw nothing here.
            if (a.nValue != b.nValue || a.dwFlags != b.dwFlags || a.nDir != b.nDir || a.nX != b.nX || a.nY != b.nY)
                changed.push_back(i);
        }
    }
    // Clicked indices of -1 or beyond the cells in use are dropped.
    const auto note = [&changed, count](int index) {
        if (index >= 0 && index < count)
            changed.push_back(index);
    };
    // Both the old and the new clicked cell are redrawn.
    if (layer.clicked != m_modes.clickedCell) {
        note(layer.clicked);
        note(m_modes.clickedCell);
    }
    // Both ordered by cell: one walk finds what was added, removed or moved.
    auto kept = layer.pointInfo.begin();
    auto now = m_model.crossPoints.PointInfo().begin();
    while (kept != layer.pointInfo.end() || now != m_model.crossPoints.PointInfo().end()) {
        if (now == m_model.crossPoints.PointInfo().end()
            || (kept != layer.pointInfo.end() && kept->first < now->first)) {
            note(kept->first);
            ++kept;
        } else if (kept == layer.pointInfo.end() || now->first < kept->first) {
            note(now->first);
            ++now;
        } else {
            // A kept cell whose offsets moved is redrawn.
            if (kept->second != QPointF(now->second.fx, now->second.fy))
                note(now->first);
            ++kept;
            ++now;
        }
    }
    // A cell can be noted by both its fields and its marks; sorting and unique leave each index
    // once.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
}

// Where the changed cells were drawn and will be drawn, within the layer.
QRegion CMapRenderer::ChangedArea(const std::vector<int>& changed) const
{
    const QRect bounds = m_cellLayer.logical;
    QRegion area;
    for (int i : changed) {
        // The cell's old rectangle, from the kept copy, and its new one both count, clipped to the
        // layer.
        area += CellReach(CellRectOf(m_cellLayer.cells[i])) & bounds;
        area += CellReach(CellRectOf(m_model.grid.Cell(i))) & bounds;
    }
    return area;
}

// Every pixel a cell's drawing can touch. Most of it stays in the cell; what does not: the
// clicked cell's frame (a stroke of up to 5 on the cell's edge), the grey square's outline
// (2 x scale wide) and antialiasing.
QRect CMapRenderer::CellReach(const CMapRect& r) const
{
    // The margin is 4 + ceil(scale). For example, scale 1 gives 5 pixels beyond each edge.
    const int m = 4 + static_cast<int>(std::ceil(Scale()));
    return QRect(QPoint(r.left - m, r.top - m), QPoint(r.right + m, r.bottom + m));
}

void CMapRenderer::KeepCellLayerColour()
{
    CMapCellLayer& layer = m_cellLayer;
    // The colour a full draw leaves is the last one set, in index order. That is the last recorded
    // cell colour, or else the grid lines' colour, or none at all.
    layer.setsColour = layer.gridColour.isValid();
    layer.colourAfter = layer.gridColour;
    for (auto colour = layer.colours.rbegin(); colour != layer.colours.rend(); ++colour) {
        if (colour->isValid()) {
            layer.setsColour = true;
            layer.colourAfter = *colour;
            break;
        }
    }
}

void CMapRenderer::KeepCellLayerState()
{
    CMapCellLayer& layer = m_cellLayer;
    // Everything CellLayerLookCurrent and ChangedCells compare against is noted here.
    layer.map = m_model.view.MapRect();
    layer.client = m_model.view.ClientRect();
    // The device size divided by the ratio. For example, 2000 x 1200 at ratio 2 gives 1000 x 600.
    layer.logical = QRect(QPoint(0, 0), layer.image.size() / layer.image.devicePixelRatioF());
    layer.rows = m_model.grid.Rows();
    layer.cols = m_model.grid.Cols();
    layer.mapMode = m_modes.mapMode;
    layer.platform = m_modes.platform;
    layer.clicked = m_modes.clickedCell;
    layer.simple = m_pImageCache->m_bSimple;
    layer.showDir = m_modes.showDir;
    layer.scale = Scale();
    layer.pictures = m_pImageCache->Generation();
    layer.cells.assign(m_model.grid.Cells(), m_model.grid.Cells() + CellsInUse());
    layer.pointInfo.clear();
    for (const auto& entry : m_model.crossPoints.PointInfo())
        layer.pointInfo.emplace_back(entry.first, QPointF(entry.second.fx, entry.second.fy));
    layer.valid = true;
}

void CMapRenderer::DrawCellsDirect(const QRegion* only, CMapCellLayer* kept)
{
    // Draws the cells in index order, all of them or only those whose reach meets `only`. With
    // `kept`, it records the colour each cell leaves. Grid lines come first in map mode 2.
    const int w = m_model.view.MapRect().Width(), h = m_model.view.MapRect().Height();
    // The same rounding as CellRectIn, so the tests below agree with each cell's rectangle.
    const int cw = RoundToInt(static_cast<double>(w) / m_model.grid.Cols());
    const int ch = RoundToInt(static_cast<double>(h) / m_model.grid.Rows());
    const QRect onlyBox = only != nullptr ? only->boundingRect() : QRect();
    if (m_modes.mapMode == 2) {
        m_pDraw->SetColor(0x7D, 0x7D, 0x7D, 0.5f);
        // Noted so that the layer knows the grid lines set this colour before any cell.
        if (kept != nullptr)
            kept->gridColour = m_pDraw->Color();
        // A line further than this from the area paints nothing in it.
        const auto near = [only](float at, int from, int to) {
            return only == nullptr || (at + 2 >= from && at - 2 <= to);
        };
        for (int i = 1; i < m_model.grid.Rows(); ++i) {
            // Rows are counted up from the map's bottom, since top + h is the bottom.
            const float y = m_model.view.MapRect().top + h - ch * i;
            if (near(y, onlyBox.top(), onlyBox.bottom()))
                m_pDraw->DrawLine(QPointF(m_model.view.MapRect().left, y), QPointF(m_model.view.MapRect().right, y),
                                  1.0f);
        }
        for (int j = 1; j < m_model.grid.Cols(); ++j) {
            const float x = m_model.view.MapRect().left + cw * j;
            if (near(x, onlyBox.left(), onlyBox.right()))
                m_pDraw->DrawLine(QPointF(x, m_model.view.MapRect().top), QPointF(x, m_model.view.MapRect().bottom),
                                  1.0f);
        }
    }
    // Which columns and rows touch the client area: the cell test below, taken once per
    // column and row, so that most cells of a zoomed-in map cost only a look-up.
    std::vector<char> columnShown(static_cast<size_t>(m_model.grid.Cols())),
        rowShown(static_cast<size_t>(m_model.grid.Rows()));
    for (int x = 0; x < m_model.grid.Cols(); ++x) {
        const int left = m_model.view.MapRect().left + cw * x;
        // The same test as the per-cell client test below, applied to a column's extent.
        columnShown[x] = !(left + cw < 0 || left > m_model.view.ClientRect().right);
    }
    for (int y = 0; y < m_model.grid.Rows(); ++y) {
        const int bottom = m_model.view.MapRect().bottom - ch * y;
        rowShown[y] = !(bottom < 0 || bottom - ch > m_model.view.ClientRect().bottom);
    }
    // With an area: the columns and rows whose cells can reach it (a step wider each way), so
    // that the cells far from it cost only a look-up.
    std::vector<char> nearArea;
    if (only != nullptr && cw > 0 && ch > 0) {
        nearArea.assign(static_cast<size_t>(m_model.grid.Cols()) * m_model.grid.Rows(), 0);
        const int m = 4 + static_cast<int>(std::ceil(Scale()));
        const auto floorDiv = [](int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); };
        for (const QRect& part : *only) {
            // For example, with cw 50, m 5, the map's left at 0 and a part whose left is 120,
            // floorDiv(115, 50) is 2, so the first column marked is 1.
            const int c0 = qMax(0, floorDiv(part.left() - m - m_model.view.MapRect().left, cw) - 1);
            const int c1
                = qMin(m_model.grid.Cols() - 1, floorDiv(part.right() + m - m_model.view.MapRect().left, cw) + 1);
            // Rows count up from the map's bottom, so the part's bottom gives the lowest row.
            const int r0 = qMax(0, floorDiv(m_model.view.MapRect().bottom - (part.bottom() + m), ch) - 1);
            const int r1
                = qMin(m_model.grid.Rows() - 1, floorDiv(m_model.view.MapRect().bottom - (part.top() - m), ch) + 1);
            for (int row = r0; row <= r1; ++row)
                std::memset(nearArea.data() + static_cast<size_t>(row) * m_model.grid.Cols() + c0, 1,
                            static_cast<size_t>(qMax(0, c1 - c0 + 1)));
        }
    }
    for (int i = 0; i < CellsInUse(); ++i) {
        const EMapCell& cell = m_model.grid.Cell(i);
        // A cell whose column or row lies outside the grid skips these look-ups and goes on to the
        // full tests.
        if (cell.nX >= 0 && cell.nX < m_model.grid.Cols() && cell.nY >= 0 && cell.nY < m_model.grid.Rows()
            && (!columnShown[cell.nX] || !rowShown[cell.nY]
                || (!nearArea.empty() && !nearArea[static_cast<size_t>(cell.nY) * m_model.grid.Cols() + cell.nX])))
            continue;
        const CMapRect r = CellRectOf(m_model.grid.Cell(i));
        // The bounding box is tested first as the cheaper check, then the region itself.
        if (r.right < 0 || r.bottom < 0 || r.top > m_model.view.ClientRect().bottom
            || r.left > m_model.view.ClientRect().right)
            continue;
        if (only != nullptr) {
            const QRect reach = CellReach(r);
            if (!reach.intersects(onlyBox) || !only->intersects(reach))
                continue;
        }
        // A tiled cell is done; false from CellFromTile means it is painted here as usual.
        if (m_cellTiles.active && CellFromTile(i, cell, r, kept))
            continue;
        if (kept == nullptr) {
            DrawCell(i, cell, r);
            continue;
        }
        const quint64 colours = m_pDraw->ColorChanges();
        DrawCell(i, cell, r);
        // A cell that set no colour records none, so KeepCellLayerColour passes over it.
        kept->colours[i] = m_pDraw->ColorChanges() != colours ? m_pDraw->Color() : QColor();
    }
}

// For example, a cell of 30 x 20 at (0,0) gives side 20 centred at (15,10), that is (5,0,25,20).
// The inset of 20/15 = 1 makes it (6,1,24,19).
CMapRect CMapRenderer::CellSquare(const CMapRect& r)
{
    const int side = qMin(r.Width(), r.Height());
    const int half = side / 2;
    const QPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    CMapRect s{c.x() - half, c.y() - half, c.x() + half, c.y() + half};
    const int inset = s.Width() / 15;
    return CMapRect{s.left + inset, s.top + inset, s.right - inset, s.bottom - inset};
}

bool CMapRenderer::DrawCellBody(const EMapCell& cell, const CMapRect& s)
{
    const int v = cell.nValue;
    // Values 1 to 99 outside the listed ones draw a grey square. A cell with shelf bits is never
    // grey.
    const bool grey = !(cell.dwFlags & kCellShelfMask) && v >= 1 && v <= 99 && v != 1 && v != 2 && v != 3 && v != 4
                      && v != 10 && v != 11 && v != 12 && v != 13 && v != 14 && v != 16 && v != 17 && v != 19
                      && v != 20 && v != 21 && v != 22 && v != 23 && v != 24 && v != 25 && v != 26 && v != 27
                      && v != 28 && v != 29 && v != 31;
    if (grey) {
        // In modes 2 and 3, and in simple pictures, no square is drawn but true still lets the
        // marks follow.
        if (m_modes.mapMode == 2 || m_modes.mapMode == 3 || m_pImageCache->m_bSimple)
            ;  // no grey square in these modes; marks still follow
        else if (s.Width() <= 6 && s.Height() <= 6)
            return false;  // too small for the square and its marks
        else {
            // Shades from 125 to 249. For example, value 5 gives 500 % 125 = 0, so 125, and value
            // 7 gives 75, so 200.
            const int g = (v * 100) % 125 + 125;
            m_pDraw->SetColorArgb(255, g, g, g);
            m_pDraw->FillRectangle(s.ToRectF());
            m_pDraw->SetColorArgb(255, 157, 169, 184);
            // The outline is 2 x scale wide.
            m_pDraw->DrawRectangle(s.ToRectF(), Scale() * 2);
        }
    } else {
        DrawCellPainter(cell, s);
    }
    return true;
}

void CMapRenderer::DrawCell(int index, const EMapCell& cell, const CMapRect& r)
{
    const CMapRect s = CellSquare(r);
    if (DrawCellBody(cell, s))
        DrawCellMarks(index, cell, r, s);
}

// Draws a cell's body by blending a tile kept per value and shelf bits. False means the caller
// paints the cell itself, as it does for any cell that carries marks.
bool CMapRenderer::CellFromTile(int index, const EMapCell& cell, const CMapRect& r, CMapCellLayer* layer)
{
    // Marks differ from cell to cell: such cells are drawn as they are.
    if (m_modes.showDir || index == m_modes.clickedCell || (cell.dwFlags & kCellSelected))
        return false;
    const bool blockModes = m_modes.mapMode == 0 || m_modes.mapMode == 1 || m_modes.mapMode == 5;
    if (blockModes && (cell.dwFlags & (kCellBlocked0 | kCellBlocked1)))
        return false;
    if (!m_model.crossPoints.PointInfo().empty() && !m_pImageCache->m_bSimple
        && m_model.crossPoints.PointInfo().count(index) != 0)
        return false;
    const CMapRect s = CellSquare(r);
    if (s.Width() != s.Height())
        return false;
    CMapCellTiles& t = m_cellTiles;
    QImage& target = *t.target;
    const qreal ratio = target.devicePixelRatioF();
    const float scale = Scale();
    // Any change to what decides a tile's look empties the tile cache.
    if (t.side != s.Width() || t.mapMode != m_modes.mapMode || t.platform != m_modes.platform
        || t.simple != m_pImageCache->m_bSimple || t.scale != scale || t.ratio != ratio
        || t.pictures != m_pImageCache->Generation()) {
        t.tiles.clear();
        t.side = s.Width();
        t.margin = 4 + static_cast<int>(std::ceil(scale));
        t.mapMode = m_modes.mapMode;
        t.platform = m_modes.platform;
        t.simple = m_pImageCache->m_bSimple;
        t.scale = scale;
        t.ratio = ratio;
        t.pictures = m_pImageCache->Generation();
    }
    // The value fills the high 32 bits and the shelf bits the low ones. Other flags do not split
    // tiles, which is why cells with marks were turned away above.
    const quint64 key
        = (static_cast<quint64>(static_cast<quint32>(cell.nValue)) << 32) | (cell.dwFlags & kCellShelfMask);
    auto found = t.tiles.find(key);
    if (found == t.tiles.end()) {
        // Drawn once with the cell painters on a tile of its own, then kept for this scale.
        CMapCellTile tile;
        // Room for the margin on each side. For example, a side of 40 with a margin of 5 gives a
        // 50-pixel tile in logical pixels.
        const int side = t.side + 2 * t.margin;
        tile.image = QImage(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
        tile.image.setDevicePixelRatio(ratio);
        tile.image.fill(Qt::transparent);
        // The open layer is closed while the tile is drawn, and reopened on the target afterwards.
        const bool inLayer = m_pDraw->LayerOpen();
        m_pDraw->EndLayer();
        const quint64 colours = m_pDraw->ColorChanges();
        bool drawn = false;
        if (m_pDraw->BeginLayer(&tile.image)) {
            // Only the body goes on a tile; marks never do.
            DrawCellBody(cell, CMapRect{t.margin, t.margin, t.margin + t.side, t.margin + t.side});
            m_pDraw->EndLayer();
            drawn = true;
        }
        tile.setsColour = m_pDraw->ColorChanges() != colours;
        tile.colour = m_pDraw->Color();
        const bool back = !inLayer || m_pDraw->BeginLayer(&target);
        // On any failure the tiles are dropped and the cell is painted by the caller.
        if (!drawn || !back || t.pictures != m_pImageCache->Generation()) {
            // Pictures loaded meanwhile: the next frame draws the tiles again.
            t.tiles.clear();
            // Makes the comparison above differ on the next call, so the tile state is set afresh.
            t.pictures = ~0ull;
            return false;
        }
        // The painted part and the opaque runs are found once per tile, for every later blend.
        tile.part = MapBlend::PaintedPart(tile.image);
        tile.opaque = MapBlend::OpaqueRuns(tile.image);
        ++t.drawn;
        found = t.tiles.emplace(key, std::move(tile)).first;
    }
    const CMapCellTile& tile = found->second;
    // The same colour record a directly painted cell would leave.
    if (layer != nullptr)
        layer->colours[static_cast<size_t>(index)] = tile.setsColour ? tile.colour : QColor();
    if (tile.setsColour)
        m_pDraw->SetColor(tile.colour);
    if (!tile.part.isEmpty()) {
        // The tile's top left lies the margin before the square, rounded to device pixels.
        const QPoint at(qRound((s.left - t.margin) * ratio), qRound((s.top - t.margin) * ratio));
        MapBlend::BlendOnto(target, tile.image, tile.part, at, tile.opaque);
    }
    return true;
}

void CMapRenderer::DrawCellPainter(const EMapCell& cell, const CMapRect& s)
{
    CDrawImage& p = *m_pImageCache;
    const int mode = m_modes.mapMode;
    const bool simple = p.m_bSimple;
    const bool type3 = m_modes.platform == 3;
    const bool not23 = mode != 2 && mode != 3;
    const int l = s.left, t = s.top, r = s.right, b = s.bottom;
    // Shelf bits decide before the value: such a cell draws a shelf, or nothing in modes 2 and 3.
    if (cell.dwFlags & kCellShelfMask) {
        if (not23)
            p.DrawShelf(l, t, r, b);
        return;
    }
    // Each value is gated by map mode, platform 3 and simple pictures. For example, value 10 draws
    // in mode 3 but not in mode 2. A value without a case draws nothing.
    switch (cell.nValue) {
    case -1: if (mode != 3) p.DrawBarrier(l, t, r, b); break;
    case 16: if (not23 && !simple) p.DrawHighway(l, t, r, b); break;
    case 17: if (not23 && !simple) p.DrawTurnning(l, t, r, b); break;
    case 19: if (not23 && !simple) p.DrawRest(l, t, r, b); break;
    case 28:
        if (not23 && type3 && !simple) p.DrawSelfCrossType3(l, t, r, b);
        else if (not23 && !type3) p.DrawSelfCross(l, t, r, b);
        break;
    case 1:
        if (not23 && type3 && !simple) p.DrawBinType3(l, t, r, b);
        else if (not23 && !type3) p.DrawBin(l, t, r, b);
        break;
    case 20: if (not23) p.DrawBufferBin(l, t, r, b); break;
    case 31: if (not23) p.DrawBufferElevate(l, t, r, b); break;
    case 11: if (mode != 3) p.DrawBattery(l, t, r, b); break;
    case 1011: if (mode != 3) p.DrawBatteryGray(l, t, r, b); break;
    case 2011: if (mode != 3) p.DrawBatteryRed(l, t, r, b); break;
    case 12: if (!simple && not23) p.DrawBuffer(l, t, r, b); break;
    case 10:
        if (mode != 2) {
            if (type3) p.DrawWorkCrossType3(l, t, r, b);
            else p.DrawWorkCross(l, t, r, b);
        }
        break;
    case 21:
        if (type3 && mode != 2) p.DrawBufferCrossType3(l, t, r, b);
        else if (!type3 && not23) p.DrawBufferCross(l, t, r, b);
        break;
    case 22: if (not23) p.DrawLiftCross(l, t, r, b); break;
    case 23: if (not23) p.DrawHeadCross(l, t, r, b); break;
    case 24: if (not23) p.DrawEndCross(l, t, r, b); break;
    case 25: if (not23) p.DrawRecoverCross(l, t, r, b); break;
    case 26: if (not23) p.DrawMapCross(l, t, r, b); break;
    case 27:
        if (not23 && type3 && !simple) p.DrawRepair(l, t, r, b);
        else if (not23 && !type3) p.DrawCorridor(l, t, r, b);
        break;
    case 13:
        if (not23 && type3) p.DrawSpinType3(l, t, r, b);
        else if (not23 && !type3 && !simple) p.DrawSpin(l, t, r, b);
        break;
    case 14: if (not23 && type3) p.DrawSpin2Type3(l, t, r, b); break;
    case 29: if (not23 && type3) p.DrawHoleType3(l, t, r, b); break;
    case 2:
    case 3:
    case 4: if (not23) p.DrawShelf(l, t, r, b); break;
    default: break;
    }
}

void CMapRenderer::DrawCellMarks(int index, const EMapCell& cell, const CMapRect& r, const CMapRect& s)
{
    // The selection frame goes on the whole cell, not the inner square.
    if (index == m_modes.clickedCell)
        m_pImageCache->DrawSelectFrame(r.left, r.top, r.right, r.bottom);
    if (cell.dwFlags & kCellSelected) {
        m_pDraw->SetColorArgb(200, 255, 0, 0);
        // The radius is a third of the square's shorter side.
        const int radius = qMin(s.Width(), s.Height()) / 3;
        m_pDraw->FillEllipse(QPointF(s.left + s.Width() / 2.0, s.top + s.Height() / 2.0), radius, radius);
    }
    const bool blockModes = m_modes.mapMode == 0 || m_modes.mapMode == 1 || m_modes.mapMode == 5;
    // The blocked overlays cover the whole cell, only in map modes 0, 1 and 5.
    if ((cell.dwFlags & kCellBlocked0) && blockModes) {
        m_pDraw->SetColorArgb(128, 0, 0, 0);
        m_pDraw->FillRectangle(r.ToRectF());
    }
    if ((cell.dwFlags & kCellBlocked1) && blockModes) {
        m_pDraw->SetColorArgb(128, 150, 20, 20);
        m_pDraw->FillRectangle(r.ToRectF());
    }
    // nDir's decimal digits switch the arrows: thousands right, hundreds down, tens left and units
    // up. For example, 1010 gives right and left.
    if (m_modes.showDir) {
        const int inset = s.Width() / 10;
        const CMapRect d{s.left + inset, s.top + inset, s.right - inset, s.bottom - inset};
        const float sixthW = d.Width() / 6.0f, sixthH = d.Height() / 6.0f;
        const QPointF centre(d.left + d.Width() / 2.0, d.top + d.Height() / 2.0);
        const bool small = s.Width() < 15 || s.Height() < 15;
        m_pDraw->SetColor(0x48, 0x52, 0x64, 1.0f);
        // The integer division makes a square under 10 pixels wide give a stroke of 0.
        const float stroke = static_cast<float>(d.Width() / 10);
        const int dir = cell.nDir;
        struct Arrow { bool on; QPointF edge; QPointF back; QPointF side; };
        const Arrow arrows[4] = {
            {(dir / 1000) % 10 == 1, {static_cast<double>(d.right), centre.y()}, {-sixthW, 0}, {0, sixthH}},
            {(dir / 100) % 10 == 1, {centre.x(), static_cast<double>(d.bottom)}, {0, -sixthH}, {sixthW, 0}},
            {(dir / 10) % 10 == 1, {static_cast<double>(d.left), centre.y()}, {sixthW, 0}, {0, sixthH}},
            {dir % 10 == 1, {centre.x(), static_cast<double>(d.top)}, {0, sixthH}, {sixthW, 0}},
        };
        for (const Arrow& arrow : arrows) {
            if (!arrow.on)
                continue;
            // Each arrow's shaft stops a sixth of the square short of its edge, where the head
            // begins.
            const QPointF base = arrow.edge + arrow.back;
            m_pDraw->DrawLine(centre, base, stroke);
            if (small)
                return;  // no arrowheads, further arrows or point marks on small cells
            const QPointF head[3] = {arrow.edge, base + arrow.side, base - arrow.side};
            m_pDraw->FillGeometry(m_pDraw->BuildPolygon(head, 3));
        }
    }
    // A dark square of the middle third marks a point. Each offset sign moves it 2 pixels and
    // fills it again, and the moves add up. For example, fx > 0 and fy > 0 give squares at (+2,0)
    // and then (+2,-2).
    auto info = m_model.crossPoints.PointInfo().find(index);
    if (info != m_model.crossPoints.PointInfo().end() && !m_pImageCache->m_bSimple) {
        const int third = s.Width() / 3;
        QRectF p(QPointF(s.left + third, s.top + third), QPointF(s.right - third, s.bottom - third));
        m_pDraw->SetColor(0, 0, 0, 0.75f);
        const MapCrossPoint& m = info->second;
        if (m.fx > 0) { p.translate(2, 0); m_pDraw->FillRectangle(p); }
        if (m.fy > 0) { p.translate(0, -2); m_pDraw->FillRectangle(p); }
        if (m.fx < 0) { p.translate(-2, 0); m_pDraw->FillRectangle(p); }
        if (m.fy < 0) { p.translate(0, 2); m_pDraw->FillRectangle(p); }
    }
}

void CMapRenderer::DrawPosDetails()
{
    // Ten times the scale, capped at 1.2 and truncated. For example, scale 0.45 gives 4, so
    // nothing is drawn.
    const int u = static_cast<int>(10 * qMin(Scale(), 1.2f));
    if (u < 5)
        return;  // the boxes are unreadable this small
    if (!m_modes.showPosDetails && !m_modes.showPosName)
        return;  // no cell shows a box (the cells' flags are set only with these)
    for (int i = 0; i < CellsInUse(); ++i) {
        const EMapCell& cell = m_model.grid.Cell(i);
        if (!cell.bShowDetails && !cell.bShowName)
            continue;
        std::vector<std::wstring> texts;
        auto content = m_model.cellContent.Texts().find(i);
        // A cell or slot without text gives an empty line.
        auto slot = [&](int k) {
            if (content == m_model.cellContent.Texts().end())
                return std::wstring();
            auto found = content->second.find(k);
            return found == content->second.end() ? std::wstring() : found->second;
        };
        // The name comes first, then detail slots 1 and 2, so the first line lies nearest the
        // cell.
        if (cell.bShowName)
            texts.push_back(slot(0));
        if (cell.bShowDetails) {
            texts.push_back(slot(1));
            texts.push_back(slot(2));
        }
        size_t m = 0;
        for (const auto& text : texts)
            m = qMax(m, text.size());
        // A box is drawn only when at least one of its lines has text.
        if (m == 0)
            continue;
        const CMapRect r = CellRectOf(m_model.grid.Cell(i));
        // u pixels per character, at least 50. For example, u 10 with 8 characters gives 80.
        const float width = qMax(static_cast<float>(u * m), 50.0f);
        const float line = u * 1.5f;
        const float cx = r.left + r.Width() / 2.0f;
        const float stack = line * texts.size();
        bool below = false;
        float y0 = r.top - 4;
        // The boxes go above the cell unless the stack would pass the drawn map's top.
        if (y0 - stack < m_model.view.MapRect().top) {
            below = true;
            y0 = r.bottom + 4;
        }
        const float tip = below ? r.bottom : r.top;
        const float far = below ? y0 + stack : y0 - stack;
        // The pointer is a 6-pixel-wide notch in the box's near edge, with its tip on the cell's
        // edge.
        const QPointF outline[7] = {{cx - width / 2, y0}, {cx - 3, y0}, {cx, tip}, {cx + 3, y0},
                                    {cx + width / 2, y0}, {cx + width / 2, far}, {cx - width / 2, far}};
        m_pDraw->SetColor(Argb(216, 67, 80, 114));
        m_pDraw->FillGeometry(m_pDraw->BuildPolygon(outline, 7));
        for (size_t k = 0; k < texts.size(); ++k) {
            const float top = below ? y0 + line * k : y0 - line * (k + 1);
            DrawText(texts[k], static_cast<float>(u), width, line, kYaHei);
            if (!m_pDraw->HasTextLayout())
                continue;
            m_pDraw->SetParagraphAlignment(D2DParagraphAlign::Center);
            m_pDraw->SetTextAlignment(D2DTextAlign::Center);
            m_pDraw->SetColorArgb(255, 255, 255, 255);
            m_pDraw->DrawTextLayout(QPointF(cx - width / 2, top));
        }
    }
}

void CMapRenderer::DrawBlockPoints()
{
    const float scale = Scale();
    m_pDraw->SetColorArgb(255, 255, 0, 0);
    for (const QPoint& mm : m_model.blocks.Points()) {
        const QPointF p = MmToScreenF(mm);
        // A red square of side 2 x scale centred on each point.
        m_pDraw->FillRectangle(QRectF(QPointF(p.x() - scale, p.y() - scale), QPointF(p.x() + scale, p.y() + scale)));
    }
}

void CMapRenderer::DrawAreaBlocks()
{
    for (const auto& entry : m_model.blocks.Blocks()) {
        const EMapArea& area = entry.second;
        if (area.points.empty())
            continue;
        QVector<QPointF> points;
        for (const QPoint& p : area.points)
            points << MmToScreenF(p);
        m_pDraw->SetColorArgb(80, 150, 20, 20);
        // Filled as an open polygon. A selected area is closed before its highlight and outline.
        m_pDraw->FillGeometry(m_pDraw->BuildPolygon(points.constData(), points.size()));
        if (area.bSelected) {
            points << points.front();
            const QPainterPath& closed = m_pDraw->BuildPolygon(points.constData(), points.size());
            m_pDraw->SetColorArgb(128, 255, 26, 236);
            m_pDraw->FillGeometry(closed);
            m_pDraw->SetColorArgb(255, 50, 50, 50);
            m_pDraw->DrawGeometry(closed, 1.0f);
        }
    }
    // The four selected corners are filled every frame.
    QPointF corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = MmToScreenF(m_model.blocks.SelectedCorners()[i]);
    m_pDraw->SetColorArgb(80, 150, 125, 125);
    m_pDraw->FillGeometry(m_pDraw->BuildPolygon(corners, 4));
}

void CMapRenderer::DrawElements()
{
    const float scale = Scale();
    for (CEMapElement* element : m_model.elements.InOrder()) {
        if (!element->GetShowTrack() || element->GetTrack().empty())
            continue;
        // The width is scale x radius / 2, kept within 1 to 6. For example, scale 2 with radius 4
        // gives 4.
        const float width = qBound(1.0f, scale * element->GetRadius() / 2, 6.0f);
        QVector<QPointF> points;
        for (const QPoint& t : element->GetTrack()) {
            // On a topology map track points are millimetres. Otherwise they are host cell
            // numbers, which lose the offset before the cell centre is taken.
            if (m_modes.mapType == 2)
                points << MmToScreenF(t);
            else
                points << QPointF(m_model.grid.CellCenter(m_model.view.MapRect(), t.x() - m_model.grid.NegOffset().x(),
                                                          t.y() - m_model.grid.NegOffset().y()));
        }
        m_pDraw->SetGradientPoints(D2DBrush::Track, points.front(), points.back());
        QPainterPath line;
        line.moveTo(points.front());
        for (const QPointF& p : points)
            line.lineTo(p);
        m_pDraw->DrawGeometry(line, width, D2DBrush::Track);
        const QPointF last = points.back();
        const QPointF diamond[4] = {{last.x(), last.y() - width}, {last.x() + width, last.y()},
                                    {last.x(), last.y() + width}, {last.x() - width, last.y()}};
        m_pDraw->SetColor(0x1E, 0xB9, 0xE0, 1.0f);
        m_pDraw->FillGeometry(m_pDraw->BuildPolygon(diamond, 4));
        break;  // one track per frame
    }
    // Only elements whose drawing can reach the window: the halo and a turned picture stay
    // within three radii; details and boxes can go further, so those are always drawn.
    const CMapRect& c = m_model.view.ClientRect();
    for (CEMapElement* element : m_model.elements.InOrder()) {
        const QPoint p = element->GetScreenPoint();
        // Three radii plus 2 pixels around the element's screen point.
        const int reach = 3 * element->GetRadius() + 2;
        const bool outside = p.x() + reach < c.left || p.x() - reach > c.right || p.y() + reach < c.top
                             || p.y() - reach > c.bottom;
        if (outside && !element->GetShowDetails() && !element->HasBoxDetails())
            continue;
        element->Draw(m_model.view.MapRect());
    }
}
