/*
 * Keeps one drawable map element (its picture names, position, heading, status flags, roller code,
 * track and detail texts) and paints it on a CDrawD2D surface. Pictures come from a shared cache,
 * m_pCache, by substring match on the picture name, and are held as pointers that can be cleared
 * and fetched again lazily during Draw. SetImage must run first, since it sets the drawing surface
 * without which Draw does nothing. Each change method returns whether anything changed. Draw maps
 * the element from the view rectangle it was placed in onto the current one, then paints halo,
 * base picture, one overlay kind, alarm square, callout and mark in that order.
 */
#include "maplib/EMapElement.h"

#include "maplib/DrawBitmap.h"
#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/MapCallout.h"

#include "base/CodePage.h"

#include <QDebug>
#include <QTransform>
#include <algorithm>
#include <cctype>

namespace {

// The first substring match wins, so each longer name must come before the shorter one it
// contains: "zord_online" contains "online" and would never be chosen if listed after it. The same
// holds below for "zord_shelf" before "shelf" and "unusal_post" before "post".
const char* const kBaseNames[] = {"zord_online", "zord_offline", "zord_alarm", "online", "offline", "alarm"};
const char* const kOverlayNames[] = {"zord_shelf", "zord_car", "shelf", "unusal_post", "post"};

QRectF Edges(double l, double t, double r, double b)
{
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// The picture keys the drawing is recorded under, made once.
const QString& KeyOf(const char* name)
{
    // Built once on first call and never changed afterwards, so the returned references stay valid
    // for the rest of the program; a null or unlisted name falls back to the "picture" key.
    static const std::map<std::string, QString> keys = [] {
        std::map<std::string, QString> made;
        for (const char* n : {"zord_online", "zord_offline", "zord_alarm", "online", "offline", "alarm", "zord_shelf",
                              "zord_car", "shelf", "unusal_post", "post", "zord_charging", "charging",
                              "zord_exclude", "exclude", "zord_stop", "stop", "roller4_full", "roller4_empty",
                              "roller2_full", "roller2_empty", "roller1_full", "roller1_empty", "picture"})
            made.emplace(n, QString::fromLatin1(n));
        return made;
    }();
    auto found = keys.find(name != nullptr ? name : "picture");
    return found != keys.end() ? found->second : keys.at("picture");
}

CMapRect Truncated(const QRectF& r)
{
    return RectFromRectF(static_cast<float>(r.left()), static_cast<float>(r.top()), static_cast<float>(r.right()),
                         static_cast<float>(r.bottom()));
}

} // namespace

CEMapElement::~CEMapElement()
{
    try {
        // The pointers are only cleared here, not deleted.
        m_pCache = nullptr;
        m_pBase = m_pOverlay = m_pCharging = m_pExcluded = m_pStopped = nullptr;
    } catch (...) {
        qDebug() << "CEMapElement::~CEMapElement() exception";
    }
}

int CEMapElement::PictureKindOf(const std::string& name, bool gifKnown)
{
    // The extension is lower-cased, or the whole name is used when there is no dot: "Car.PNG"
    // gives 1 and "bmp" gives 0. A gif counts only when gifKnown; otherwise it gives 10 like any
    // unknown extension, and Draw paints a base picture only for kinds 0 and 1.
    const size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? name : name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "bmp")
        return 0;
    if (ext == "png")
        return 1;
    if (ext == "ico")
        return 2;
    if (gifKnown && ext == "gif")
        return 3;
    return 10;
}

bool CEMapElement::SetImage(const std::wstring&, const std::wstring&, const std::wstring& picture, CDrawD2D* draw,
                            int index)
{
    // The first two strings are ignored, and without a cache nothing changes. Status pictures are
    // fetched below; a miss leaves null for StatusPicture to retry later.
    if (m_pCache == nullptr)
        return false;
    m_strPicture = Base::UnicodeToAnsi(picture);
    // Reset so the new name may be looked for on disk once.
    m_bFileTried = false;
    SelectBasePicture();
    m_pStopped = m_pCache->Find(StatusName(8));
    m_pExcluded = m_pCache->Find(StatusName(4));
    m_pCharging = m_pCache->Find(StatusName(2));
    m_nKind = PictureKindOf(m_strPicture, false);
    m_pDraw = draw;
    m_nIndex = index;
    return true;
}

void CEMapElement::EnsurePicturesLoaded()
{
    if (m_pCache != nullptr && !m_pCache->m_bLoaded)
        m_pCache->LoadPictures();
}

