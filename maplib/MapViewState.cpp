/*
 * Stores the view's rectangles, fit flags and angle, each set through Change so the owner hears
 * only of real changes; the frame is created with the state and owned by it.
 */
#include "maplib/MapViewState.h"

#include "maplib/EmapImage.h"

CMapViewState::CMapViewState(std::function<void()> changed)
    : m_frame(std::make_unique<CEmapImage>()), m_changed(std::move(changed))
{
}

CMapViewState::~CMapViewState() = default;

void CMapViewState::SetMapRect(const CMapRect& r)
{
    Change(m_map, r);
}

void CMapViewState::TakeFrameRect()
{
    // Goes through SetMapRect, so an unchanged frame rectangle raises no change.
    SetMapRect(m_frame->DrawRect());
}

void CMapViewState::SetClientRect(const CMapRect& r)
{
    Change(m_client, r);
}

void CMapViewState::SetWindowRect(const CMapRect& r)
{
    Change(m_window, r);
}

void CMapViewState::SetFitted(bool fitted)
{
    Change(m_fitted, fitted);
}

void CMapViewState::SetAutoFit(bool autoFit)
{
    Change(m_autoFit, autoFit);
}

void CMapViewState::SetAngle(int angle)
{
    Change(m_angle, angle);
}

void CMapViewState::Rotate90()
{
    // Traced: 0 to 90 to 180, then 270 is shown as -90, and -90 goes to 0; any angle of 270 or
    // more set directly comes back as 0.
    int angle = m_angle + 90;
    if (angle > 360)
        angle = 0;
    if (angle > 180)
        angle -= 360;
    SetAngle(angle);
}

float CMapViewState::Scale() const
{
    return m_frame ? m_frame->GetScale() : 1.0f;
}
