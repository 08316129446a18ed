/*
 * Draws map cells through a CDrawD2D, either as named pictures or as vector shapes. Picture names
 * map to bitmap slots seeded from a fixed name-to-resource table; more slots can be added for
 * picture files. Slots are filled lazily: the first DrawPicture after construction, a failed load
 * or ReleasePictures calls LoadPictures, which does nothing until the surface has device
 * resources. m_nGeneration is bumped by loads and releases. The cell drawers take integer edges l,
 * t, r, b and paint with the surface's one solid brush, recoloured before each shape, sizing parts
 * as fractions of the cell's width and height.
 */
#include "maplib/DrawImage.h"

#include "maplib/DrawD2D.h"
#include "maplib/MapMath.h"

#include <QVector>

namespace {

// Takes edges, not position and size: Edges(10, 20, 30, 50) is 20 wide and 30 high.
QRectF Edges(double l, double t, double r, double b)
{
    return QRectF(QPointF(l, t), QPointF(r, b));
}

} // namespace

// Built once on first use; every resource id in it is non-zero, which ResourceIdOf relies on to
// mean "not a table name".
const std::map<std::string, int>& CDrawImage::PictureTable()
{
    static const std::map<std::string, int> table = {
        {"compass", 1999}, {"zord_online", 2003}, {"zord_offline", 2004}, {"zord_alarm", 2005},
        {"zord_charging", 2014}, {"zord_exclude", 2015}, {"zord_stop", 2016}, {"zord_shelf", 2008},
        {"zord_car", 2009}, {"online", 2000}, {"offline", 2001}, {"alarm", 2002}, {"shelf", 2006},
        {"post", 2007}, {"unusal_post", 2010}, {"charging", 2011}, {"exclude", 2012}, {"stop", 2013},
        {"roller1_empty", 2020}, {"roller1_full", 2021}, {"roller2_empty", 2022}, {"roller2_full", 2023},
        {"roller4_empty", 2024}, {"roller4_full", 2025}, {"barrier", 999}, {"bin", 1001}, {"pod", 1002},
        {"work", 1010}, {"battery", 1011}, {"queue", 1012}, {"spin", 1013}, {"highway", 1016},
        {"turnning", 1017}, {"rest", 1019}, {"bufferbin", 1020}, {"buffer", 1021}, {"lift", 1022},
        {"head", 1023}, {"end", 1024}, {"recover", 1025}, {"map", 1026}, {"corridor", 1027},
        {"self", 1028}, {"elevatorbuf", 1031}, {"conveyor", 3001}, {"space", 3010}, {"hole", 3013},
        {"repair", 3027}, {"conveyor_queue", 3028},
    };
    return table;
}

// 0 for any name outside the table, which LoadPictures reads as "load from a file".
int CDrawImage::ResourceIdOf(const std::string& name)
{
    const auto& table = PictureTable();
    auto found = table.find(name);
    return found == table.end() ? 0 : found->second;
}

// Each table name gets an empty slot, so Find returns null for it until LoadPictures fills it;
// draw may be null, and every drawer checks it.
CDrawImage::CDrawImage(CDrawD2D* draw) : m_pDraw(draw)
{
    for (const auto& entry : PictureTable())
        m_mapImages.emplace(entry.first, nullptr);
}

void CDrawImage::LoadPictures()
{
    // Stays false when there is no surface or no device resources, so each DrawPicture retries the
    // load.
    m_bLoaded = false;
    if (m_pDraw == nullptr || !m_pDraw->HasDeviceResources())
        return;
    m_bLoaded = true;
    // Slots already holding a bitmap are kept; only empty ones are loaded, so a retry after a
    // partial failure reloads just the failed pictures.
    for (auto& entry : m_mapImages) {
        if (entry.second)
            continue;
        auto holder = std::make_unique<CDrawBitmap>();
        const int id = ResourceIdOf(entry.first);
        // A key that is no table name is a picture file: reload it from that file.
        const long result = id != 0 ? holder->LoadFromResource(id) : holder->LoadFromFile(entry.first);
        // Non-zero is failure: the slot stays empty and m_bLoaded false, so the next DrawPicture
        // tries again.
        if (result != 0) {
            m_bLoaded = false;
            continue;
        }
        entry.second = std::move(holder);
        ++m_nGeneration;
    }
}

