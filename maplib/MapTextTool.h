#pragma once
// The text tool of background editing: the box the operator places and sizes (the tracker),
// the text the host gave for it, and the text being placed, which the next press puts on the
// map. Changes are reported to the owner.

#include "maplib/D2DRectTracker.h"
#include "maplib/ZandorExport.h"

#include <functional>
#include <memory>
#include <string>

class CDrawD2D;
class CDrawWordObject;

class ZANDOR_EXPORT CMapTextTool
{
public:
    explicit CMapTextTool(std::function<void()> changed);
    ~CMapTextTool();
    CMapTextTool(const CMapTextTool&) = delete;
    CMapTextTool& operator=(const CMapTextTool&) = delete;

    void SetDraw(CDrawD2D* draw) { m_tracker.SetDraw(draw); }
    const CD2DRectTracker& Tracker() const { return m_tracker; }
    // The box as drawn: painting lays the text out and sets the logical box from it.
    CD2DRectTracker& DrawnTracker() { return m_tracker; }
    bool TrackerShown() const { return m_trackerShown; }
    void ShowTracker(const CMapRect& r);
    void HideTracker();
    // Whether a client point is on the box or its handles.
    bool OnTracker(const QPoint& p) const;

    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text);

    // A first press shows the box, the next one places the text.
    bool Armed() const { return m_armed; }
    void ToggleArmed();

    CDrawWordObject* Word() const { return m_word.get(); }
    void SetWord(std::unique_ptr<CDrawWordObject> word);
    std::unique_ptr<CDrawWordObject> TakeWord();
    // Frees a text not placed; the tool starts again.
    void Drop();

private:
    CD2DRectTracker m_tracker;
    bool m_trackerShown = false;
    std::string m_text;
    bool m_armed = false;
    std::unique_ptr<CDrawWordObject> m_word;
    std::function<void()> m_changed;
};
