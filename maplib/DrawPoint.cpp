/*
 * Draws a topology point's cell into the drawing rectangle and answers clicks, drags and snapping
 * for it. Every placement rescales the stored screen position from m_rcView, the rectangle it was
 * laid out in, into the rectangle in use; nothing is drawn or hit before that view rectangle is
 * set. Draw sizes the cell from the size fractions, lets DrawSymbol pick a CDrawImage painter or a
 * local shape by cell value and map type, then adds marks, the name, the callout of DrawLabels and
 * the picked ring.
 */
#include "maplib/DrawPoint.h"

#include "maplib/DrawBitmap.h"
#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/MapCallout.h"
#include "maplib/MapUtil.h"

#include "base/CodePage.h"

#include <QTransform>
#include <algorithm>

namespace {

// Font family given to the text layout of map type 5 names.
const std::wstring kYaHei = L"微软雅黑";

// Edges turns corner coordinates into a QRectF; Shrunk insets a rectangle by dx and dy on each
// side.
QRectF Edges(const CMapRect& r)
{
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

CMapRect Shrunk(const CMapRect& r, int dx, int dy)
{
    return CMapRect{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// The symbols of the platform type 3 spaces and holes and of a picked point, drawn as shapes.
void FillBox(CDrawD2D& draw, const CMapRect& r, const QColor& fill, const QColor& frame, const QColor& mark, bool ring)
{
    draw.SetColor(fill);
    draw.FillRectangle(Edges(r));
    // Boxes no bigger than 6 px each way stay a plain fill; otherwise a frame a twelfth of the
    // width wide (at least 1 px) is added, and a centred mark with a quarter of the shorter side
    // as radius, either a ring stroked at a third of that or a solid disc.
    if (r.Width() <= 6 && r.Height() <= 6)
        return;
    draw.SetColor(frame);
    draw.DrawRectangle(Edges(r), std::max(1.0f, r.Width() / 12.0f));
    draw.SetColor(mark);
    const QPointF centre((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
    const float radius = std::min(r.Width(), r.Height()) / 4.0f;
    if (ring)
        draw.DrawEllipse(centre, radius, radius, std::max(1.0f, radius / 3));
    else
        draw.FillEllipse(centre, radius, radius);
}

void DrawSpace1(CDrawD2D& draw, const CMapRect& r)
{
    FillBox(draw, r, QColor(214, 222, 232), QColor(120, 136, 160), QColor(120, 136, 160), true);
}

void DrawHole1(CDrawD2D& draw, const CMapRect& r)
{
    FillBox(draw, r, QColor(199, 174, 175), QColor(174, 10, 18), QColor(170, 25, 38), true);
}

void DrawHole2(CDrawD2D& draw, const CMapRect& r)
{
    FillBox(draw, r, QColor(199, 174, 175), QColor(174, 10, 18), QColor(170, 25, 38), false);
}

void DrawPicked(CDrawD2D& draw, const CMapRect& r)
{
    const QPointF centre((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
    // The ring has half the shorter side as radius, at least 2 px, stroked at a fifth of it but at
    // least 1.5 px, around a translucent dot a third as wide.
    const float radius = std::max(2.0f, std::min(r.Width(), r.Height()) / 2.0f);
    draw.SetColor(255, 102, 0, 1.0f);
    draw.DrawEllipse(centre, radius, radius, std::max(1.5f, radius / 5));
    draw.SetColor(255, 102, 0, 0.6f);
    draw.FillEllipse(centre, radius / 3, radius / 3);
}

} // namespace

CDrawPoint::CDrawPoint(CDrawD2D* draw, CDrawImage* pictures)
{
    SetSurface(draw, pictures);
}

// Only the first two texts are kept, converted from the ANSI code page into labels 1 and 2; the
// last two are ignored, as in SetDetails.
void CDrawPoint::SetLabels(const std::string& t1, const std::string& t2, const std::string&, const std::string&)
{
    m_labels[1] = Base::AnsiToUnicode(t1);
    m_labels[2] = Base::AnsiToUnicode(t2);
}

void CDrawPoint::SetName(const std::string& name)
{
    m_labels[0] = Base::AnsiToUnicode(name);
}

void CDrawPoint::SetPodPicture(const std::string& image)
{
    // The folder is the module path up to its last '/' (empty when it has none), and the image,
    // with backslashes turned into slashes, is appended without a separator: module path a/b/c
    // with image \p\q.png gives a/b/p/q.png.
    std::string folder = GetModulePath();
    const size_t cut = folder.find_last_of('/');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    std::string name = image;
    std::replace(name.begin(), name.end(), '\\', '/');
    m_strPodPicture = folder + name;
}

void CDrawPoint::SetPictureName(const std::wstring& name)
{
    SetPodPicture(Base::UnicodeToAnsi(name));
}

void CDrawPoint::SetDetails(const std::wstring& d1, const std::wstring& d2, const std::wstring&, const std::wstring&)
{
    m_labels[1] = d1;
    m_labels[2] = d2;
}

std::wstring CDrawPoint::GetLabelText(int key) const
{
    auto found = m_labels.find(key);
    return found == m_labels.end() ? std::wstring() : found->second;
}

// 64-bit products keep offset times width in range; a view 0–1000 wide mapped to 0–500 moves x 400
// to 200. An unset view returns the position as stored.
QPoint CDrawPoint::Rescaled(const CMapRect& d) const
{
    const CMapRect& v = m_rcView;
    if (v == d || v.Width() == 0 || v.Height() == 0)
        return m_ptScreen;
    const long long x = static_cast<long long>(m_ptScreen.x() - v.left) * d.Width() / v.Width() + d.left;
    const long long y = static_cast<long long>(m_ptScreen.y() - v.top) * d.Height() / v.Height() + d.top;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

CMapRect CDrawPoint::GetScreenRect(const CMapRect& drawRect) const
{
    if (m_rcView.Width() == 0 || m_rcView.Height() == 0)
        return CMapRect();
    const QPoint p = Rescaled(drawRect);
    int hw = 0, hh = 0;
    if (m_fSizeX != 0 && m_fSizeY != 0) {
        hw = static_cast<int>(drawRect.Width() * m_fSizeX / 2);
        hh = static_cast<int>(drawRect.Height() * m_fSizeY / 2);
    }
    return CMapRect{p.x() - hw, p.y() - hh, p.x() + hw, p.y() + hh};
}

void CDrawPoint::Draw(const CMapRect& d)
{
    if (m_pDraw == nullptr || m_rcView.Width() == 0 || m_rcView.Height() == 0)
        return;
    const QPoint p = Rescaled(d);
    float hw = 0, hh = 0;
    if (m_fSizeX != 0 && m_fSizeY != 0) {
        hw = d.Width() * m_fSizeX / 2;
        hh = d.Height() * m_fSizeY / 2;
    }
    const CMapRect f{static_cast<int>(p.x() - hw), static_cast<int>(p.y() - hh), static_cast<int>(p.x() + hw),
                     static_cast<int>(p.y() + hh)};
    // Cells wholly left of or above the client area, or past its right or bottom edge, are
    // skipped.
    if (f.right < 0 || f.bottom < 0 || f.top > m_rcClient.bottom || f.left > m_rcClient.right)
        return;

    // sq is the largest square centred in f inset by 1 px: f 100 by 60 gives q 98 by 58, h 29 and
    // sq 58 by 58. Square symbols go in sq; the bin painters get f.
    const CMapRect q = Shrunk(f, 1, 1);
    const int cx = (q.left + q.right) / 2, cy = (q.top + q.bottom) / 2;
    const int h = std::min(q.Width(), q.Height()) / 2;
    const CMapRect sq{cx - h, cy - h, cx + h, cy + h};
    if (!DrawSymbol(f, sq))
        return;  // a grey square too small for marks

    if (m_nFlags & 0x01) {
        const int radius = std::min(sq.Width(), sq.Height()) / 3;
        m_pDraw->SetColor(255, 0, 0, 200 / 255.0f);
        m_pDraw->FillEllipse(QPointF((sq.left + sq.right) / 2, (sq.top + sq.bottom) / 2), radius, radius);
    }
    // Any cell but value 26 with a negative record coordinate gets a red frame round the middle
    // third of sq.
    if (m_rec.value != 26 && (m_rec.x < 0 || m_rec.y < 0)) {
        const int third = sq.Width() / 3;
        m_pDraw->SetColor(255, 0, 0, 1.0f);
        m_pDraw->DrawRectangle(Edges(Shrunk(sq, third, third)), 1.0f);
    }
    if (m_bBlocked) {
        m_pDraw->SetColor(0, 0, 0, 128 / 255.0f);
        m_pDraw->DrawRectangle(Edges(sq), 1.0f);
    }
    const std::wstring name = GetLabelText(0);
    // Map type 5 writes the name here in white, at half the cell's shorter side, centred across
    // and set against the far edge; DrawLabels skips that map type.
    if (m_nMapType == 5 && !name.empty()) {
        const float size = static_cast<float>(std::min(f.Width(), f.Height()) / 2);
        if (m_pDraw->SetTextLayout(CTextRecord{name, size, static_cast<float>(f.Width()),
                                               static_cast<float>(f.Height()), kYaHei})) {
            m_pDraw->SetParagraphAlignment(D2DParagraphAlign::Far);
            m_pDraw->SetTextAlignment(D2DTextAlign::Center);
            m_pDraw->SetColor(255, 255, 255, 1.0f);
            m_pDraw->DrawTextLayout(QPointF(f.left, f.top));
        }
    }
    if (m_bShowDetails || m_bShowName)
        DrawLabels(f);
    if (m_bPicked)
        DrawPicked(*m_pDraw, q);
}

// The cell-type symbol; false when a grey square ends the drawing (too small for marks).
bool CDrawPoint::DrawSymbol(const CMapRect& f, const CMapRect& sq)
{
    // With no picture table no symbol is drawn, but Draw still adds the marks.
    if (m_pPictures == nullptr)
        return true;
    CDrawImage& p = *m_pPictures;
    const int type = m_rec.value;
    const int mt = m_nMapType;
    const bool simple = p.m_bSimple;
    const auto in = [](const CMapRect& r, void (CDrawImage::*painter)(int, int, int, int, int), CDrawImage& on) {
        (on.*painter)(r.left, r.top, r.right, r.bottom, 1);
    };
    // Any of flags 4, 8 or 16 draws a shelf whatever the cell value.
    if (m_nFlags & (4 | 8 | 16)) {
        in(sq, &CDrawImage::DrawShelf, p);
        return true;
    }
    // Map type 3 has its own holes and spaces; values 29, 40, 42, 43 and 44 draw nothing on other
    // map types, and simple mode hides highways.
    switch (type) {
    case 1:
        if (mt == 5)
            in(f, &CDrawImage::DrawBinType5, p);
        else if (mt == 3)
            in(sq, &CDrawImage::DrawHoleType3, p);
        else
            in(f, &CDrawImage::DrawBin, p);
        return true;
    case 16:
        if (!simple)
            in(sq, &CDrawImage::DrawHighway, p);
        return true;
    case 17: in(sq, &CDrawImage::DrawTurnning, p); return true;
    case 19: in(sq, &CDrawImage::DrawRest, p); return true;
    case 28: in(sq, &CDrawImage::DrawSelfCross, p); return true;
    case 20:
        in(f, mt == 5 ? &CDrawImage::DrawBinType5 : &CDrawImage::DrawBufferBin, p);
        return true;
    case 31: in(sq, &CDrawImage::DrawBufferElevate, p); return true;
    case 27: in(sq, &CDrawImage::DrawCorridor, p); return true;
    case 11: in(sq, &CDrawImage::DrawBattery, p); return true;
    case 1011: in(sq, &CDrawImage::DrawBatteryGray, p); return true;
    case 2011: in(sq, &CDrawImage::DrawBatteryRed, p); return true;
    case 12: in(sq, &CDrawImage::DrawBuffer, p); return true;
    case 10: in(sq, &CDrawImage::DrawWorkCross, p); return true;
    case 21: in(sq, &CDrawImage::DrawBufferCross, p); return true;
    case 22: in(sq, &CDrawImage::DrawLiftCross, p); return true;
    case 23: in(sq, &CDrawImage::DrawHeadCross, p); return true;
    case 24: in(sq, &CDrawImage::DrawEndCross, p); return true;
    case 25: in(sq, &CDrawImage::DrawRecoverCross, p); return true;
    case 26: in(sq, &CDrawImage::DrawMapCross, p); return true;
    case 29:
        if (mt == 3)
            in(sq, &CDrawImage::DrawHoleType3, p);
        return true;
    case 40:
        if (mt == 3)
            p.DrawPicture("space", Edges(sq));
        return true;
    case 42:
        if (mt == 3)
            DrawSpace1(*m_pDraw, sq);
        return true;
    case 43:
        if (mt == 3)
            DrawHole1(*m_pDraw, sq);
        return true;
    case 44:
        if (mt == 3)
            DrawHole2(*m_pDraw, sq);
        return true;
    case 13: in(sq, &CDrawImage::DrawSpin, p); return true;
    case 2:
    case 3:
    case 4: in(sq, &CDrawImage::DrawShelf, p); return true;
    default: break;
    }
    // Other values from 1 to 99 get a grey square unless simple mode is on; values outside that
    // range draw nothing. The grey is (value * 100) % 125 + 125, between 125 and 249: value 5
    // gives 125, value 7 gives 200.
    if (type < 1 || type > 99 || simple)
        return true;
    const int g = (type * 100) % 125 + 125;
    m_pDraw->SetColor(g, g, g, 1.0f);
    m_pDraw->FillRectangle(Edges(sq));
    // Squares no bigger than 6 px each way end Draw here, before any mark.
    if (sq.Width() <= 6 && sq.Height() <= 6)
        return false;
    m_pDraw->SetColor(157, 169, 184, 1.0f);
    m_pDraw->DrawRectangle(Edges(sq), 2.0f);
    return true;
}

void CDrawPoint::DrawLabels(const CMapRect& f)
{
    if (m_nMapType == 5 || m_pPictures == nullptr)
        return;
    std::vector<std::wstring> lines;
    // Empty texts are left out, so the callout holds only texts that exist: the name, then details
    // 1 and 2, each when its switch is on.
    const auto add = [&](int key) {
        const std::wstring text = GetLabelText(key);
        if (!text.empty())
            lines.push_back(text);
    };
    if (m_bShowName)
        add(0);
    if (m_bShowDetails) {
        add(1);
        add(2);
    }
    CCalloutStyle style;
    style.fill = QColor(67, 80, 114, 216);
    style.text = QColor(255, 255, 255);
    style.centred = false;
    // The callout is sized by the view's picture scale and placed from the cell rectangle and the
    // view's top edge.
    DrawCallout(*m_pDraw, lines, CalloutUnit(m_pPictures->m_fPictureScale), f, m_rcView.top, style);
}

void CDrawPoint::DrawPod(const CMapRect& d, float fx, float fy, int angle)
{
    if (m_pDraw == nullptr || m_rcView.Width() == 0 || m_rcView.Height() == 0)
        return;
    const QPoint p = Rescaled(d);
    int hx = 0, hy = 0;
    if (fx != 0 && fy != 0) {
        hy = static_cast<int>(d.Height() * fy / 2);
        hx = static_cast<int>(d.Width() * fx / 2);
    }
    const CMapRect a{p.x() - hx, p.y() - hy, p.x() + hx, p.y() + hy};
    // The rectangle is computed first, but nothing is drawn without a pod, a pod picture path and
    // a picture table.
    if (!m_bHasPod || m_strPodPicture.empty() || m_pPictures == nullptr)
        return;
    const char* name = nullptr;
    // The picture is chosen by a substring of the pod path and must already be a key of the table;
    // loading happens only after that, on first use.
    if (m_strPodPicture.find("zord_shelf") != std::string::npos && m_pPictures->m_mapImages.count("zord_shelf"))
        name = "zord_shelf";
    else if (m_strPodPicture.find("zord_car") != std::string::npos && m_pPictures->m_mapImages.count("zord_car"))
        name = "zord_car";
    if (name == nullptr)
        return;
    if (!m_pPictures->m_bLoaded)
        m_pPictures->LoadPictures();
    CDrawBitmap* picture = m_pPictures->Find(name);
    if (picture == nullptr)
        return;
    // The turn is made about the cell centre on top of the current transform, which is restored
    // afterwards so later drawing is not rotated.
    const QTransform saved = m_pDraw->Transform();
    const QPointF centre((a.left + a.right) / 2, (a.top + a.bottom) / 2);
    QTransform turn = saved;
    turn.translate(centre.x(), centre.y());
    turn.rotate(-angle);
    turn.translate(-centre.x(), -centre.y());
    m_pDraw->SetTransform(turn);
    picture->Draw(*m_pDraw, Edges(a), QString::fromLatin1(name));
    m_pDraw->SetTransform(saved);
}

bool CDrawPoint::HitTest(const QPoint& m, const CMapRect& d, int rotation)
{
    const CMapRect& v = m_rcView;
    if (v.Width() == 0 || v.Height() == 0)
        return false;
    // The position is rescaled with the view turned: at 90 degrees the screen y feeds x and the
    // distance from the view's right edge feeds y; at 180 both are mirrored. With v equal to d as
    // 0,0–800,600 and 180 degrees, (100, 50) becomes (700, 550). Other rotations keep the stored
    // position.
    const long long wd = d.Width(), hd = d.Height(), w0 = v.Width(), h0 = v.Height();
    long long x = m_ptScreen.x(), y = m_ptScreen.y();
    const long long px = x, py = y;
    if (v != d) {
        switch (rotation) {
        case 0: x = (px - v.left) * wd / w0 + d.left; y = (py - v.top) * hd / h0 + d.top; break;
        case 90: x = (py - v.top) * hd / h0 + d.left; y = (v.right - px) * wd / w0 + d.top; break;
        case -90: x = (v.bottom - py) * hd / h0 + d.left; y = (px - v.left) * wd / w0 + d.top; break;
        case 180: x = (v.right - px) * wd / w0 + d.left; y = (v.bottom - py) * hd / h0 + d.top; break;
        default: break;
        }
    } else {
        switch (rotation) {
        case 90: x = d.left + py - d.top; y = d.top + d.right - px; break;
        case -90: x = d.left + d.bottom - py; y = d.top + px - d.left; break;
        case 180: x = d.left + d.right - px; y = d.top + d.bottom - py; break;
        default: break;
        }
    }
    long long halfW = 0, halfH = 0;
    if (m_fSizeX != 0 && m_fSizeY != 0) {
        // At 90 or -90 degrees the half sizes swap axes; the test is half-open, so the right and
        // bottom edges do not hit.
        if (rotation == 90 || rotation == -90) {
            halfH = static_cast<long long>(wd * m_fSizeX / 2);
            halfW = static_cast<long long>(hd * m_fSizeY / 2);
        } else {
            halfH = static_cast<long long>(hd * m_fSizeY / 2);
            halfW = static_cast<long long>(wd * m_fSizeX / 2);
        }
    }
    return m.x() >= x - halfW && m.x() < x + halfW && m.y() >= y - halfH && m.y() < y + halfH;
}

bool CDrawPoint::DragTo(QPoint& from, const QPoint& to, CMapRect& repaint, CMapRect& bounds)
{
    // A drop outside bounds is refused; otherwise bounds is handed back as the view rectangle, the
    // new position is stored as given, and from moves along for the next step.
    if (!bounds.Contains(to))
        return false;
    repaint = MoveRect(from, to);
    bounds = m_rcView;
    m_ptScreen = to;
    from = to;
    return true;
}

bool CDrawPoint::IsNearX(int& value, const CMapRect& d)
{
    // Unlike a line, a point only reports nearness within 3 px and leaves value as it is.
    return std::abs(Rescaled(d).x() - value) <= 3;
}

bool CDrawPoint::IsNearY(int& value, const CMapRect& d)
{
    return std::abs(Rescaled(d).y() - value) <= 3;
}

bool CDrawPoint::GetScreenPoint(QPoint& out, const CMapRect& d)
{
    out = Rescaled(d);
    return true;
}

void CDrawPoint::MoveAlong(int mode, const QPoint& point, const CMapRect& bounds)
{
    if (mode < 0 || mode > 6)
        return;
    QPoint kept = m_ptScreen;
    // Modes outside 0 to 6 were already ignored. The kept position is rescaled into bounds; mode 2
    // then takes the whole point, modes 3, 4 and 6 its y, the others its x, and the view becomes
    // bounds so later rescaling to bounds is the identity.
    if (!m_rcView.IsEmpty() && m_rcView != bounds)
        kept = QPoint(static_cast<int>(static_cast<long long>(kept.x() - m_rcView.left) * bounds.Width()
                                           / m_rcView.Width() + bounds.left),
                      static_cast<int>(static_cast<long long>(kept.y() - m_rcView.top) * bounds.Height()
                                           / m_rcView.Height() + bounds.top));
    QPoint result = kept;
    if (mode == 2)
        result = point;
    else if (mode == 3 || mode == 4 || mode == 6)
        result.setY(point.y());
    else
        result.setX(point.x());
    m_ptScreen = result;
    m_rcView = bounds;
}
