#include "maplib/DrawBitmap.h"

#include "maplib/DrawD2D.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace {
// A zoom sweep makes many sizes; keep the cache small and start over when full.
constexpr size_t kMaxRasters = 24;
}

CDrawBitmap::CDrawBitmap() = default;
CDrawBitmap::~CDrawBitmap() = default;

QString CDrawBitmap::ResourcePath(int resourceId)
{
    return QStringLiteral(":/maplib/pictures/%1.svg").arg(resourceId);
}

long CDrawBitmap::LoadFromResource(int resourceId)
{
    ReleaseBitmap();
    auto svg = std::make_unique<QSvgRenderer>(ResourcePath(resourceId));
    if (!svg->isValid())
        return -1;
    m_pSvg = std::move(svg);
    m_bValid = true;
    return 0;
}

long CDrawBitmap::LoadFromFile(const std::string& path)
{
    ReleaseBitmap();
    const QString file = QString::fromLocal8Bit(path.c_str());
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        auto svg = std::make_unique<QSvgRenderer>(file);
        if (!svg->isValid())
            return -1;
        m_pSvg = std::move(svg);
        m_bValid = true;
        return 0;
    }
    QImage image(file);
    if (image.isNull())
        return -1;
    m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_bValid = true;
    return 0;
}

bool CDrawBitmap::IsValid() const
{
    return m_bValid && (m_pSvg != nullptr || !m_image.isNull());
}

void CDrawBitmap::ReleaseBitmap()
{
    m_bValid = false;
    m_pSvg.reset();
    m_image = QImage();
    m_rasters.clear();
}

QSize CDrawBitmap::Size() const
{
    if (m_pSvg)
        return m_pSvg->defaultSize();
    return m_image.size();
}

const QImage& CDrawBitmap::RasterFor(const QSize& size) const
{
    const quint64 key = (static_cast<quint64>(size.width()) << 32) | static_cast<quint32>(size.height());
    auto found = m_rasters.find(key);
    if (found != m_rasters.end())
        return found->second;
    if (m_rasters.size() >= kMaxRasters)
        m_rasters.clear();
    QImage raster(size, QImage::Format_ARGB32_Premultiplied);
    raster.fill(Qt::transparent);
    if (m_pSvg) {
        QPainter painter(&raster);
        painter.setRenderHint(QPainter::Antialiasing, true);
        m_pSvg->render(&painter, QRectF(0, 0, size.width(), size.height()));
    } else {
        raster = m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return m_rasters.emplace(key, std::move(raster)).first->second;
}

long CDrawBitmap::Draw(CDrawD2D& draw, const QRectF& target, const QString& name) const
{
    if (!IsValid())
        return -1;
    if (draw.Painter() == nullptr) {  // recording only
        draw.DrawImage(QImage(), target, name);
        return 0;
    }
    // Rasterise at the device size the picture covers (the transform may scale it).
    const QTransform t = draw.Transform();
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    const int w = qBound(1, static_cast<int>(std::ceil(target.width() * sx)), 4096);
    const int h = qBound(1, static_cast<int>(std::ceil(target.height() * sy)), 4096);
    draw.DrawImage(RasterFor(QSize(w, h)), target, name);
    return 0;
}