void CEMapElement::SelectBasePicture()
{
    if (m_pCache == nullptr)
        return;
    EnsurePicturesLoaded();
    for (const char* name : kBaseNames) {
        // Both are needed: the name must contain the key and the cache must hold that picture,
        // else the next name is tried.
        if (m_strPicture.find(name) != std::string::npos && m_pCache->m_mapImages.count(name) != 0) {
            m_szBaseName = name;
            m_pBaseKey = &KeyOf(name);
            m_pBase = m_pCache->Find(name);
            return;
        }
    }
    // A picture file of the host's own: asked for once per name (a missing file is not looked
    // for again at every frame).
    m_szBaseName = nullptr;
    m_pBaseKey = &KeyOf(nullptr);
    std::string path = m_strPicture;
    std::replace(path.begin(), path.end(), '\\', '/');
    // A file load is tried at most once per name, since m_bFileTried is reset only by SetImage,
    // ChangeImage and ClearPictures; the lookup below still runs on every call.
    if (!m_bFileTried && !path.empty() && m_pCache->m_bLoaded) {  // loaded: a target exists
        m_bFileTried = true;
        m_pCache->LoadFileImage(path);
    }
    m_pBase = m_pCache->Find(path);
}

void CEMapElement::SelectOverlayPicture()
{
    if (m_pCache == nullptr)
        return;
    EnsurePicturesLoaded();
    // "post" is the fallback when no overlay name matches.
    m_szOverlayName = "post";
    for (const char* name : kOverlayNames) {
        if (m_strOverlay.find(name) != std::string::npos && m_pCache->m_mapImages.count(name) != 0) {
            m_szOverlayName = name;
            break;
        }
    }
    m_pOverlayKey = &KeyOf(m_szOverlayName);
    m_pOverlay = m_pCache->Find(m_szOverlayName);
}

bool CEMapElement::ChangeImage(const std::wstring& picture)
{
    const std::string name = Base::UnicodeToAnsi(picture);
    // An unchanged name returns false and keeps the current picture and kind.
    if (name == m_strPicture)
        return false;
    m_strPicture = name;
    m_bFileTried = false;
    SelectBasePicture();
    // Unlike SetImage, a gif name counts here as kind 3, which Draw does not paint as a base
    // picture.
    m_nKind = PictureKindOf(m_strPicture, true);
    return true;
}

bool CEMapElement::MoveTo(float x, float y, int heading)
{
    // The heading is stored negated, so it is compared negated: calling with 90 twice finds -90
    // stored the second time and reports no change.
    const bool changed = m_nHeading != -heading || m_fX != x || m_fY != y;
    m_fX = x;
    m_fY = y;
    m_nHeading = -heading;
    return changed;
}

bool CEMapElement::ChangeStatus(const std::string& overlay, int overlayHeading, int flags, int rollerCode)
{
    // Each part is compared on its own and any one difference makes the result true; only an
    // overlay change reselects the overlay picture.
    bool changed = false;
    if (overlay != m_strOverlay) {
        m_strOverlay = overlay;
        SelectOverlayPicture();
        changed = true;
    }
    if (flags != m_nFlags) {
        m_nFlags = flags;
        changed = true;
    }
    if (m_nOverHeading != -overlayHeading) {
        m_nOverHeading = -overlayHeading;
        changed = true;
    }
    if (rollerCode != m_nRollers) {
        m_nRollers = rollerCode;
        EnsurePicturesLoaded();
        changed = true;
    }
    return changed;
}

bool CEMapElement::ChangeByStatus(const std::wstring& overlay, float heading, int flags, int rollerCode)
{
    // The float heading is truncated toward zero, so 45.9 and 45.1 both give 45 and count as the
    // same heading.
    return ChangeStatus(Base::UnicodeToAnsi(overlay), static_cast<int>(heading), flags, rollerCode);
}

bool CEMapElement::SetTrack(const int* xs, const int* ys, int count, bool show, bool* changed)
{
    // The show flag is taken even when the points below are refused.
    bool differs = m_bShowTrack != show;
    m_bShowTrack = show;
    bool taken = true;
    // Zero points clears the track; a change is reported only if there was a track to clear.
    if (count == 0) {
        differs = differs || !m_track.empty();
        m_track.clear();
    } else if (count < 1 || count > kMaxTrackPoints || xs == nullptr || ys == nullptr) {
        taken = false;
    } else {
        // An identical list is left in place and reports no change.
        bool same = m_track.size() == static_cast<size_t>(count);
        for (int i = 0; same && i < count; ++i)
            same = m_track[static_cast<size_t>(i)] == QPoint(xs[i], ys[i]);
        if (!same) {
            differs = true;
            m_track.clear();
            for (int i = 0; i < count; ++i)
                m_track.emplace_back(xs[i], ys[i]);
        }
    }
    if (changed != nullptr)
        *changed = differs;
    return taken;
}

