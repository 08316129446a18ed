/*
 * Holds the text tool's state (tracker box, host text, armed flag and the unplaced word) and calls
 * the owner's callback after each change; Drop frees the word and clears the flag, then hides the
 * tracker, which reports the change.
 */
#include "maplib/MapTextTool.h"

#include "maplib/DrawWordObject.h"

#include <QRect>

CMapTextTool::CMapTextTool(std::function<void()> changed)
    : m_changed(std::move(changed))
{
    m_tracker.m_nStyle = 18;
    m_tracker.m_nHandleSize = 12;
}

CMapTextTool::~CMapTextTool() = default;

void CMapTextTool::ShowTracker(const CMapRect& r)
{
    m_tracker.m_rect = r;
    m_trackerShown = true;
    m_changed();
}

void CMapTextTool::HideTracker()
{
    m_tracker.m_rect = CMapRect();
    m_trackerShown = false;
    m_changed();
}

bool CMapTextTool::OnTracker(const QPoint& p) const
{
    const CMapRect& r = m_tracker.m_rect;
    const int handle = m_tracker.m_nHandleSize;
    // The box grows by half a handle on each side: with handle 12, a rect 0,0 to 100,50 takes
    // points from -6,-6 across 112x62. An empty rect matches nothing.
    return !r.IsEmpty() && QRect(r.left - handle / 2, r.top - handle / 2, r.Width() + handle, r.Height() + handle).contains(p);
}

void CMapTextTool::SetText(const std::string& text)
{
    m_text = text;
    m_changed();
}

void CMapTextTool::ToggleArmed()
{
    m_armed = !m_armed;
    m_changed();
}

void CMapTextTool::SetWord(std::unique_ptr<CDrawWordObject> word)
{
    m_word = std::move(word);
    m_changed();
}

std::unique_ptr<CDrawWordObject> CMapTextTool::TakeWord()
{
    // The callback runs before the word moves out, so a listener still sees Word() set; afterwards
    // the tool holds none.
    m_changed();
    return std::move(m_word);
}

void CMapTextTool::Drop()
{
    m_word.reset();
    m_armed = false;
    HideTracker();
}
