#pragma once
// The map's drawing surface: a layer over QPainter offering the operations the map
// painters use (recoloured solid brush, gradient brushes, dash-dot stroke, winding
// polygons, text layout with metrics, pictures). It draws into a widget or an image,
// and can record every operation for tests.

#include "maplib/DrawCall.h"
#include "maplib/ZandorExport.h"

#include <QFont>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QTransform>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QPaintDevice;
class QTextLayout;
class QWidget;

enum class D2DBrush { Solid, TopBand, BottomBand, DarkBand, Track };
enum class D2DParagraphAlign { Near, Center, Far };
enum class D2DTextAlign { Leading, Center, Trailing };

// A text to lay out: the text, font size in pixels, layout box and font family.
struct CTextRecord
{
    std::wstring text;
    float fontSize = 0;
    float width = 0;
    float height = 0;
    std::wstring family;
};

struct CTextMetrics
{
    float top = 0;     // offset of the first line from the box top
    float width = 0;
    float height = 0;  // laid-out height of all lines
};

class ZANDOR_EXPORT CDrawD2D
{
public:
    CDrawD2D();
    virtual ~CDrawD2D();
    CDrawD2D(const CDrawD2D&) = delete;
    CDrawD2D& operator=(const CDrawD2D&) = delete;

    // Targets: a window (its client area) or an image. Binding one unbinds the other.
    void SetHwnd(QWidget* window);
    void SetTargetImage(QImage* image);
    // Every operation is appended here while set (and still painted when a target is bound).
    void SetRecorder(std::vector<CDrawCall>* recorder) { m_pRecorder = recorder; }
    std::vector<CDrawCall>* Recorder() const { return m_pRecorder; }

    // 0 when a target is bound (the brushes then exist), -1 otherwise.
    virtual long CreateDeviceResources();
    virtual long OnRender();
    void DiscardDeviceResources();
    bool HasDeviceResources() const { return m_bResources; }
    void Resize(int width, int height);
    QSize TargetSize() const;

    bool BeginDraw();
    long EndDraw();
    bool IsDrawing() const { return m_pPainter != nullptr; }
    void SetTransform(const QTransform& transform);
    QTransform Transform() const { return m_transform; }
    // paint false: recorded only (what follows covers the whole target).
    void Clear(const QColor& color, bool paint = true);

    // The one solid brush, recoloured before each shape.
    void SetColor(const QColor& color) { m_color = color; ++m_nColorChanges; }
    void SetColor(int r, int g, int b, float opacity = 1.0f);
    void SetColorArgb(int a, int r, int g, int b) { m_color = QColor(r, g, b, a); ++m_nColorChanges; }
    QColor Color() const { return m_color; }
    // Counts recolourings (a drawing replayed from a cache restores the colour it left).
    quint64 ColorChanges() const { return m_nColorChanges; }
    void SetGradientPoints(D2DBrush brush, const QPointF& start, const QPointF& end);

    void FillRectangle(const QRectF& rect, D2DBrush brush = D2DBrush::Solid);
    void DrawRectangle(const QRectF& rect, float width, bool dashDot = false);
    void FillEllipse(const QPointF& centre, float rx, float ry);
    void DrawEllipse(const QPointF& centre, float rx, float ry, float width);
    void DrawLine(const QPointF& from, const QPointF& to, float width, bool dashDot = false);
    // A winding polygon through the points (the first is the start; an open figure
    // that filling closes). Replaces the previous one.
    const QPainterPath& BuildPolygon(const QPointF* points, int count);
    const QPainterPath& BuildPolygon(const QPolygonF& points) { return BuildPolygon(points.constData(), points.size()); }
    void FillGeometry(const QPainterPath& path, D2DBrush brush = D2DBrush::Solid);
    void DrawGeometry(const QPainterPath& path, float width, D2DBrush brush = D2DBrush::Solid);
    bool GeometryContainsPoint(const QPainterPath& path, const QTransform& transform, const QPointF& point) const;

    // Texts are laid out up to this many characters. A map label is a name or a short note, and
    // laying out one unbroken run takes time that grows with the square of its length: 1,024
    // characters take at most a few milliseconds even in a box one pixel wide, 128 Ki seconds.
    static constexpr size_t kMaxLaidOutChars = 1024;
    // The first kMaxLaidOutChars characters of a text.
    static std::wstring LaidOutPart(const std::wstring& text);

