/*
 * Holds two widgets: an element legend panel and a one-button toolbar. The legend draws through
 * the CDrawD2D painter, onto itself or onto an image passed to RenderTo. It draws a dark header
 * band with the map's captions, then a grid of element rows, each a swatch chosen by SwatchOf
 * beside a translated or supplied name. A timer repaints the legend every kRefreshMs. The
 * toolbar's button only posts the toolbar message to its parent.
 */
#include "maplib/EmapToolBarWnd.h"

#include "maplib/ButtonSTSkin.h"
#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/MapTranslation.h"
#include "maplib/Picture.h"
#include "maplib/WinMsg.h"

#include "base/CodePage.h"

#include <QDebug>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintEvent>

#include <cmath>

namespace {

const std::wstring kYaHei = L"微软雅黑";

struct FixedRow { int code; const char* key; };
// These rows appear in every legend, keyed by element code, with the key passed through EMapTr to
// give the caption.
const FixedRow kFixedRows[8] = {{-1, "Barrier"}, {11, "Battery"}, {12, "Buffer"},   {13, "Spin"},
                                {16, "Highway"}, {17, "Turnning"}, {19, "Rest"}, {28, "Selfcross"}};

bool OneOf(int code, std::initializer_list<int> codes)
{
    for (int c : codes) {
        if (c == code)
            return true;
    }
    return false;
}

} // namespace

CEmapToolBarElementWnd::CEmapToolBarElementWnd(QWidget* parent)
    : QWidget(parent), m_pDraw(std::make_unique<CDrawD2D>()), m_pImages(std::make_unique<CDrawImage>(m_pDraw.get()))
{
    setObjectName(QStringLiteral("EmapToolBarElementWnd"));
    resize(200, 200);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    m_timer.start();
}

CEmapToolBarElementWnd::~CEmapToolBarElementWnd() = default;

int CEmapToolBarElementWnd::SetCaptions(const char* mapName, const char* second, const char* mapSize,
                                        const char* gridSize)
{
    const char* texts[4] = {mapName, second, mapSize, gridSize};
    // A null caption is stored as empty text.
    for (int i = 0; i < 4; ++i)
        m_captions[i] = texts[i] != nullptr ? texts[i] : "";
    return 0;
}

int CEmapToolBarElementWnd::SetTypeList(const std::map<int, std::pair<int, std::string>>& types)
{
    // Rows are assigned by code and never cleared: a supplied type with a fixed row's code
    // replaces that caption, and rows from earlier calls stay. Only each entry's code and name are
    // used, not the entry's own key.
    for (const FixedRow& row : kFixedRows)
        m_rows[row.code] = EMapTr(row.key);
    for (const auto& entry : types)
        m_rows[entry.second.first] = entry.second.second;
    update();
    return static_cast<int>(m_rows.size());
}

int CEmapToolBarElementWnd::SetMode(int mode, int unused)
{
    Q_UNUSED(unused);
    m_nMode = mode;
    return 0;
}

CEmapToolBarElementWnd::Swatch CEmapToolBarElementWnd::SwatchOf(int code, int mode, int* grey)
{
    // Order matters: in mode 3 these codes get their own pictures; outside mode 3, the six codes
    // in the next check draw nothing, while 1, 27 and 28 fall through to the ordinary painters.
    if (mode == 3 && OneOf(code, {1, 27, 28, 14, 43, 29, 44, 40, 42}))
        return Swatch::ModeThreePainter;
    if (OneOf(code, {14, 43, 29, 44, 40, 42}))
        return Swatch::None;
    if (OneOf(code, {-1, 1, 2, 3, 4, 10, 11, 12, 13, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 31, 1011, 2011}))
        return Swatch::Painter;
    if (code >= 1 && code <= 99) {
        // Other codes from 1 to 99 get a grey from 125 to 249: code 5 gives 500 % 125 + 125 = 125,
        // and code 6 gives 100 + 125 = 225.
        if (grey != nullptr)
            *grey = (code * 100) % 125 + 125;
        return Swatch::Grey;
    }
    return Swatch::None;
}

QPoint CEmapToolBarElementWnd::RowPlace(int n, int clientWidth)
{
    const int W = clientWidth - 10;
    // Lays rows out in three equal columns in the width less 10, 25 pixels apart, starting 105
    // down below the 100-pixel header. Example: clientWidth 190 gives columns 60 wide, and row 4
    // sits at (70, 130).
    return QPoint(10 + (W / 3) * (n % 3), 5 + 100 + 25 * (n / 3));
}