bool CEMapElement::SetDetails(const std::string& d1, const std::string& d2, const std::string& d3,
                              const std::string& d4)
{
    return SetDetails(Base::AnsiToUnicode(d1), Base::AnsiToUnicode(d2), Base::AnsiToUnicode(d3),
                      Base::AnsiToUnicode(d4));
}

bool CEMapElement::SetDetails(const std::wstring& d1, const std::wstring& d2, const std::wstring& d3,
                              const std::wstring& d4)
{
    const std::wstring* texts[] = {&d1, &d2, &d3, &d4};
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        auto found = m_details.find(i);
        // A slot not yet stored counts as empty, so passing empty text for it is no change; a
        // stored slot is overwritten even with empty text and is never erased.
        if (found == m_details.end() ? !texts[i]->empty() : found->second != *texts[i]) {
            m_details[i] = *texts[i];
            changed = true;
        }
    }
    return changed;
}

void CEMapElement::ClearPictures()
{
    // With the pointers cleared and m_bFileTried reset, the next Draw selects the pictures again
    // and may retry the file load.
    m_pBase = m_pOverlay = m_pCharging = m_pExcluded = m_pStopped = nullptr;
    m_bFileTried = false;
}

CMapRect CEMapElement::GetScreenRect() const
{
    return CMapRect{m_ptScreen.x() - m_nRadius, m_ptScreen.y() - m_nRadius, m_ptScreen.x() + m_nRadius,
                    m_ptScreen.y() + m_nRadius};
}

const char* CEMapElement::StatusName(int flag) const
{
    const bool zord = m_strPicture.find("zord") != std::string::npos;
    // Any flag other than 2 and 4 gives the stop picture; the "zord" variant is chosen when the
    // picture name contains "zord".
    return flag == 2 ? (zord ? "zord_charging" : "charging")
           : flag == 4 ? (zord ? "zord_exclude" : "exclude")
                       : (zord ? "zord_stop" : "stop");
}

CDrawBitmap* CEMapElement::StatusPicture(int flag)
{
    // A found picture stays in its slot; a miss is looked up again on every call.
    CDrawBitmap** slot = flag == 2 ? &m_pCharging : flag == 4 ? &m_pExcluded : &m_pStopped;
    if (*slot == nullptr && m_pCache != nullptr) {
        EnsurePicturesLoaded();
        *slot = m_pCache->Find(StatusName(flag));
    }
    return *slot;
}

void CEMapElement::DrawPicture(CDrawBitmap* picture, const QRectF& target, int heading, const QString& key)
{
    picture->DrawTurned(*m_pDraw, target, heading, key);
}

