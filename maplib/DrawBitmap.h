#pragma once
// One loaded picture of the picture table: our vector artwork from the library's
// resources, or a picture file. Vector pictures are rasterised per drawn size and
// cached, so they stay sharp at every zoom without re-rendering each frame. Rasters
// drawn turned by whole degrees (robots by their heading) are also kept turned, per size
// and degree, so a frame places them without resampling.

#include "maplib/ZandorExport.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CDrawD2D;
class QRectF;
class QSvgRenderer;
class QTransform;

class ZANDOR_EXPORT CDrawBitmap
{
public:
    CDrawBitmap();
    ~CDrawBitmap();
    CDrawBitmap(const CDrawBitmap&) = delete;
    CDrawBitmap& operator=(const CDrawBitmap&) = delete;

    // 0 on success, -1 when the picture cannot be found or decoded.
    long LoadFromResource(int resourceId);
    long LoadFromFile(const std::string& path);

    // Stretched into the rectangle; 0, or -1 (nothing drawn) when not valid.
    long Draw(CDrawD2D& draw, const QRectF& target, const QString& name) const;
    // The same turned by whole degrees (clockwise on the screen) about the rectangle's centre,
    // as drawn under that rotation; the drawing's transform is left as it was.
    long DrawTurned(CDrawD2D& draw, const QRectF& target, int degrees, const QString& name) const;
    bool IsValid() const;
    void ReleaseBitmap();
    QSize Size() const;

    static QString ResourcePath(int resourceId);

private:
    // A raster turned about its centre into a square of whole pixels, and the part of it painted.
    struct CTurned
    {
        QImage image;
        QRect part;
    };
    // The turned rasters of one drawn size (device pixels), by degree 0..359, made as asked for.
    struct CTurnSet
    {
        QSize size;
        double targetW = 0, targetH = 0;
        int side = 0;
        std::vector<CTurned> byDegree;
    };

    const QImage& RasterFor(const QSize& size) const;
    CTurnSet& TurnSetFor(const QSize& size, double targetW, double targetH) const;
    const CTurned& TurnedFor(CTurnSet& set, int degree) const;
    // Places the raster turned by `degree` with its centre on the device point; false when that
    // point is no whole pixel (the caller draws through the painter instead).
    bool PlaceTurned(CDrawD2D& draw, const QPointF& deviceCentre, const QSize& size, double targetW,
                     double targetH, int degree, const QRectF& target, const QString& name) const;
    // Places the raster when the transform only turns it by whole degrees; false otherwise.
    bool PlaceUnderTurn(CDrawD2D& draw, const QTransform& t, double ratio, const QRectF& target, const QSize& size,
                        const QString& name) const;

    bool m_bValid = false;
    std::unique_ptr<QSvgRenderer> m_pSvg;
    QImage m_image;
    mutable std::unordered_map<quint64, QImage> m_rasters;
    mutable std::vector<std::unique_ptr<CTurnSet>> m_turnSets;
    mutable CTurnSet* m_pLastSet = nullptr;
    mutable qint64 m_turnedBytes = 0;
};