void CEmapToolBarElementWnd::DrawSwatch(int code, int x, int y)
{
    // The 25 x 25 square less a pixel on every side, then the largest centred square in it.
    const int l = x + 1, t = y + 1, r = x + 24, b = y + 24;
    // Here side is 23, so the centred square is the inner square itself.
    const int side = qMin(r - l, b - t);
    const int sl = l + (r - l - side) / 2, st = t + (b - t - side) / 2, sr = sl + side, sb = st + side;
    int grey = 0;
    CDrawImage& p = *m_pImages;
    switch (SwatchOf(code, m_nMode, &grey)) {
    case Swatch::None: return;
    case Swatch::Grey:
        if (side <= 6)
            return;
        // The swatch is filled with the code's grey, then outlined 2 pixels wide in a fixed
        // grey-blue.
        m_pDraw->SetColorArgb(255, grey, grey, grey);
        m_pDraw->FillRectangle(QRectF(QPointF(sl, st), QPointF(sr, sb)));
        m_pDraw->SetColorArgb(255, 157, 169, 184);
        m_pDraw->DrawRectangle(QRectF(QPointF(sl, st), QPointF(sr, sb)), 2.0f);
        return;
    case Swatch::ModeThreePainter:
        switch (code) {
        case 1: p.DrawBinType3(sl, st, sr, sb); break;
        case 27: p.DrawRepair(sl, st, sr, sb); break;
        case 28: p.DrawSelfCrossType3(sl, st, sr, sb); break;
        case 14: case 43: p.DrawSpin2Type3(sl, st, sr, sb); break;
        case 29: case 44: p.DrawHoleType3(sl, st, sr, sb); break;
        case 40:
        case 42: p.DrawPicture("space", QRectF(QPointF(sl, st), QPointF(sr, sb))); break;
        default: break;
        }
        return;
    case Swatch::Painter: break;
    }
    switch (code) {
    case -1: p.DrawBarrier(sl, st, sr, sb); break;
    case 1: p.DrawBin(sl, st, sr, sb); break;
    case 2: case 3: case 4: p.DrawShelf(sl, st, sr, sb); break;
    case 10: p.DrawWorkCross(sl, st, sr, sb); break;
    case 11: p.DrawBattery(sl, st, sr, sb); break;
    case 1011: p.DrawBatteryGray(sl, st, sr, sb); break;
    case 2011: p.DrawBatteryRed(sl, st, sr, sb); break;
    case 12: p.DrawBuffer(sl, st, sr, sb); break;
    case 13: p.DrawSpin(sl, st, sr, sb); break;
    case 16: p.DrawHighway(sl, st, sr, sb); break;
    case 17: p.DrawTurnning(sl, st, sr, sb); break;
    case 19: p.DrawRest(sl, st, sr, sb); break;
    case 20: p.DrawBufferBin(sl, st, sr, sb); break;
    case 21: p.DrawBufferCross(sl, st, sr, sb); break;
    case 22: p.DrawLiftCross(sl, st, sr, sb); break;
    case 23: p.DrawHeadCross(sl, st, sr, sb); break;
    case 24: p.DrawEndCross(sl, st, sr, sb); break;
    case 25: p.DrawRecoverCross(sl, st, sr, sb); break;
    case 26: p.DrawMapCross(sl, st, sr, sb); break;
    case 27: p.DrawCorridor(sl, st, sr, sb); break;
    case 28: p.DrawSelfCross(sl, st, sr, sb); break;
    case 31: p.DrawBufferElevate(sl, st, sr, sb); break;
    default: break;
    }
}

float CEmapToolBarElementWnd::RowCaptionSize(const std::string& text, float size, float width)
{
    // A long type name is drawn smaller rather than broken inside the word.
    QFont font(QString::fromStdWString(kYaHei));
    const QString caption = QString::fromStdWString(Base::AnsiToUnicode(text));
    float fitted = size;
    // Steps down one pixel at a time until the caption fits the width; if 9 still does not fit,
    // the loop ends at 8 without measuring it.
    for (; fitted > 8.0f; fitted -= 1.0f) {
        font.setPixelSize(static_cast<int>(std::lround(fitted)));
        if (QFontMetricsF(font).horizontalAdvance(caption) <= width)
            break;
    }
    return fitted;
}

void CEmapToolBarElementWnd::DrawLabel(const std::string& text, float size, float x, float y, float w, float h,
                                       int vertical)
{
    if (!m_pDraw->SetTextLayout(CTextRecord{Base::AnsiToUnicode(text), size, w, h, kYaHei}))
        return;
    m_pDraw->SetTextAlignment(D2DTextAlign::Leading);
    // Vertical 0 aligns the text to the top of its box, 1 to the middle and any other value to the
    // bottom; text always starts at the leading edge.
    m_pDraw->SetParagraphAlignment(vertical == 0   ? D2DParagraphAlign::Near
                                   : vertical == 1 ? D2DParagraphAlign::Center
                                                   : D2DParagraphAlign::Far);
    m_pDraw->DrawTextLayout(QPointF(x, y));
}