void CEMapElement::Draw(const CMapRect& d)
{
    if (m_bDeleted || m_pDraw == nullptr)
        return;
    const CMapRect& v0 = m_rcView;
    if (v0.Width() == 0 || v0.Height() == 0)
        return;
    QPoint p = m_ptScreen;
    // Re-scaled when the view has changed since placement: with a view 800 wide, a draw rect 400
    // wide and both starting at 0, x 200 becomes 100; the 64-bit product keeps large coordinates
    // from overflowing.
    if (v0 != d) {
        p = QPoint(static_cast<int>(static_cast<long long>(p.x() - v0.left) * d.Width() / v0.Width() + d.left),
                   static_cast<int>(static_cast<long long>(p.y() - v0.top) * d.Height() / v0.Height() + d.top));
    }
    double hw = 0, hh = 0;
    // Half-sizes from the world fractions: a fraction 0.05 on a rect 400 wide gives hw 10; without
    // both fractions the picture has no size.
    if (m_fSizeX != 0 && m_fSizeY != 0) {
        hw = d.Width() * static_cast<double>(m_fSizeX) / 2;
        hh = d.Height() * static_cast<double>(m_fSizeY) / 2;
    }
    // s is the square inside the picture rectangle, used below for the alarm square, the callout
    // and the mark.
    const double r = std::min(hw, hh);
    const QRectF s = Edges(p.x() - r, p.y() - r, p.x() + r, p.y() + r);
    const QRectF picture = Edges(p.x() - hw, p.y() - hh, p.x() + hw, p.y() + hh);
    const CMapRect h0 = Truncated(picture);
    // The hit rectangle is the picture inset by an eighth on each side, so an 80-pixel picture
    // hits over 60 pixels; it is updated even when the picture is off-screen and nothing is drawn.
    m_rcHit = CMapRect{h0.left + h0.Width() / 8, h0.top + h0.Height() / 8, h0.right - h0.Width() / 8,
                       h0.bottom - h0.Height() / 8};
    // Only a picture wholly left of or above the surface is skipped; one off the right or bottom
    // edge still draws.
    if (picture.right() < 0 || picture.bottom() < 0)
        return;
    double ow = hw, oh = hh;
    // The overlay uses its own fractions when both are set, else it takes the picture's size.
    if (m_fOverX != 0 && m_fOverY != 0) {
        ow = d.Width() * static_cast<double>(m_fOverX) / 2;
        oh = d.Height() * static_cast<double>(m_fOverY) / 2;
    }
    const QRectF overlay = Edges(p.x() - ow, p.y() - oh, p.x() + ow, p.y() + oh);
    const int bigR = std::max(m_rcHit.Width() / 2, m_rcHit.Height() / 2);

    if (m_bSelected) {
        m_pDraw->SetColor(0xFF, 0x66, 0x00, 0.2f);
        // Three translucent rings at 3, 1.8 and 1.2 times the hit radius; the widest is left out
        // for map type 5.
        if (m_nMapType != 5)
            m_pDraw->FillEllipse(QPointF(p), 3.0f * bigR, 3.0f * bigR);
        m_pDraw->FillEllipse(QPointF(p), 1.8f * bigR, 1.8f * bigR);
        m_pDraw->FillEllipse(QPointF(p), 1.2f * bigR, 1.2f * bigR);
    }
    if (m_nKind == 0 || m_nKind == 1) {
        if (m_pBase == nullptr)
            SelectBasePicture();
        if (m_pBase != nullptr)
            DrawPicture(m_pBase, picture, m_nHeading, m_pBaseKey != nullptr ? *m_pBaseKey : KeyOf(nullptr));
    }
    // At most one overlay kind is drawn: an overlay name wins over status flags, among which 2
    // wins over 4 and 4 over 8, and rollers draw only when neither applies.
    if (!m_strOverlay.empty()) {
        if (m_pOverlay == nullptr)
            SelectOverlayPicture();
        if (m_pOverlay != nullptr)
            DrawPicture(m_pOverlay, overlay, m_nOverHeading, m_pOverlayKey != nullptr ? *m_pOverlayKey : KeyOf(nullptr));
    } else if (m_nFlags & (2 | 4 | 8)) {
        const int flag = (m_nFlags & 2) ? 2 : (m_nFlags & 4) ? 4 : 8;
        if (CDrawBitmap* icon = StatusPicture(flag))
            DrawPicture(icon, picture, m_nOverHeading, KeyOf(StatusName(flag)));
    } else if (m_nRollers != 0) {
        DrawRollers(picture);
    }
    // Flag 16 adds a red square over the middle third of s, on top of whatever was drawn before.
    if (m_nFlags & 16) {
        const CMapRect q = Truncated(s);
        const int dx = q.Width() / 3, dy = q.Height() / 3;
        m_pDraw->SetColor(0xFF, 0x00, 0x00, 0.72f);
        m_pDraw->FillRectangle(Edges(q.left + dx, q.top + dy, q.right - dx, q.bottom - dy));
    }
    const CMapRect square = Truncated(s);
    // Box lines take precedence over the detail callout.
    if (!m_boxLines.empty())
        DrawLines({}, square, true);
    else if (m_bShowDetails)
        DrawLines({}, square, false);
    if (m_bMarked) {
        // A red dot whose radius is a quarter of the square's shorter side.
        const int radius = std::min(square.Width(), square.Height()) / 4;
        m_pDraw->SetColor(0xEE, 0x00, 0x00, 0.8f);
        m_pDraw->FillEllipse(QPointF((square.left + square.right) / 2, (square.top + square.bottom) / 2), radius,
                             radius);
    }
}

