#include "maplib/DrawBitmap.h"

#include "maplib/DrawD2D.h"
#include "maplib/ImageBlend.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace {
// A zoom sweep makes many sizes; keep the cache small and start over when full.
constexpr size_t kMaxRasters = 24;
// Turned rasters: a few drawn sizes at a time (a zoom step makes a new one), each with up to
// 360 headings. Bounded in bytes as well, since one turned raster grows with the square of
// the zoom.
constexpr size_t kMaxTurnSets = 4;
constexpr qint64 kMaxTurnedBytes = 16 * 1024 * 1024;

bool NearWhole(double value)
{
    return std::fabs(value - std::round(value)) < 1e-6;
}

int NormalDegree(int degrees)
{
    return (degrees % 360 + 360) % 360;
}

// The pixels a target covers on the device at the scales given.
QSize DeviceSize(const QRectF& target, double sx, double sy)
{
    return QSize(qBound(1, static_cast<int>(std::ceil(target.width() * sx)), 4096),
                 qBound(1, static_cast<int>(std::ceil(target.height() * sy)), 4096));
}

// A transform that only turns by a whole number of degrees (any translation): that number, 0..359.
bool WholeDegreeTurn(const QTransform& t, int& degree)
{
    if (t.type() == QTransform::TxProject)
        return false;
    if (std::fabs(t.m11() - t.m22()) > 1e-9 || std::fabs(t.m12() + t.m21()) > 1e-9
        || std::fabs(t.m11() * t.m11() + t.m12() * t.m12() - 1) > 1e-9)
        return false;
    degree = NormalDegree(static_cast<int>(std::lround(std::atan2(t.m12(), t.m11()) * 180.0 / M_PI)));
    QTransform turn;
    turn.rotate(degree);
    return std::fabs(turn.m11() - t.m11()) < 1e-9 && std::fabs(turn.m12() - t.m12()) < 1e-9;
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
    m_turnSets.clear();
    m_pLastSet = nullptr;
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
    if (!PlaceUnderTurn(draw, t, ratio, target, DeviceSize(target, ratio, ratio), name))
        draw.DrawImage(RasterFor(DeviceSize(target, sx, sy)), target, name);
    return 0;
}

long CDrawBitmap::DrawTurned(CDrawD2D& draw, const QRectF& target, int degrees, const QString& name) const
{
    if (!IsValid())
        return -1;
    const int degree = NormalDegree(degrees);
    // Straight onto the device only where that is what drawing under the rotation gives; a
    // recording takes the rotation as its own call.
    if (degree % 180 != 0 && draw.Recorder() == nullptr && draw.Transform().isIdentity() && draw.Painter() != nullptr) {
        const double ratio = draw.DevicePixelRatio();
        if (PlaceTurned(draw, target.center() * ratio, DeviceSize(target, ratio, ratio), target.width() * ratio,
                        target.height() * ratio, degree, target, name))
            return 0;
    }
    const QTransform saved = draw.Transform();
    QTransform turn = saved;
    const QPointF centre = target.center();
    turn.translate(centre.x(), centre.y());
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    draw.SetTransform(turn);
    const long result = Draw(draw, target, name);
    draw.SetTransform(saved);
    return result;
}

CDrawBitmap::CTurnSet& CDrawBitmap::TurnSetFor(const QSize& size, double targetW, double targetH) const
{
    const auto same = [&](const CTurnSet& set) {
        return set.size == size && set.targetW == targetW && set.targetH == targetH;
    };
    if (m_pLastSet != nullptr && same(*m_pLastSet))
        return *m_pLastSet;
    for (auto& set : m_turnSets) {
        if (same(*set))
            return *(m_pLastSet = set.get());
    }
    if (m_turnSets.size() >= kMaxTurnSets) {
        m_turnSets.clear();
        m_turnedBytes = 0;
    }
    auto set = std::make_unique<CTurnSet>();
    set->size = size;
    set->targetW = targetW;
    set->targetH = targetH;
    set->side = 2 * static_cast<int>(std::ceil(std::hypot(targetW, targetH) / 2 + 2));
    set->byDegree.resize(360);
    m_turnSets.push_back(std::move(set));
    return *(m_pLastSet = m_turnSets.back().get());
}

const CDrawBitmap::CTurned& CDrawBitmap::TurnedFor(CTurnSet& set, int degree) const
{
    CTurned& slot = set.byDegree[static_cast<size_t>(degree)];
    if (!slot.image.isNull())
        return slot;
    const int side = set.side;
    const qint64 bytes = static_cast<qint64>(side) * side * 4;
    if (m_turnedBytes + bytes > kMaxTurnedBytes) {
        // The other sizes go first; when this size alone fills the cache it starts over.
        for (auto& other : m_turnSets) {
            if (other.get() != &set)
                other.reset();
        }
        m_turnSets.erase(std::remove(m_turnSets.begin(), m_turnSets.end(), nullptr), m_turnSets.end());
        m_pLastSet = &set;
        m_turnedBytes = 0;
        for (const CTurned& turned : set.byDegree)
            m_turnedBytes += turned.image.isNull() ? 0 : bytes;
        if (m_turnedBytes + bytes > kMaxTurnedBytes) {
            for (CTurned& turned : set.byDegree)
                turned = CTurned();
            m_turnedBytes = 0;
        }
    }
    m_turnedBytes += bytes;
    // The same sampling as drawing the raster turned about the target's centre, with that
    // centre on the middle of a square of whole pixels.
    QTransform turn;
    turn.rotate(degree);
    QImage turned(side, side, QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    {
        QPainter painter(&turned);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setTransform(QTransform(turn.m11(), turn.m12(), -turn.m12(), turn.m11(), side / 2.0, side / 2.0));
        painter.drawImage(QRectF(-set.targetW / 2, -set.targetH / 2, set.targetW, set.targetH), RasterFor(set.size));
    }
    slot.part = MapBlend::PaintedPart(turned);
    slot.image = std::move(turned);
    return slot;
}

bool CDrawBitmap::PlaceTurned(CDrawD2D& draw, const QPointF& deviceCentre, const QSize& size, double targetW,
                              double targetH, int degree, const QRectF& target, const QString& name) const
{
    if (!NearWhole(deviceCentre.x()) || !NearWhole(deviceCentre.y()))
        return false;
    CTurnSet& set = TurnSetFor(size, targetW, targetH);
    const QPoint topLeft(static_cast<int>(std::lround(deviceCentre.x())) - set.side / 2,
                         static_cast<int>(std::lround(deviceCentre.y())) - set.side / 2);
    if (!draw.DeviceRectVisible(QRect(topLeft, QSize(set.side, set.side)))) {
        draw.DrawDeviceImage(QImage(), QRect(), topLeft, target, name);  // recorded, nothing to paint
        return true;
    }
    const CTurned& turned = TurnedFor(set, degree);
    draw.DrawDeviceImage(turned.image, turned.part, topLeft, target, name);
    return true;
}

bool CDrawBitmap::PlaceUnderTurn(CDrawD2D& draw, const QTransform& t, double ratio, const QRectF& target,
                                 const QSize& size, const QString& name) const
{
    // Only a turn by whole degrees (no scale or shear) that leaves the target's centre on a whole
    // pixel; pictures drawn straight (or upside down) keep the plain raster.
    int degree = 0;
    if (t.m12() == 0 || !WholeDegreeTurn(t, degree))
        return false;
    return PlaceTurned(draw, t.map(target.center()) * ratio, size, target.width() * ratio, target.height() * ratio,
                       degree, target, name);
}
