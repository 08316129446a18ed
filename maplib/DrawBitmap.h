#pragma once
// One loaded picture of the picture table: our vector artwork from the library's
// resources, or a picture file. Vector pictures are rasterised per drawn size and
// cached, so they stay sharp at every zoom without re-rendering each frame. Rasters
// drawn turned (robots by their heading) are also kept turned, per size and angle, so
// a frame places them without resampling.

#include "maplib/ZandorExport.h"

#include <QImage>
#include <QSize>
#include <memory>
#include <string>
#include <unordered_map>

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
    bool IsValid() const;
    void ReleaseBitmap();
    QSize Size() const;

    static QString ResourcePath(int resourceId);

private:
    // A raster turned by a rotation and ready to be placed untransformed.
    struct TurnKey
    {
        int w, h;
        double targetW, targetH, m11, m12;
        bool operator==(const TurnKey& o) const
        {
            return w == o.w && h == o.h && targetW == o.targetW && targetH == o.targetH && m11 == o.m11
                   && m12 == o.m12;
        }
    };
    struct TurnKeyHash
    {
        size_t operator()(const TurnKey& k) const;
    };

    const QImage& RasterFor(const QSize& size) const;
    const QImage& TurnedFor(const TurnKey& key, int side) const;
    bool DrawTurned(CDrawD2D& draw, const QTransform& t, double ratio, const QRectF& target, const QSize& size,
                    const QString& name) const;

    bool m_bValid = false;
    std::unique_ptr<QSvgRenderer> m_pSvg;
    QImage m_image;
    mutable std::unordered_map<quint64, QImage> m_rasters;
    mutable std::unordered_map<TurnKey, QImage, TurnKeyHash> m_turned;
    mutable qint64 m_turnedBytes = 0;
};