void CEmapToolBarElementWnd::Paint()
{
    // RenderTo sets m_pTarget only for the length of one Paint, so normally the window itself is
    // the surface.
    if (m_pTarget != nullptr)
        m_pDraw->SetTargetImage(m_pTarget);
    else
        m_pDraw->SetHwnd(this);
    // Nothing is drawn if device resources or BeginDraw fail; the next repaint tries again.
    if (m_pDraw->CreateDeviceResources() != 0 || !m_pDraw->BeginDraw())
        return;
    m_pDraw->SetTransform(QTransform());
    m_pDraw->Clear(Qt::white);
    const int width = this->width(), height = this->height();
    m_pDraw->SetColor(255, 255, 255);
    m_pDraw->FillRectangle(QRectF(0, 0, width, height));
    // The gradient spans the top 100 pixels, forming the header band behind the white captions.
    m_pDraw->SetGradientPoints(D2DBrush::DarkBand, QPointF(width / 2.0, 0), QPointF(width / 2.0, 100));
    m_pDraw->FillRectangle(QRectF(0, 0, width, 100), D2DBrush::DarkBand);
    // As much margin on the right as on the left, so that no caption runs to the edge beside
    // the map's tool buttons: the rows are laid out in the box less that margin.
    const int rowsWidth = width - 10;
    const float L = 10, T = 5, W = static_cast<float>(width - 20);
    m_pDraw->SetColor(255, 255, 255);
    DrawLabel(m_captions[0], 20, L, T + 5, W, 25, 1);
    m_pDraw->SetColor(255, 255, 255);
    DrawLabel(m_captions[1], 12, L, T + 30, W, 20, 1);
    // The map size value sits at the bottom of its box and its label at the top of the box below;
    // the grid size column repeats this 90 pixels to the right.
    DrawLabel(m_captions[2], 12, L, T + 50, 90, 25, 2);
    DrawLabel(EMapTr("Map Size"), 12, L, T + 75, 90, 25, 0);
    DrawLabel(m_captions[3], 12, L + 90, T + 50, 100, 25, 2);
    DrawLabel(EMapTr("Map Grid Size"), 12, L + 90, T + 75, 100, 25, 0);
    int n = 0;
    // Each row's name gets the column width less the 25-pixel swatch, for example 35 pixels in a
    // 200-wide panel, and RowCaptionSize shrinks it to fit.
    const int column = (rowsWidth - 10) / 3;
    for (const auto& row : m_rows) {
        const QPoint at = RowPlace(n++, rowsWidth);
        DrawSwatch(row.first, at.x(), at.y());
        m_pDraw->SetColor(0, 0, 0);
        DrawLabel(row.second, RowCaptionSize(row.second, 12, column - 25), at.x() + 25, at.y(), column - 25, 25, 1);
    }
    // After a failed EndDraw, device resources and loaded pictures are dropped; each Paint calls
    // CreateDeviceResources again before drawing.
    if (m_pDraw->EndDraw() != 0) {
        m_pDraw->DiscardDeviceResources();
        m_pImages->ReleasePictures();
    }
}

void CEmapToolBarElementWnd::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);
    Paint();
}

void CEmapToolBarElementWnd::RenderTo(QImage& image)
{
    // The image is only borrowed for this call; the target is cleared afterwards so later paints
    // go to the window.
    m_pTarget = &image;
    Paint();
    m_pTarget = nullptr;
}

CEmapToolBarWnd::CEmapToolBarWnd(QWidget* parent)
    : QWidget(parent),
      m_first(CResourceLoader::Instance().LoadPng(443)),
      m_second(CResourceLoader::Instance().LoadPng(444))
{
    setObjectName(QStringLiteral("EmapToolBarWnd"));
    resize(32, 28);
    m_pButton = new CButtonST_Skin(this);
    m_pButton->setObjectName(QStringLiteral("EmapToolBarButton"));
    m_pButton->SetControlId(kButtonId);
    m_pButton->SetSkin(&m_first, nullptr, &m_second, nullptr);
    // The button starts at (-1, -1); each resize moves it to (0, 0).
    m_pButton->setGeometry(-1, -1, 32, 28);
    connect(m_pButton, &QPushButton::clicked, this, &CEmapToolBarWnd::OnButton);
}

CEmapToolBarWnd::~CEmapToolBarWnd()
{
    try {
        // The button is a child widget, deleted by QWidget; only the pointer is cleared here.
        m_pButton = nullptr;
    } catch (...) {
        qDebug() << "CEmapToolBarWnd::~CEmapToolBarWnd  exception";
    }
}

void CEmapToolBarWnd::OnButton()
{
    // Both message parameters are 0; the parent decides what a toolbar press does.
    PostMessage(parentWidget(), WM_EMAP_TOOLBAR, 0, 0);
}

void CEmapToolBarWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_pButton->setGeometry(0, 0, 32, 28);
}