// Adds or reloads a slot keyed by the file path. On failure the slot is emptied but the key stays,
// so Find gives null and LoadPictures would try that path as a file.
void CDrawImage::LoadFileImage(std::string path)
{
    if (m_pDraw == nullptr || !m_pDraw->HasDeviceResources())
        return;
    m_bLoaded = true;
    ++m_nGeneration;
    // operator[] inserts the path as a new key when it is not yet present.
    auto& slot = m_mapImages[path];
    if (!slot)
        slot = std::make_unique<CDrawBitmap>();
    if (slot->LoadFromFile(path) != 0)
        slot.reset();
}

// Empties every slot but keeps all keys, file paths included, so the next DrawPicture reloads the
// table pictures and the files alike.
void CDrawImage::ReleasePictures()
{
    m_bLoaded = false;
    ++m_nGeneration;
    for (auto& entry : m_mapImages)
        entry.second.reset();
}

CDrawBitmap* CDrawImage::Find(const std::string& name) const
{
    auto found = m_mapImages.find(name);
    // Null both for an unknown name and for a known one whose slot is empty.
    return found == m_mapImages.end() ? nullptr : found->second.get();
}

// Loads lazily, then draws; true only when the bitmap exists and its Draw returns 0. The name is
// passed along for recording.
bool CDrawImage::DrawPicture(const std::string& name, const QRectF& target)
{
    if (m_pDraw == nullptr)
        return false;
    if (!m_bLoaded)
        LoadPictures();
    CDrawBitmap* bitmap = Find(name);
    return bitmap != nullptr && bitmap->Draw(*m_pDraw, target, QString::fromStdString(name)) == 0;
}

void CDrawImage::DrawNamedPicture(const char* name, int l, int t, int r, int b, int minWidth)
{
    // Only the width is tested: barrier has minimum 5, so a cell 4 wide draws nothing whatever its
    // height.
    if (r - l < minWidth)
        return;
    DrawPicture(name, Edges(l, t, r, b));
}

// Fills the whole cell; true when the cell is large enough for its details.
bool CDrawImage::FillCell(int l, int t, int r, int b, const QColor& fill, int detailsAbove)
{
    m_pDraw->SetColor(fill);
    m_pDraw->FillRectangle(Edges(l, t, r, b));
    // With detailsAbove 10, a cell 8 wide and 12 high gets details because its height exceeds 10.
    return (r - l) > detailsAbove || (b - t) > detailsAbove;
}

// BuildPolygon wants a pointer and a count and replaces the surface's single path, so each call
// overwrites the shape built before it; filled in the current colour.
void CDrawImage::FillPolygon(std::initializer_list<QPointF> points)
{
    QVector<QPointF> list(points);
    m_pDraw->FillGeometry(m_pDraw->BuildPolygon(list.constData(), list.size()));
}

void CDrawImage::DrawShelf(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr)
        return;
    // Mixed integer and real division: with w = h = 70 the body spans l+10 to r-10 and t+4 to
    // b-20, and the base bar b-12.73 to b-5.
    const int w = r - l, h = b - t;
    m_pDraw->SetColor(75, 102, 144);
    m_pDraw->FillRectangle(Edges(l + w / 7, t + h / 15, r - w / 7, b - h / 3.5));
    // The base bar is drawn only when a side exceeds 6.
    if (w > 6 || h > 6)
        m_pDraw->FillRectangle(Edges(l, b - h / 5.5, r, b - h / 12));
}