void CEMapElement::DrawLines(const std::vector<std::wstring>&, const CMapRect& square, bool box)
{
    if (m_pCache == nullptr)
        return;
    std::vector<std::wstring> lines;
    CCalloutStyle style;
    if (box) {
        for (const auto& entry : m_boxLines) {
            // At most kMaxBoxLines box texts are taken, in key order; in detail mode, slots with
            // empty text are skipped.
            if (lines.size() >= static_cast<size_t>(kMaxBoxLines))
                break;
            lines.push_back(entry.second);
        }
        style.fill = QColor(255, 255, 255, 80);
        style.outline = true;
        style.text = QColor(255, 0, 0);
        style.centred = true;
    } else {
        for (const auto& entry : m_details) {
            if (!entry.second.empty())
                lines.push_back(entry.second);
        }
        style.fill = QColor(0x43, 0x50, 0x72, 204);
        style.text = QColor(255, 255, 255);
        style.centred = false;
    }
    DrawCallout(*m_pDraw, lines, CalloutUnit(m_pCache->m_fPictureScale), square, m_rcView.top, style);
}

void CEMapElement::DrawRollers(const QRectF& picture)
{
    if (m_pCache == nullptr || !m_pCache->m_bLoaded)
        return;
    const CMapRect q0 = Truncated(picture);
    const int code = m_nRollers;
    // The code is read as decimal digits: the ten-thousands give the roller count and the four
    // lower digits one roller each, 1 meaning full and anything else empty. For 40110 the count is
    // 4 and d1..d4 are 0, 1, 1, 0; for 21011 the count is 2 and only d3 and d4, both 1, are used.
    const int count = code / 10000;
    const int d1 = (code % 10000) / 1000, d2 = (code % 1000) / 100, d3 = (code % 100) / 10, d4 = code % 10;
    struct Cell { int digit; CMapRect rect; };
    Cell cells[4];
    int n = 0;
    const char* full = nullptr;
    const char* empty = nullptr;
    const int w0 = q0.Width(), h0 = q0.Height();
    if (count == 4) {
        const CMapRect q{q0.left + w0 / 6, q0.top + h0 / 5, q0.right - w0 / 6, q0.bottom - h0 / 5};
        const int w = q.Width(), h = q.Height(), cx = (q.left + q.right) / 2, cy = (q.top + q.bottom) / 2;
        // With four rollers, d1 and d2 fill the right half, top and bottom, and d3 and d4 the left
        // half.
        cells[n++] = {d1, {cx + w / 10, q.top + h / 10, q.right - w / 10, cy - h / 10}};
        cells[n++] = {d2, {cx + w / 10, cy + h / 10, q.right - w / 10, q.bottom - h / 10}};
        cells[n++] = {d3, {q.left + w / 5, q.top + h / 10, cx, cy - h / 10}};
        cells[n++] = {d4, {q.left + w / 5, cy + h / 10, cx, q.bottom - h / 10}};
        full = "roller4_full";
        empty = "roller4_empty";
    } else if (count == 2) {
        const CMapRect q{q0.left + w0 / 8, q0.top + h0 / 4, q0.right - w0 / 8, q0.bottom - h0 / 4};
        const int w = q.Width(), h = q.Height(), cx = (q.left + q.right) / 2;
        cells[n++] = {d3, {q.left + w / 5, q.top + h / 10, cx, q.bottom - h / 10}};
        cells[n++] = {d4, {cx + w / 10, q.top + h / 10, q.right - w / 10, q.bottom - h / 10}};
        full = "roller2_full";
        empty = "roller2_empty";
    } else if (count == 1) {
        const CMapRect q{q0.left + w0 / 8, q0.top + h0 / 16, q0.right, q0.bottom - h0 / 16};
        cells[n++] = {d4, q};
        full = "roller1_full";
        empty = "roller1_empty";
    } else {
        // Any count other than 1, 2 or 4 draws no rollers.
        return;
    }
    // The cells are laid out unrotated and turned about the picture centre by the heading; the
    // previous transform is restored once they are drawn.
    const QTransform saved = m_pDraw->Transform();
    QTransform turn = saved;
    const QPointF centre = picture.center();
    turn.translate(centre.x(), centre.y());
    turn.rotate(m_nHeading);
    turn.translate(-centre.x(), -centre.y());
    m_pDraw->SetTransform(turn);
    for (int i = 0; i < n; ++i) {
        const Cell& cell = cells[i];
        const char* name = cell.digit == 1 ? full : empty;
        if (CDrawBitmap* roller = m_pCache->Find(name))
            roller->Draw(*m_pDraw, Edges(cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom),
                         KeyOf(name));
    }
    m_pDraw->SetTransform(saved);
}
