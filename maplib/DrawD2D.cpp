/*
 * A QPainter-backed drawing surface that paints onto a bound widget or image. When a recorder list
 * is set, it also appends a CDrawCall per operation, so geometry can be checked without pixels. A
 * frame runs CreateDeviceResources, BeginDraw, the drawing calls, then EndDraw. BeginLayer and
 * EndLayer may redirect painting to an offscreen image in between, with the frame painter parked
 * aside. The transform lives in m_transform and reaches the painter lazily through SyncTransform,
 * which each shape, text and image call runs first. Laid-out text is cached per distinct record
 * and evicted by least recent use.
 */
#include "maplib/DrawD2D.h"
#include "maplib/ImageBlend.h"
#include "maplib/LayerRing.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

struct GradientStops { QColor from; QColor to; };

// Two-stop gradients of the band, dark band and track brushes.
GradientStops StopsOf(D2DBrush brush)
{
    // Solid has no stops of its own; MakeBrush returns before asking for it, and it falls through
    // to plain white.
    switch (brush) {
    case D2DBrush::TopBand: return {QColor(218, 224, 232), QColor(204, 213, 227)};
    case D2DBrush::BottomBand: return {QColor(218, 224, 232), QColor(169, 181, 201)};
    case D2DBrush::DarkBand: return {QColor(61, 73, 103), QColor(71, 85, 118)};
    case D2DBrush::Track: return {QColor(50, 115, 232), QColor(30, 185, 224)};
    case D2DBrush::Solid: break;
    }
    return {Qt::white, Qt::white};
}