// Each picture drawer passes its own minimum width, 5, 10 or 0.
void CDrawImage::DrawBarrier(int l, int t, int r, int b, int) { DrawNamedPicture("barrier", l, t, r, b, 5); }
void CDrawImage::DrawTurnning(int l, int t, int r, int b, int) { DrawNamedPicture("turnning", l, t, r, b, 10); }
void CDrawImage::DrawRest(int l, int t, int r, int b, int) { DrawNamedPicture("rest", l, t, r, b, 10); }
void CDrawImage::DrawSelfCross(int l, int t, int r, int b, int) { DrawNamedPicture("self", l, t, r, b, 0); }
void CDrawImage::DrawBufferElevate(int l, int t, int r, int b, int) { DrawNamedPicture("elevatorbuf", l, t, r, b, 0); }
void CDrawImage::DrawBuffer(int l, int t, int r, int b, int) { DrawNamedPicture("queue", l, t, r, b, 0); }
void CDrawImage::DrawWorkCross(int l, int t, int r, int b, int) { DrawNamedPicture("work", l, t, r, b, 0); }
void CDrawImage::DrawHeadCross(int l, int t, int r, int b, int) { DrawNamedPicture("head", l, t, r, b, 0); }
void CDrawImage::DrawEndCross(int l, int t, int r, int b, int) { DrawNamedPicture("end", l, t, r, b, 0); }
void CDrawImage::DrawRecoverCross(int l, int t, int r, int b, int) { DrawNamedPicture("recover", l, t, r, b, 0); }
void CDrawImage::DrawMapCross(int l, int t, int r, int b, int) { DrawNamedPicture("map", l, t, r, b, 10); }
void CDrawImage::DrawCorridor(int l, int t, int r, int b, int) { DrawNamedPicture("corridor", l, t, r, b, 10); }
void CDrawImage::DrawSpin(int l, int t, int r, int b, int) { DrawNamedPicture("spin", l, t, r, b, 10); }
void CDrawImage::DrawRepair(int l, int t, int r, int b, int) { DrawNamedPicture("repair", l, t, r, b, 0); }

void CDrawImage::DrawHighway(int l, int t, int r, int b, int)
{
    // The fill is always painted; the frame only when FillCell reports room for details.
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, QColor(200, 210, 229)))
        return;
    m_pDraw->SetColor(157, 169, 184);
    m_pDraw->DrawRectangle(Edges(l, t, r, b), 2.0f);
}

void CDrawImage::DrawSelfCrossType3(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, QColor(131, 122, 240)))
        return;
    // Integer maths: stroke w/15 is 0 for cells under 15 wide; with w = 60 it is 4 and the three
    // slanted bars are shifted by 0, 15 and 30.
    const int w = r - l, h = b - t;
    m_pDraw->SetColor(234, 241, 244);
    const float stroke = static_cast<float>(w / 15);
    m_pDraw->DrawLine(QPointF(l + w / 6, b - h / 6), QPointF(r - w / 6, b - h / 6), stroke);
    m_pDraw->DrawLine(QPointF(l + w / 6, b - h / 3), QPointF(r - w / 6, b - h / 3), stroke);
    for (int d : {0, w / 4, w / 2}) {
        FillPolygon({QPointF(l + w / 6 + d, b - h / 2), QPointF(l + w / 4 + d, b - h / 2),
                     QPointF(l + w / 3 + d, t + h / 4), QPointF(l + w / 4 + d, t + h / 4)});
    }
}

void CDrawImage::DrawBinType3(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, QColor(131, 122, 240)))
        return;
    // Real division here, so the two hooks keep fractional coordinates instead of snapping to
    // whole pixels.
    const double w = r - l, h = b - t;
    m_pDraw->SetColor(234, 241, 244);
    FillPolygon({QPointF(l + w / 8, t + h / 2.2), QPointF(r - w / 8, t + h / 2.2),
                 QPointF(r - w / 8, t + h / 2.2 - h / 10), QPointF(l + w / 2.5, t + h / 2.2 - h / 10),
                 QPointF(l + w / 2.5, t + w / 7)});
    FillPolygon({QPointF(r - w / 8, b - h / 2.2), QPointF(l + w / 8, b - h / 2.2),
                 QPointF(l + w / 8, b - h / 2.2 + h / 10), QPointF(r - w / 2.5, b - h / 2.2 + h / 10),
                 QPointF(r - w / 2.5, b - w / 7)});
}