    // Makes the record's text (cut to kMaxLaidOutChars) the current layout; false (and no
    // layout) for an empty family or size < 0.001. Recent layouts are kept: a text is laid out
    // again only when its text, font, size or box changes.
    bool SetTextLayout(const CTextRecord& record);
    // Layouts made so far (a kept one taken again is not counted).
    quint64 TextLayoutsMade() const { return m_nLayoutsMade; }
    bool HasTextLayout() const { return m_bHasLayout; }
    void SetParagraphAlignment(D2DParagraphAlign align) { m_paraAlign = align; }
    void SetTextAlignment(D2DTextAlign align) { m_textAlign = align; }
    CTextMetrics GetTextMetrics() const;
    void DrawTextLayout(const QPointF& origin);

    // A picture stretched into the rectangle, smooth scaling, opacity 1.
    void DrawImage(const QImage& image, const QRectF& target, const QString& name = QString());
    // `part` of a picture already rasterised in device pixels, the picture's top left placed at a
    // device position whatever the transform; recorded as the picture stretched into the target
    // under the transform.
    void DrawDeviceImage(const QImage& image, const QRect& part, const QPoint& deviceTopLeft, const QRectF& target,
                         const QString& name);
    // Device pixels per logical pixel of what is painted on (1 while not drawing).
    qreal DevicePixelRatio() const;
    // False only when a device rectangle lies wholly outside the target.
    bool DeviceRectVisible(const QRect& rect) const;
    void DrawSvg(class QSvgRenderer& renderer, const QRectF& target, const QString& name);

    // Layers: while a layer is open everything paints into it (same hints and transform);
    // closing it returns to the frame's target. A layer image is put back at device (0, 0),
    // unrecorded, only the part given (in the layer's pixels; a layer has the target's pixel
    // ratio).
    bool BeginLayer(QImage* layer);
    void EndLayer();
    // `part` of a layer kept as a ring whose top left lies at `origin` in the image.
    void DrawLayer(const QImage& layer, const QRect& part, const QPoint& origin = QPoint());

    // The painter, with the current transform applied.
    QPainter* Painter() const;
    // The image being painted when pixels written straight into it (premultiplied source-over
    // in device pixels) look as the painter would paint them: an ARGB32 premultiplied image,
    // painted unclipped, opaque, source-over. Otherwise null.
    QImage* RawImageTarget() const;
    bool LayerOpen() const { return m_pFramePainter != nullptr; }

private:
    struct CLaidOutText;
    static std::unique_ptr<QPainter> StartPainter(QPaintDevice* device);
    // The painter takes the transform only when something is painted (transforms set
    // around an operation that does not paint cost nothing).
    void SyncTransform() const;
    QBrush MakeBrush(D2DBrush brush) const;
    static QString BrushName(D2DBrush brush);
    void Record(CDrawCall call);
    static void LayoutText(CLaidOutText& text);

    QPointer<QWidget> m_hWnd;
    QImage* m_pImage = nullptr;
    std::unique_ptr<QPainter> m_pPainter;
    std::unique_ptr<QPainter> m_pFramePainter;  // parked while a layer is open
    mutable bool m_bTransformDirty = false;
    std::vector<CDrawCall>* m_pRecorder = nullptr;
    bool m_bResources = false;

    QColor m_color = Qt::white;
    quint64 m_nColorChanges = 0;
    QPointF m_gradStart[5];
    QPointF m_gradEnd[5];
    QTransform m_transform;
    QPainterPath m_path;

    // A text laid out, kept for the frames to come.
    struct CLaidOutText
    {
        CTextRecord record;
        QFont font;
        std::unique_ptr<QTextLayout> layout;
        float height = 0;
        float width = 0;
        quint64 lastUse = 0;
    };
    static constexpr size_t kKeptLayouts = 64;
    std::vector<std::unique_ptr<CLaidOutText>> m_layouts;
    quint64 m_nLayoutUses = 0;
    quint64 m_nLayoutsMade = 0;
    CLaidOutText* m_pLaid = nullptr;  // the current layout
    bool m_bHasLayout = false;
    QFont m_font;
    D2DParagraphAlign m_paraAlign = D2DParagraphAlign::Near;
    D2DTextAlign m_textAlign = D2DTextAlign::Leading;
};