// A miter limit of 1 cuts most sharp corners off. Dash-dot strokes get round caps and a pattern
// shifted by 10; plain strokes end flat at their endpoints.
QPen StrokePen(const QBrush& brush, float width, bool dashDot)
{
    QPen pen(brush, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(1.0);
    if (dashDot) {
        pen.setStyle(Qt::DashDotLine);
        pen.setCapStyle(Qt::RoundCap);
        pen.setDashOffset(10.0);
    } else {
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

} // namespace

CDrawD2D::CDrawD2D()
{
    m_font.setFamily(QStringLiteral("Consolas"));
    m_font.setPixelSize(72);
    // Returns -1 and sets nothing while neither a widget nor an image is bound.
    CreateDeviceResources();  // quietly fails until a target is bound
}

CDrawD2D::~CDrawD2D()
{
    if (m_pPainter)
        m_pPainter->end();
}

// Rebinding the same widget does nothing only when no image target is set; otherwise the widget
// replaces the image. Binding never sets the resource flag, so CreateDeviceResources must still
// run.
void CDrawD2D::SetHwnd(QWidget* window)
{
    if (m_hWnd == window && m_pImage == nullptr)
        return;
    m_hWnd = window;
    m_pImage = nullptr;
}

// Only the pointer is kept, so the image must outlive drawing into it.
void CDrawD2D::SetTargetImage(QImage* image)
{
    m_pImage = image;
    m_hWnd = nullptr;
}

// Only a flag: it turns true once any target is bound and stays true until DiscardDeviceResources,
// so switching targets later needs no new call.
long CDrawD2D::CreateDeviceResources()
{
    if (m_bResources)
        return 0;
    if (m_pImage == nullptr && m_hWnd.isNull())
        return -1;
    m_bResources = true;
    return 0;
}

// A whole frame that only clears the target to white under an identity transform; -1 when nothing
// is bound or the painter cannot start.
long CDrawD2D::OnRender()
{
    long hr = CreateDeviceResources();
    if (hr != 0)
        return hr;
    if (!BeginDraw())
        return -1;
    SetTransform(QTransform());
    Clear(Qt::white);
    return EndDraw();
}

void CDrawD2D::DiscardDeviceResources()
{
    m_bResources = false;
}

void CDrawD2D::Resize(int width, int height)
{
    // The painter follows the widget's size; nothing to rebuild.
    Q_UNUSED(width);
    Q_UNUSED(height);
}

// An empty size when nothing is bound, which makes Clear fill nothing.
QSize CDrawD2D::TargetSize() const
{
    if (m_pImage != nullptr)
        return m_pImage->size();
    if (!m_hWnd.isNull())
        return m_hWnd->size();
    return QSize();
}

std::unique_ptr<QPainter> CDrawD2D::StartPainter(QPaintDevice* device)
{
    auto painter = std::make_unique<QPainter>();
    // Fails on a device that cannot be painted, such as a null image, so every caller checks for
    // null.
    if (!painter->begin(device))
        return nullptr;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    return painter;
}

// When a frame is already open, the same painter is kept. A new painter starts with the stored
// transform, so transforms set before the frame apply.
bool CDrawD2D::BeginDraw()
{
    if (!m_bResources)
        return false;
    if (m_pPainter)
        return true;
    QPaintDevice* device = m_pImage != nullptr ? static_cast<QPaintDevice*>(m_pImage)
                                               : static_cast<QPaintDevice*>(m_hWnd.data());
    if (device == nullptr)
        return false;
    m_pPainter = StartPainter(device);
    if (!m_pPainter)
        return false;
    m_pPainter->setTransform(m_transform);
    m_bTransformDirty = false;
    return true;
}

long CDrawD2D::EndDraw()
{
    // An open layer is closed first, so the frame painter is the one ended, not the layer's.
    EndLayer();
    if (!m_pPainter)
        return -1;
    m_pPainter->end();
    m_pPainter.reset();
    return 0;
}

// Refused outside a frame, while a layer is already open (layers do not nest) or for a null image.
// Until EndLayer, every drawing call goes to the layer.
bool CDrawD2D::BeginLayer(QImage* layer)
{
    if (!m_pPainter || m_pFramePainter || layer == nullptr)
        return false;
    std::unique_ptr<QPainter> painter = StartPainter(layer);
    if (!painter)
        return false;
    m_pFramePainter = std::move(m_pPainter);
    m_pPainter = std::move(painter);
    m_pPainter->setTransform(m_transform);
    m_bTransformDirty = false;
    return true;
}

void CDrawD2D::EndLayer()
{
    if (!m_pFramePainter)
        return;
    m_pPainter->end();
    m_pPainter = std::move(m_pFramePainter);
    // The frame painter still has its transform from before the layer, so it is marked to receive
    // the current one on the next drawing call.
    m_bTransformDirty = true;
}

// Copies part of a layer onto the current painter in device pixels, ignoring the transform.
// MapRing::ForEachPiece splits the part into destination pieces, each with the position where its
// pixels are stored in the layer.
void CDrawD2D::DrawLayer(const QImage& layer, const QRect& part, const QPoint& origin)
{
    if (!m_pPainter || part.isEmpty())
        return;
    m_pPainter->save();
    m_pPainter->resetTransform();
    const qreal ratio = layer.devicePixelRatioF();
    MapRing::ForEachPiece(layer.size(), origin, part, [&](const QRect& piece, const QPoint& stored) {
        const QRect source(stored, piece.size());
        if (ratio == 1.0)
            m_pPainter->drawImage(piece.topLeft(), layer, source);
        else
            m_pPainter->drawImage(QRectF(QPointF(piece.topLeft()) / ratio, QSizeF(piece.size()) / ratio), layer, source);
    });
    m_pPainter->restore();
}

// Does nothing outside a frame; BeginDraw and BeginLayer apply the stored transform themselves.
void CDrawD2D::SyncTransform() const
{
    if (m_bTransformDirty && m_pPainter) {
        m_pPainter->setTransform(m_transform);
        m_bTransformDirty = false;
    }
}

// Syncs first, so code painting directly with the returned painter sees the current transform;
// null outside a frame, which CDrawBitmap::Draw treats as recording only.
QPainter* CDrawD2D::Painter() const
{
    SyncTransform();
    return m_pPainter.get();
}

// Cheap to call repeatedly, since the painter is updated only at the next painted call. A recorded
// call stores (m11,m12), (m21,m22) and (dx,dy) as three points. Identity transforms are not
// recorded.
void CDrawD2D::SetTransform(const QTransform& transform)
{
    m_transform = transform;
    m_bTransformDirty = true;
    if (m_pRecorder != nullptr && !transform.isIdentity()) {
        CDrawCall call;
        call.op = QStringLiteral("SetTransform");
        call.points << QPointF(transform.m11(), transform.m12()) << QPointF(transform.m21(), transform.m22())
                    << QPointF(transform.dx(), transform.dy());
        Record(call);
    }
}

// Source composition with no transform, so a transparent colour really empties the pixels instead
// of blending. With paint false, only the record is written.
void CDrawD2D::Clear(const QColor& color, bool paint)
{
    if (m_pPainter && paint) {
        m_pPainter->save();
        m_pPainter->resetTransform();
        m_pPainter->setCompositionMode(QPainter::CompositionMode_Source);
        m_pPainter->fillRect(QRect(QPoint(0, 0), TargetSize()), color);
        m_pPainter->restore();
    }
    CDrawCall call;
    call.op = QStringLiteral("Clear");
    call.color = color;
    Record(call);
}

// Opacity is clamped to 0..1, so 1.5 gives an opaque colour; each call is counted in
// m_nColorChanges.
void CDrawD2D::SetColor(int r, int g, int b, float opacity)
{
    QColor c(r, g, b);
    c.setAlphaF(qBound(0.0f, opacity, 1.0f));
    m_color = c;
    ++m_nColorChanges;
}

// Each gradient brush keeps its own start and end points, indexed by its enum value, for MakeBrush
// to read.
void CDrawD2D::SetGradientPoints(D2DBrush brush, const QPointF& start, const QPointF& end)
{
    const int i = static_cast<int>(brush);
    m_gradStart[i] = start;
    m_gradEnd[i] = end;
}

// Solid uses the current colour; the others become two-stop linear gradients that pad their end
// colours beyond the points.
QBrush CDrawD2D::MakeBrush(D2DBrush brush) const
{
    if (brush == D2DBrush::Solid)
        return QBrush(m_color);
    const int i = static_cast<int>(brush);
    QLinearGradient gradient(m_gradStart[i], m_gradEnd[i]);
    const GradientStops stops = StopsOf(brush);
    gradient.setColorAt(0.0, stops.from);
    gradient.setColorAt(1.0, stops.to);
    gradient.setSpread(QGradient::PadSpread);
    return QBrush(gradient);
}

QString CDrawD2D::BrushName(D2DBrush brush)
{
    switch (brush) {
    case D2DBrush::Solid: return QStringLiteral("solid");
    case D2DBrush::TopBand: return QStringLiteral("topband");
    case D2DBrush::BottomBand: return QStringLiteral("bottomband");
    case D2DBrush::DarkBand: return QStringLiteral("darkband");
    case D2DBrush::Track: return QStringLiteral("track");
    }
    return QString();
}

// The call is taken by value so an unset colour can be filled with the current solid colour before
// it is moved into the list.
void CDrawD2D::Record(CDrawCall call)
{
    if (m_pRecorder != nullptr) {
        if (!call.color.isValid())
            call.color = m_color;
        m_pRecorder->push_back(std::move(call));
    }
}

void CDrawD2D::FillRectangle(const QRectF& rect, D2DBrush brush)
{
    if (m_pPainter) {
        SyncTransform();
        if (brush == D2DBrush::Solid)
            m_pPainter->fillRect(rect, m_color);  // no brush to build for the commonest shape
        else
            m_pPainter->fillRect(rect, MakeBrush(brush));
    }
    CDrawCall call;
    call.op = QStringLiteral("FillRectangle");
    call.rect = rect;
    call.brush = BrushName(brush);
    Record(call);
}

void CDrawD2D::DrawRectangle(const QRectF& rect, float width, bool dashDot)
{
    if (m_pPainter) {
        SyncTransform();
        m_pPainter->setPen(StrokePen(MakeBrush(D2DBrush::Solid), width, dashDot));
        m_pPainter->setBrush(Qt::NoBrush);
        m_pPainter->drawRect(rect);
    }
    CDrawCall call;
    call.op = QStringLiteral("DrawRectangle");
    call.rect = rect;
    call.brush = dashDot ? QStringLiteral("dashdot") : BrushName(D2DBrush::Solid);
    call.width = width;
    Record(call);
}

void CDrawD2D::FillEllipse(const QPointF& centre, float rx, float ry)
{
    if (m_pPainter) {
        SyncTransform();
        m_pPainter->setPen(Qt::NoPen);
        m_pPainter->setBrush(m_color);
        m_pPainter->drawEllipse(centre, rx, ry);
    }
    CDrawCall call;
    call.op = QStringLiteral("FillEllipse");
    // Recorded as the bounding box: centre (10,10) with radii 4 and 2 gives a rect at (6,8) sized
    // 8×4.
    call.rect = QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    call.brush = BrushName(D2DBrush::Solid);
    Record(call);
}

void CDrawD2D::DrawEllipse(const QPointF& centre, float rx, float ry, float width)
{
    if (m_pPainter) {
        SyncTransform();
        m_pPainter->setPen(StrokePen(MakeBrush(D2DBrush::Solid), width, false));
        m_pPainter->setBrush(Qt::NoBrush);
        m_pPainter->drawEllipse(centre, rx, ry);
    }
    CDrawCall call;
    call.op = QStringLiteral("DrawEllipse");
    call.rect = QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    call.width = width;
    Record(call);
}

void CDrawD2D::DrawLine(const QPointF& from, const QPointF& to, float width, bool dashDot)
{
    if (m_pPainter) {
        SyncTransform();
        m_pPainter->setPen(StrokePen(MakeBrush(D2DBrush::Solid), width, dashDot));
        m_pPainter->drawLine(from, to);
    }
    CDrawCall call;
    call.op = QStringLiteral("DrawLine");
    call.points << from << to;
    call.width = width;
    Record(call);
}

// Each call rebuilds one shared path, so the returned reference holds only until the next
// BuildPolygon. The winding rule fills overlapping outlines solid, and fills close the open path
// implicitly.
const QPainterPath& CDrawD2D::BuildPolygon(const QPointF* points, int count)
{
    m_path = QPainterPath();
    m_path.setFillRule(Qt::WindingFill);
    if (points != nullptr && count > 0) {
        m_path.moveTo(points[0]);
        for (int i = 0; i < count; ++i)
            m_path.lineTo(points[i]);
    }
    return m_path;
}

// Flattens every path element, including moves and curve control points, into one polygon in
// order.
static QPolygonF PathPoints(const QPainterPath& path)
{
    QPolygonF points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

void CDrawD2D::FillGeometry(const QPainterPath& path, D2DBrush brush)
{
    if (m_pPainter) {
        SyncTransform();
        m_pPainter->fillPath(path, MakeBrush(brush));
    }
    CDrawCall call;
    call.op = QStringLiteral("FillGeometry");
    call.points = PathPoints(path);
    call.brush = BrushName(brush);
    Record(call);
}

void CDrawD2D::DrawGeometry(const QPainterPath& path, float width, D2DBrush brush)
{
    if (m_pPainter) {
        SyncTransform();
        m_pPainter->strokePath(path, StrokePen(MakeBrush(brush), width, false));
    }
    CDrawCall call;
    call.op = QStringLiteral("DrawGeometry");
    call.points = PathPoints(path);
    call.brush = BrushName(brush);
    call.width = width;
    Record(call);
}

// The path is mapped first, so the point must already be in the mapped space.
bool CDrawD2D::GeometryContainsPoint(const QPainterPath& path, const QTransform& transform,
                                     const QPointF& point) const
{
    return transform.map(path).contains(point);
}

// Text longer than kMaxLaidOutChars is cut to that length, both for layout and for the cache
// comparison.
std::wstring CDrawD2D::LaidOutPart(const std::wstring& text)
{
    return text.size() <= kMaxLaidOutChars ? text : text.substr(0, kMaxLaidOutChars);
}

// Looks for a cached layout with the same size, box, family and truncated text. On a miss, it
// reuses the least recently used entry once kKeptLayouts are held, or else appends one. Every call
// resets alignment to near and leading, so alignment must be set afterwards. A font size below
// 0.001 or an empty family returns false and leaves no layout, so later text calls do nothing.
bool CDrawD2D::SetTextLayout(const CTextRecord& record)
{
    m_pLaid = nullptr;
    m_bHasLayout = false;
    if (record.fontSize < 0.001f || record.family.empty())
        return false;
    m_paraAlign = D2DParagraphAlign::Near;
    m_textAlign = D2DTextAlign::Leading;
    const std::wstring text = LaidOutPart(record.text);
    const auto same = [&](const CTextRecord& kept) {
        return kept.fontSize == record.fontSize && kept.width == record.width && kept.height == record.height
               && kept.family == record.family && kept.text == text;
    };
    auto found = std::find_if(m_layouts.begin(), m_layouts.end(),
                              [&](const std::unique_ptr<CLaidOutText>& kept) { return same(kept->record); });
    if (found == m_layouts.end()) {
        if (m_layouts.size() >= kKeptLayouts) {
            // The one used longest ago makes room.
            found = std::min_element(m_layouts.begin(), m_layouts.end(), [](const auto& a, const auto& b) {
                return a->lastUse < b->lastUse;
            });
        } else {
            m_layouts.push_back(std::make_unique<CLaidOutText>());
            found = m_layouts.end() - 1;
        }
        CLaidOutText& laid = **found;
        laid.record = CTextRecord{text, record.fontSize, record.width, record.height, record.family};
        laid.font = QFont(QString::fromStdWString(record.family));
        laid.font.setWeight(QFont::Normal);
        laid.font.setStyle(QFont::StyleNormal);
        // Rounded with a floor of 1: a size of 0.4 gives 1 pixel, 12.6 gives 13.
        laid.font.setPixelSize(qMax(1, static_cast<int>(std::lround(record.fontSize))));
        LayoutText(laid);
        ++m_nLayoutsMade;
    }
    m_pLaid = found->get();
    m_pLaid->lastUse = ++m_nLayoutUses;
    m_font = m_pLaid->font;
    m_bHasLayout = true;
    return true;
}

// Breaks at word boundaries, or anywhere when a word is wider than the box. Each line is set to
// the box width (at least 1) and stacked from y = 0. The block height and the widest natural line
// width are what GetTextMetrics reports.
void CDrawD2D::LayoutText(CLaidOutText& laid)
{
    laid.layout = std::make_unique<QTextLayout>(QString::fromStdWString(laid.record.text), laid.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    float y = 0;
    float widest = 0;
    const float boxWidth = qMax(1.0f, laid.record.width);
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
        line.setLineWidth(boxWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = qMax(widest, static_cast<float>(line.naturalTextWidth()));
    }
    laid.layout->endLayout();
    laid.height = y;
    laid.width = widest;
}

CTextMetrics CDrawD2D::GetTextMetrics() const
{
    CTextMetrics metrics;
    if (!m_bHasLayout)
        return metrics;
    metrics.height = m_pLaid->height;
    metrics.width = m_pLaid->width;
    // For a 50-high box holding 30-high text, Center gives top 10 and Far gives 20; text taller
    // than the box gives a negative top.
    switch (m_paraAlign) {
    case D2DParagraphAlign::Near: metrics.top = 0; break;
    case D2DParagraphAlign::Center: metrics.top = (m_pLaid->record.height - m_pLaid->height) / 2; break;
    case D2DParagraphAlign::Far: metrics.top = m_pLaid->record.height - m_pLaid->height; break;
    }
    return metrics;
}

void CDrawD2D::DrawTextLayout(const QPointF& origin)
{
    if (!m_bHasLayout)
        return;
    const CTextMetrics metrics = GetTextMetrics();
    const CTextRecord& text = m_pLaid->record;
    if (m_pPainter && m_pLaid->layout) {
        SyncTransform();
        m_pPainter->save();
        m_pPainter->setPen(m_color);
        QTextLayout& layout = *m_pLaid->layout;
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            float dx = 0;
            // Each line is aligned against the box width: in a 100-wide box, a 60-wide line moves
            // 20 for Center and 40 for Trailing.
            if (m_textAlign == D2DTextAlign::Center)
                dx = (text.width - line.naturalTextWidth()) / 2;
            else if (m_textAlign == D2DTextAlign::Trailing)
                dx = text.width - line.naturalTextWidth();
            line.draw(m_pPainter.get(), QPointF(origin.x() + dx, origin.y() + metrics.top));
        }
        m_pPainter->restore();
    }
    if (m_pRecorder == nullptr)
        return;
    CDrawCall call;
    call.op = QStringLiteral("DrawText");
    // The record holds the box, not the laid-out extent, and the font size in width.
    call.rect = QRectF(origin.x(), origin.y(), text.width, text.height);
    call.text = QString::fromStdWString(text.text);
    call.width = text.fontSize;
    Record(call);
}

// Stretches the image into target under the current transform; a null image still leaves a record.
void CDrawD2D::DrawImage(const QImage& image, const QRectF& target, const QString& name)
{
    if (m_pPainter) {
        SyncTransform();
        m_pPainter->drawImage(target, image);
    }
    if (m_pRecorder == nullptr)
        return;
    CDrawCall call;
    call.op = QStringLiteral("DrawBitmap");
    call.rect = target;
    call.text = name;
    Record(call);
}

// Places pixels at device coordinates, bypassing the transform. The record keeps the logical
// target, so it matches DrawImage. An empty part only records.
void CDrawD2D::DrawDeviceImage(const QImage& image, const QRect& part, const QPoint& deviceTopLeft,
                               const QRectF& target, const QString& name)
{
    if (m_pPainter && !part.isEmpty()) {
        // Painted untransformed; the painter keeps the pending transform for the next shape.
        if (!m_pPainter->transform().isIdentity()) {
            m_pPainter->resetTransform();
            m_bTransformDirty = true;
        }
        const qreal ratio = DevicePixelRatio();
        // The direct blend is used only at ratio 1, with a premultiplied source and an image
        // target that RawImageTarget accepts, because BlendOnto writes pixels without the
        // painter's state.
        QImage* raw = ratio == 1.0 && image.format() == QImage::Format_ARGB32_Premultiplied ? RawImageTarget() : nullptr;
        if (raw != nullptr)
            MapBlend::BlendOnto(*raw, image, part, deviceTopLeft);  // what drawImage does, without its set-up
        else if (ratio == 1.0)
            m_pPainter->drawImage(deviceTopLeft + part.topLeft(), image, part);
        else  // logical coordinates that land on those device pixels
            m_pPainter->drawImage(QRectF(QPointF(deviceTopLeft + part.topLeft()) / ratio, QSizeF(part.size()) / ratio),
                                  image, part);
    }
    if (m_pRecorder == nullptr)
        return;
    CDrawCall call;
    call.op = QStringLiteral("DrawBitmap");
    call.rect = target;
    call.text = name;
    Record(call);
}

// Returns the painted image only when a plain blend gives what the painter would: no clip, full
// opacity, SourceOver and premultiplied ARGB32; null otherwise.
QImage* CDrawD2D::RawImageTarget() const
{
    if (!m_pPainter)
        return nullptr;
    QPaintDevice* device = m_pPainter->device();
    if (device->devType() != QInternal::Image || m_pPainter->hasClipping() || m_pPainter->opacity() != 1.0
        || m_pPainter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    return image->format() == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

// Compares in device pixels. An image's size is already in pixels, while a widget's logical size
// is scaled, so 800×600 at ratio 1.5 becomes 1200×900. With any clip, the answer is true and the
// painter culls; outside a frame, it is false.
bool CDrawD2D::DeviceRectVisible(const QRect& rect) const
{
    if (!m_pPainter)
        return false;
    if (m_pPainter->hasClipping())
        return true;  // the painter's clip decides
    const QPaintDevice* device = m_pPainter->device();
    QSize pixels(device->width(), device->height());
    if (device->devType() != QInternal::Image)
        pixels = QSize(qCeil(pixels.width() * DevicePixelRatio()), qCeil(pixels.height() * DevicePixelRatio()));
    return QRect(QPoint(0, 0), pixels).intersects(rect);
}

qreal CDrawD2D::DevicePixelRatio() const
{
    // 1 outside a frame, so sizes computed then assume one device pixel per logical unit.
    return m_pPainter ? m_pPainter->device()->devicePixelRatioF() : 1.0;
}

// Renders the vector picture into the target on every call, with no cached raster; it is recorded
// under the same op as bitmaps.
void CDrawD2D::DrawSvg(QSvgRenderer& renderer, const QRectF& target, const QString& name)
{
    if (m_pPainter) {
        SyncTransform();
        renderer.render(m_pPainter.get(), target);
    }
    CDrawCall call;
    call.op = QStringLiteral("DrawBitmap");
    call.rect = target;
    call.text = name;
    Record(call);
}
