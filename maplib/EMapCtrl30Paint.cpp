// The paint frame of the map control: bands, layers in their fixed order, overlays.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/DrawObject.h"
#include "maplib/DrawPoint.h"
#include "maplib/EMapElement.h"
#include "maplib/EmapImage.h"

#include "base/CodePage.h"

#include <QImage>
#include <QPaintEvent>

namespace {
const std::wstring kYaHei = L"微软雅黑";
}

void CEMapCtrl30::paintEvent(QPaintEvent* e)
{
    m_rcClient = CMapRect{0, 0, width(), height()};
    // Cleared first: a change made while painting (a picture loaded) shows on the next tick.
    // A paint of only a part of the window (an overlay button redrawn over it) puts only that
    // part on the screen: a change made before it still waits for a whole frame.
    if (QRegion(rect()).subtracted(e->region()).isEmpty())
        m_bChanged = false;
    ++m_nPaints;
    DrawFrame();
}

long CEMapCtrl30::RenderTo(QImage& image)
{
    m_pRenderImage = &image;
    m_rcClient = CMapRect{0, 0, width(), height()};
    const long result = DrawFrame();
    m_pRenderImage = nullptr;
    return result;
}

long CEMapCtrl30::PrepareTarget()
{
    if (m_pRenderImage != nullptr)
        m_pDraw->SetTargetImage(m_pRenderImage);
    else
        m_pDraw->SetHwnd(this);
    return m_pDraw->CreateDeviceResources();
}

void CEMapCtrl30::DiscardDeviceResources()
{
    MarkChanged();
    if (m_pImageCache)
        m_pImageCache->ReleasePictures();
    for (auto& entry : m_mapElements)
        entry.second->DiscardDeviceResources();
    m_pDraw->DiscardDeviceResources();
}

void CEMapCtrl30::DrawText(const std::wstring& text, float size, float width, float height, const std::wstring& family)
{
    if (size < 0.001f)
        return;
    m_pDraw->SetTextLayout(CTextRecord{CDrawD2D::LaidOutPart(text), size, width, height, family});
}

long CEMapCtrl30::DrawFrame()
{
    long result = PrepareTarget();
    if (result != 0)
        return result;
    if (!m_pDraw->BeginDraw())
        return -1;
    m_pDraw->SetTransform(QTransform());
    const CMapRect client = m_rcClient;
    // The bands below cover the client area with opaque colours: painting white first only
    // matters where the target reaches beyond it, or when there is nothing to draw.
    const QSizeF target = QSizeF(m_pDraw->TargetSize()) / (m_pRenderImage ? m_pRenderImage->devicePixelRatioF() : 1.0);
    const bool bandsCoverAll = m_pEmapImage && client.left <= 0 && client.top <= 0 && client.right >= target.width()
                               && client.bottom >= target.height();
    m_pDraw->Clear(Qt::white, !bandsCoverAll);
    if (!m_pEmapImage)
        return m_pDraw->EndDraw();
    if (m_bMapLoaded)
        m_rcMap = m_pEmapImage->DrawRect();

    m_pImageCache->m_fPictureScale = Scale();
    const bool cells = m_nMapType != 2 && m_nMapMode != 4;
    if (!cells || !DrawKeptBackdrop()) {
        DrawBands();
        DrawBackAreas();
        DrawTextObjects();
        if (m_nMapType == 2)
            DrawTopology();
        else if (cells)
            DrawCells();
    }
    if (cells)
        DrawPosDetails();
    DrawBlockPoints();
    DrawAreaBlocks();
    DrawTrafficBlock();
    if (m_pDragObject != nullptr && m_pDragObject->GetShowDetails())
        m_pDragObject->DrawObject(m_rcMap);
    if (m_nMapMode != 2 && m_nMapMode != 3)
        DrawElements();
    if (m_pSelElement != nullptr && m_pSelElement->IsSelected())
        m_pSelElement->Draw(m_rcMap);
    DrawShelfLabels();
    DrawCompass(client);
    DrawRubberBand();
    DrawTextBox();
    return m_pDraw->EndDraw();
}

void CEMapCtrl30::DrawBands()
{
    const CMapRect& c = m_rcClient;
    const int h = c.Height();
    const int cx = c.left + c.Width() / 2;
    const int cy = c.top + h / 2;
    const int band = h / 6;
    m_pDraw->SetGradientPoints(D2DBrush::TopBand, QPointF(cx, cy - band), QPointF(cx, c.top));
    m_pDraw->FillRectangle(QRectF(QPointF(c.left, c.top), QPointF(c.right, cy - band)), D2DBrush::TopBand);
    m_pDraw->SetColorArgb(255, 218, 224, 232);
    m_pDraw->FillRectangle(QRectF(QPointF(c.left, cy - band), QPointF(c.right, cy + band)));
    m_pDraw->SetGradientPoints(D2DBrush::BottomBand, QPointF(cx, cy + band), QPointF(cx, c.bottom));
    m_pDraw->FillRectangle(QRectF(QPointF(c.left, cy + band), QPointF(c.right, c.bottom)), D2DBrush::BottomBand);
}

