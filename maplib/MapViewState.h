#pragma once
// What part of the map the window shows: the view frame (zoom, centre and the rectangle the map
// is drawn into), the rectangle as the control last took it, the window's rectangles, the
// rotation, and whether the view follows the window's size. A new value is reported to the owner
// as a change.

#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

#include <functional>
#include <memory>

class CEmapImage;

class ZANDOR_EXPORT CMapViewState
{
public:
    explicit CMapViewState(std::function<void()> changed);
    ~CMapViewState();
    CMapViewState(const CMapViewState&) = delete;
    CMapViewState& operator=(const CMapViewState&) = delete;

    CEmapImage* Frame() const { return m_frame.get(); }
    // The frame's scale, 1 without a frame.
    float Scale() const;

    // The drawn map rectangle in client pixels.
    const CMapRect& MapRect() const { return m_map; }
    void SetMapRect(const CMapRect& r);
    // Takes the drawn rectangle from the frame after it moved or zoomed.
    void TakeFrameRect();

    // The client area last painted (empty before the first frame) and the window's own.
    const CMapRect& ClientRect() const { return m_client; }
    void SetClientRect(const CMapRect& r);
    const CMapRect& WindowRect() const { return m_window; }
    void SetWindowRect(const CMapRect& r);

    // Fitted: the whole map shows; with auto fit it stays so as the window changes size,
    // until it is zoomed or given a view.
    bool Fitted() const { return m_fitted; }
    void SetFitted(bool fitted);
    bool AutoFit() const { return m_autoFit; }
    void SetAutoFit(bool autoFit);

    // Degrees, -90..180.
    int Angle() const { return m_angle; }
    void SetAngle(int angle);
    // A quarter turn on, 270 shown as -90 and a full turn as 0.
    void Rotate90();

private:
    // Painting takes the rectangles every frame: only a new value is a change.
    template <typename T>
    void Change(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        m_changed();
    }

    std::unique_ptr<CEmapImage> m_frame;
    CMapRect m_map;
    CMapRect m_client;
    CMapRect m_window;
    bool m_fitted = true;
    bool m_autoFit = true;
    int m_angle = 0;
    std::function<void()> m_changed;
};
