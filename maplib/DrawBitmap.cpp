#include "maplib/DrawBitmap.h"

#include "maplib/DrawD2D.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace {
// A zoom sweep makes many sizes; keep the cache small and start over when full.
constexpr size_t kMaxRasters = 24;
// One per size and heading in use; robots seldom take more than a few hundred headings.
// Bounded in bytes as well, since one turned raster grows with the square of the zoom.
constexpr size_t kMaxTurned = 1024;
constexpr qint64 kMaxTurnedBytes = 16 * 1024 * 1024;

void HashIn(size_t& seed, double value)
{
    seed ^= std::hash<double>()(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

bool NearWhole(double value)
{
    return std::fabs(value - std::round(value)) < 1e-6;
}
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
    // Artwork that is not there is not asked for: the renderer would complain of each one.
    if (!QFile::exists(ResourcePath(resourceId)))
        return -1;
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
        if (!QFile::exists(file))
            return -1;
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
    m_turned.clear();
    m_turnedBytes = 0;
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
    // A device of another pixel ratio has that many more pixels per logical one.
    const QTransform t = draw.Transform();
    const double ratio = draw.DevicePixelRatio();
    const double sx = std::hypot(t.m11(), t.m12()) * ratio;
    const double sy = std::hypot(t.m21(), t.m22()) * ratio;
    const int w = qBound(1, static_cast<int>(std::ceil(target.width() * sx)), 4096);
    const int h = qBound(1, static_cast<int>(std::ceil(target.height() * sy)), 4096);
    if (!DrawTurned(draw, t, ratio, target, QSize(w, h), name))
        draw.DrawImage(RasterFor(QSize(w, h)), target, name);
    return 0;
}

size_t CDrawBitmap::TurnKeyHash::operator()(const TurnKey& k) const
{
    size_t seed = static_cast<size_t>(k.w) * 4099u + static_cast<size_t>(k.h);
    HashIn(seed, k.targetW);
    HashIn(seed, k.targetH);
    HashIn(seed, k.m11);
    HashIn(seed, k.m12);
    return seed;
}

const QImage& CDrawBitmap::TurnedFor(const TurnKey& key, int side) const
{
    auto found = m_turned.find(key);
    if (found != m_turned.end())
        return found->second;
    const qint64 bytes = static_cast<qint64>(side) * side * 4;
    if (m_turned.size() >= kMaxTurned || m_turnedBytes + bytes > kMaxTurnedBytes) {
        m_turned.clear();
        m_turnedBytes = 0;
    }
    m_turnedBytes += bytes;
    // The same sampling as drawing the raster turned about the target's centre, with that
    // centre on the middle of a square of whole pixels.
    QImage turned(side, side, QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    {
        QPainter painter(&turned);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setTransform(QTransform(key.m11, key.m12, -key.m12, key.m11, side / 2.0, side / 2.0));
        painter.drawImage(QRectF(-key.targetW / 2, -key.targetH / 2, key.targetW, key.targetH),
                          RasterFor(QSize(key.w, key.h)));
    }
    return m_turned.emplace(key, std::move(turned)).first->second;
}

bool CDrawBitmap::DrawTurned(CDrawD2D& draw, const QTransform& t, double ratio, const QRectF& target,
                             const QSize& size, const QString& name) const
{
    // Only a pure rotation (no scale or shear) that leaves the target's centre on a whole pixel.
    if (t.type() == QTransform::TxProject || t.m12() == 0)
        return false;
    if (std::fabs(t.m11() - t.m22()) > 1e-9 || std::fabs(t.m12() + t.m21()) > 1e-9
        || std::fabs(t.m11() * t.m11() + t.m12() * t.m12() - 1) > 1e-9)
        return false;
    // In device pixels from here on.
    const QPointF centre = t.map(target.center()) * ratio;
    if (!NearWhole(centre.x()) || !NearWhole(centre.y()))
        return false;
    const double targetW = target.width() * ratio, targetH = target.height() * ratio;
    const int side = 2 * static_cast<int>(std::ceil(std::hypot(targetW, targetH) / 2 + 2));
    const QPoint topLeft(static_cast<int>(std::lround(centre.x())) - side / 2,
                         static_cast<int>(std::lround(centre.y())) - side / 2);
    if (!draw.DeviceRectVisible(QRect(topLeft, QSize(side, side)))) {
        draw.DrawDeviceImage(QImage(), topLeft, target, name);  // recorded, nothing to paint
        return true;
    }
    const TurnKey key{size.width(), size.height(), targetW, targetH, t.m11(), t.m12()};
    draw.DrawDeviceImage(TurnedFor(key, side), topLeft, target, name);
    return true;
}