void CEMapCtrl30::DrawTopology()
{
    for (CDrawObject* object : m_vecObjects) {
        if (!object->IsPoint())
            object->DrawObject(m_rcMap);
        object->SetClientRect(m_rcClient);
    }
    for (CDrawObject* object : m_vecObjects) {
        if (object->IsPoint())
            object->DrawObject(m_rcMap);
    }
    for (CDrawObject* object : m_vecObjects) {
        if (!object->IsPoint())
            object->DrawArrow(m_rcMap);
    }
}

void CEMapCtrl30::DrawTrafficBlock()
{
    if (m_nMapType != 2 || m_pSelElement == nullptr || !m_pSelElement->IsSelected()
        || m_pSelElement->GetHostId() != m_trpAreaBlock.nValues[0])
        return;
    const float hy = m_trpAreaBlock.nValues[2], hx = m_trpAreaBlock.nValues[3];
    const float x = m_trpAreaBlock.nValues[4], y = m_trpAreaBlock.nValues[5];
    const float w = m_rcMap.Width(), h = m_rcMap.Height();
    m_pDraw->SetColorArgb(128, 0, 0, 0);
    if (m_pSelElement->GetFootprintKind() == 1) {
        const float radius = hy * h / m_fWorldHeight;
        m_pDraw->FillEllipse(QPointF(x, y), radius, radius);
    } else if (m_pSelElement->GetFootprintKind() == 0) {
        const float dx = hx * w / m_fWorldWidth, dy = hy * h / m_fWorldHeight;
        m_pDraw->FillRectangle(QRectF(QPointF(x - dx, y - dy), QPointF(x + dx, y + dy)));
    }
}

void CEMapCtrl30::DrawShelfLabels()
{
    if (m_nMapType != 2 || m_nPlatformType != 5 || m_nMapMode == 2 || m_nMapMode == 5)
        return;
    // The shelves and cars standing on points, along the point's long side.
    for (CDrawObject* object : m_vecObjects) {
        auto* point = object->IsPoint() ? static_cast<CDrawPoint*>(object) : nullptr;
        if (point == nullptr || point->GetPodPicture().empty())
            continue;
        const CMapRect r = point->GetScreenRect(m_rcMap);
        if (r.Width() == r.Height())
            continue;
        point->DrawPod(m_rcMap, 5.4f / m_fWorldWidth, 2.2f / m_fWorldHeight, r.Width() > r.Height() ? 0 : 90);
    }
}

void CEMapCtrl30::DrawCompass(const CMapRect& c)
{
    if (!m_pImageCache)
        return;
    if (!m_pImageCache->m_bLoaded)
        m_pImageCache->LoadPictures();
    CDrawBitmap* compass = m_pImageCache->Find("compass");
    if (compass != nullptr && compass->IsValid())
        compass->Draw(*m_pDraw, QRectF(QPointF(c.right - 60, c.top), QPointF(c.right, c.top + 60)),
                      QStringLiteral("compass"));
}

void CEMapCtrl30::DrawRubberBand()
{
    if (!m_bRubberBand || m_nOperMode == -10 || m_ptDragStart == m_ptDragEnd)
        return;
    const QRectF band = QRectF(m_ptDragStart, m_ptDragEnd).normalized();
    m_pDraw->SetColor(0x56, 0x6E, 0xA2, 1.0f);
    m_pDraw->DrawRectangle(band, 2.0f);
    m_pDraw->SetColor(255, 255, 255, 0.2f);
    m_pDraw->FillRectangle(band);
}

void CEMapCtrl30::DrawTextBox()
{
    if (m_nOperMode != 6)
        return;
    if (m_bTrackerShown)
        m_tracker.DrawD2D();
    const std::wstring text = Base::AnsiToUnicode(m_strTextInfo);
    const CMapRect& r = m_tracker.m_rect;
    if (text.empty() || r.Height() == 0 || r.Width() == 0)
        return;
    const float size = 0.8f * qMin(r.Width(), r.Height());
    m_pDraw->SetColorArgb(255, 0, 0, 0);
    DrawText(text, size, r.Width(), r.Height(), kYaHei);
    if (!m_pDraw->HasTextLayout())
        return;
    m_pDraw->SetParagraphAlignment(D2DParagraphAlign::Near);
    m_pDraw->DrawTextLayout(QPointF(r.left, r.top));
    const CTextMetrics metrics = m_pDraw->GetTextMetrics();
    const float limit = qMax(20.0f, Scale() * size);
    if (std::fabs(metrics.height - r.Height()) > limit)
        m_tracker.SetLogicalRect(r.left, r.top, r.left + r.Width(), static_cast<int>(r.top + metrics.height));
    else
        m_tracker.SetLogicalRect(r.left, r.top, r.left + r.Width(), r.top + r.Height());
}