void CDrawImage::DrawBin(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, QColor(232, 236, 241)))
        return;
    m_pDraw->SetColorArgb(200, 75, 102, 144);
    m_pDraw->DrawRectangle(Edges(l, t, r, b), 2.0f);
}

void CDrawImage::DrawBufferBin(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, QColor(232, 236, 241)))
        return;
    m_pDraw->SetColor(174, 154, 156);
    m_pDraw->DrawRectangle(Edges(l, t, r, b), 2.0f);
}

void CDrawImage::DrawBinType5(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr)
        return;
    // The FillCell result is ignored, so the frame is drawn at every size; its width is integer (b
    // - t)/15, 3 for a cell 45 high.
    FillCell(l, t, r, b, QColor(173, 177, 180));
    m_pDraw->SetColor(214, 169, 14);
    m_pDraw->DrawRectangle(Edges(l, t, r, b), static_cast<float>((b - t) / 15));
}

void CDrawImage::DrawWorkCrossKind(int l, int t, int r, int b, const QColor& fill, const QColor& inner,
                                   const QColor& mark)
{
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, fill))
        return;
    // With w = h = 50 the inner square spans 10 to 40 from each edge, and the mark fills x 20 to
    // 30, y 10 to 20.
    const int w = r - l, h = b - t;
    m_pDraw->SetColor(inner);
    m_pDraw->FillRectangle(Edges(l + w / 5, t + h / 5, r - w / 5, b - h / 5));
    m_pDraw->SetColor(mark);
    m_pDraw->FillRectangle(Edges(l + 2 * (w / 5), t + h / 5, r - 2 * (w / 5), t + 2 * (h / 5)));
}

void CDrawImage::DrawWorkCrossType3(int l, int t, int r, int b, int)
{
    DrawWorkCrossKind(l, t, r, b, QColor(65, 114, 82), QColor(214, 225, 222), QColor(155, 160, 168));
}

void CDrawImage::DrawBufferCrossType3(int l, int t, int r, int b, int)
{
    DrawWorkCrossKind(l, t, r, b, QColor(165, 168, 172), QColor(132, 139, 137), QColor(175, 181, 191));
}

void CDrawImage::DrawBatteryKind(int l, int t, int r, int b, const QColor& fill, const QColor& bolt)
{
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, fill))
        return;
    // The six bolt points lie on a 20-step grid of the cell, each rounded to a whole pixel: with w
    // = 40 the first point's x is l + 24.
    const double w = r - l, h = b - t;
    m_pDraw->SetColor(bolt);
    FillPolygon({QPointF(l + RoundToInt(12 * w / 20), t + RoundToInt(4 * h / 20)),
                 QPointF(l + RoundToInt(7 * w / 20), t + RoundToInt(11 * h / 20)),
                 QPointF(l + RoundToInt(10 * w / 20), t + RoundToInt(11 * h / 20)),
                 QPointF(l + RoundToInt(8 * w / 20), b - RoundToInt(4 * h / 20)),
                 QPointF(l + RoundToInt(14 * w / 20), t + RoundToInt(9 * h / 20)),
                 QPointF(l + RoundToInt(11 * w / 20), t + RoundToInt(9 * h / 20))});
}

void CDrawImage::DrawBattery(int l, int t, int r, int b, int)
{
    DrawBatteryKind(l, t, r, b, QColor(83, 140, 105), QColor(206, 219, 211));
}

void CDrawImage::DrawBatteryGray(int l, int t, int r, int b, int)
{
    DrawBatteryKind(l, t, r, b, QColor(179, 181, 180), QColor(116, 119, 118));
}

void CDrawImage::DrawBatteryRed(int l, int t, int r, int b, int)
{
    DrawBatteryKind(l, t, r, b, QColor(201, 81, 86), QColor(226, 224, 224));
}

void CDrawImage::DrawBufferCross(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, QColor(82, 103, 173)))
        return;
    const int w = r - l, h = b - t;
    m_pDraw->SetColor(174, 154, 156);
    // The frame width is w/10 in integer maths, so cells under 10 wide get width 0.
    m_pDraw->DrawRectangle(Edges(l, t, r, b), static_cast<float>(w / 10));
    m_pDraw->SetColor(221, 226, 236);
    m_pDraw->FillRectangle(Edges(l + w / 6, t + h / 5, r - w / 6, b - h / 3));
    m_pDraw->FillRectangle(Edges(l + w / 10, b - h / 4, r - w / 10, b - h / 7));
}

