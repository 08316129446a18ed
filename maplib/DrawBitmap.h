#pragma once
// One loaded picture of the picture table: our vector artwork from the library's
// resources, or a picture file. Vector pictures are rasterised per drawn size and
// cached, so they stay sharp at every zoom without re-rendering each frame.

#include "maplib/ZandorExport.h"

#include <QImage>
#include <QSize>
#include <memory>
#include <string>
#include <unordered_map>

class CDrawD2D;
class QRectF;
class QSvgRenderer;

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
    const QImage& RasterFor(const QSize& size) const;

    bool m_bValid = false;
    std::unique_ptr<QSvgRenderer> m_pSvg;
    QImage m_image;
    mutable std::unordered_map<quint64, QImage> m_rasters;
};
