// The map control's frames: the renderer draws them from the model's parts; the control
// brings the view and its elements up to date first.
#include "maplib/EMapCtrl30.h"

#include "maplib/EMapElement.h"

#include <QImage>
#include <QPaintEvent>

void CEMapCtrl30::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);  // the repaint tick, not a paint, takes a change as shown (see the constructor)
    m_view.SetClientRect(CMapRect{0, 0, width(), height()});
    ++m_nPaints;
    DrawFrameOn(nullptr);
}

long CEMapCtrl30::RenderTo(QImage& image)
{
    m_view.SetClientRect(CMapRect{0, 0, width(), height()});
    return DrawFrameOn(&image);
}

long CEMapCtrl30::DrawFrame()
{
    return DrawFrameOn(nullptr);
}

void CEMapCtrl30::DiscardDeviceResources()
{
    MarkChanged();
    for (CEMapElement* element : m_elements.InOrder())
        element->DiscardDeviceResources();
    m_renderer.DiscardDeviceResources();
}

CMapFrameModes CEMapCtrl30::FrameModes() const
{
    CMapFrameModes modes;
    modes.mapType = m_nMapType;
    modes.mapMode = m_nMapMode;
    modes.operMode = m_nOperMode;
    modes.platform = m_nPlatformType;
    modes.clickedCell = m_nClickedCell;
    modes.showDir = m_bShowMapDir;
    modes.showPosDetails = m_bShowPosDetails;
    modes.showPosName = m_bShowPosName;
    modes.drag = m_selection.Dragged();
    return modes;
}

long CEMapCtrl30::DrawFrameOn(QImage* image)
{
    long result = 0;
    if (!m_renderer.BeginFrame(this, image, result))
        return result;
    if (m_bMapLoaded)
        m_view.TakeFrameRect();
    // A pan or zoom since the last move shows the elements where they are.
    if (m_nMapMode != 2 && m_nMapMode != 3)
        PlaceElements();
    return m_renderer.DrawLayers(FrameModes());
}