void CDrawImage::DrawLiftCross(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, QColor(84, 28, 213)))
        return;
    const int w = r - l, h = b - t;
    // Inset a twelfth on each side: with w = h = 48, dl = l+4, dr = r-4, wd = 40, frame and
    // divider stroke 4, base line stroke 5.
    const int dl = l + w / 12, dr = r - w / 12, dt = t + h / 12, db = b - h / 12;
    const int wd = dr - dl, hd = db - dt;
    const int xc = (dl + dr) / 2;
    m_pDraw->SetColor(208, 214, 228);
    m_pDraw->DrawRectangle(Edges(dl, dt, dr, db), static_cast<float>(wd / 10));
    m_pDraw->DrawLine(QPointF(xc, dt), QPointF(xc, db), static_cast<float>(wd / 10));
    // The base line runs the full cell width, past the inset frame, at the inset bottom.
    m_pDraw->DrawLine(QPointF(l, db), QPointF(r, db), static_cast<float>(wd / 8));
    FillPolygon({QPointF(dl + wd / 12, dt + hd / 3), QPointF(xc - wd / 12, dt + hd / 3),
                 QPointF(dl + wd / 4, db - hd / 3)});
    FillPolygon({QPointF(dr - wd / 4, dt + hd / 3), QPointF(xc + wd / 12, db - hd / 3),
                 QPointF(dr - wd / 12, db - hd / 3)});
}

void CDrawImage::DrawCrossedBox(int l, int t, int r, int b, const QColor& fill, const QColor& frame,
                                const QColor& cross)
{
    // Details only when a side exceeds 10.
    if (m_pDraw == nullptr || !FillCell(l, t, r, b, fill, 10))
        return;
    const int w = r - l, h = b - t;
    const float stroke = static_cast<float>(w / 12);
    m_pDraw->SetColor(frame);
    m_pDraw->DrawRectangle(Edges(l, t, r, b), stroke);
    m_pDraw->SetColor(cross);
    // The diagonals come first so the centre rectangle, filled in the same cross colour, covers
    // where they meet.
    m_pDraw->DrawLine(QPointF(l, t), QPointF(r, b), stroke);
    m_pDraw->DrawLine(QPointF(r, t), QPointF(l, b), stroke);
    m_pDraw->FillRectangle(Edges(l + w / 5, t + h / 5, r - w / 5, b - h / 5));
}

void CDrawImage::DrawSpinType3(int l, int t, int r, int b, int)
{
    DrawCrossedBox(l, t, r, b, QColor(197, 166, 134), QColor(128, 137, 148), QColor(144, 130, 117));
}

void CDrawImage::DrawSpin2Type3(int l, int t, int r, int b, int)
{
    DrawCrossedBox(l, t, r, b, QColor(172, 175, 180), QColor(137, 141, 146), QColor(140, 143, 149));
}

void CDrawImage::DrawHoleType3(int l, int t, int r, int b, int)
{
    DrawCrossedBox(l, t, r, b, QColor(199, 174, 175), QColor(174, 10, 18), QColor(170, 25, 38));
}

void CDrawImage::DrawSelectFrame(int l, int t, int r, int b, int)
{
    if (m_pDraw == nullptr)
        return;
    const int w = r - l, h = b - t;
    // The fill has alpha 128, so whatever is already painted in the cell shows through.
    m_pDraw->SetColorArgb(128, 255, 26, 236);
    m_pDraw->FillRectangle(Edges(l, t, r, b));
    m_pDraw->SetColorArgb(255, 220, 0, 223);
    // Border width is a tenth of the shorter side, capped at 5: 80 by 30 gives 3, 200 by 200 gives
    // 5.
    m_pDraw->DrawRectangle(Edges(l, t, r, b), static_cast<float>(qMin(qMin(w, h) / 10, 5)));
}
