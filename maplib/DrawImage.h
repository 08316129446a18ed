#pragma once
// The map's picture table and its cell painters. Pictures are looked up by name
// (or by a picture file path) and loaded lazily; each painter draws one kind of
// cell into a rectangle of client pixels, from a picture or from vector shapes.

#include "maplib/DrawBitmap.h"
#include "maplib/ZandorExport.h"

#include <map>
#include <memory>
#include <string>

class CDrawD2D;

class ZANDOR_EXPORT CDrawImage
{
public:
    explicit CDrawImage(CDrawD2D* draw);

    // Resource id of a table name; 0 for any other key.
    static int ResourceIdOf(const std::string& name);
    static const std::map<std::string, int>& PictureTable();

    void LoadPictures();
    void LoadFileImage(std::string path);
    void ReleasePictures();
    CDrawBitmap* Find(const std::string& name) const;

    bool m_bSimple = false;
    bool m_bLoaded = false;
    // The view's picture scale, set by the control before each frame (text boxes follow it).
    float m_fPictureScale = 1.0f;
    // Grows whenever a picture is loaded or released (drawings made from pictures compare it).
    quint64 Generation() const { return m_nGeneration; }
    std::map<std::string, std::unique_ptr<CDrawBitmap>> m_mapImages;

    // Cell painters: the cell rectangle in client pixels (the fifth value is not used).
    void DrawShelf(int l, int t, int r, int b, int = 1);
    void DrawBarrier(int l, int t, int r, int b, int = 1);
    void DrawHighway(int l, int t, int r, int b, int = 1);
    void DrawTurnning(int l, int t, int r, int b, int = 1);
    void DrawRest(int l, int t, int r, int b, int = 1);
    void DrawSelfCross(int l, int t, int r, int b, int = 1);
    void DrawSelfCrossType3(int l, int t, int r, int b, int = 1);
    void DrawBinType3(int l, int t, int r, int b, int = 1);
    void DrawBin(int l, int t, int r, int b, int = 1);
    void DrawBufferBin(int l, int t, int r, int b, int = 1);
    void DrawBinType5(int l, int t, int r, int b, int = 1);
    void DrawBufferElevate(int l, int t, int r, int b, int = 1);
    void DrawWorkCrossType3(int l, int t, int r, int b, int = 1);
    void DrawBufferCrossType3(int l, int t, int r, int b, int = 1);
    void DrawBattery(int l, int t, int r, int b, int = 1);
    void DrawBatteryGray(int l, int t, int r, int b, int = 1);
    void DrawBatteryRed(int l, int t, int r, int b, int = 1);
    void DrawBuffer(int l, int t, int r, int b, int = 1);
    void DrawWorkCross(int l, int t, int r, int b, int = 1);
    void DrawBufferCross(int l, int t, int r, int b, int = 1);
    void DrawLiftCross(int l, int t, int r, int b, int = 1);
    void DrawHeadCross(int l, int t, int r, int b, int = 1);
    void DrawEndCross(int l, int t, int r, int b, int = 1);
    void DrawRecoverCross(int l, int t, int r, int b, int = 1);
    void DrawMapCross(int l, int t, int r, int b, int = 1);
    void DrawCorridor(int l, int t, int r, int b, int = 1);
    void DrawSpin(int l, int t, int r, int b, int = 1);
    void DrawSpinType3(int l, int t, int r, int b, int = 1);
    void DrawSpin2Type3(int l, int t, int r, int b, int = 1);
    void DrawHoleType3(int l, int t, int r, int b, int = 1);
    void DrawRepair(int l, int t, int r, int b, int = 1);
    void DrawSelectFrame(int l, int t, int r, int b, int = 1);

    // A named picture stretched into a rectangle (elements, compass); false when absent.
    bool DrawPicture(const std::string& name, const QRectF& target);

private:
    void DrawNamedPicture(const char* name, int l, int t, int r, int b, int minWidth);
    bool FillCell(int l, int t, int r, int b, const QColor& fill, int detailsAbove = 6);
    void DrawBatteryKind(int l, int t, int r, int b, const QColor& fill, const QColor& bolt);
    void DrawWorkCrossKind(int l, int t, int r, int b, const QColor& fill, const QColor& inner, const QColor& mark);
    void DrawCrossedBox(int l, int t, int r, int b, const QColor& fill, const QColor& frame, const QColor& cross);
    void FillPolygon(std::initializer_list<QPointF> points);

    CDrawD2D* m_pDraw = nullptr;
    quint64 m_nGeneration = 0;
};
