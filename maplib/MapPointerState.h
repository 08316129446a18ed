#pragma once
// What the mouse and the keys leave between two events: the left button held, the drag from
// its press (the rubber band), the pan under way, the arrow keys held and the coordinate tip
// shown. Changes that show on the map are reported to the owner.

#include "maplib/ZandorExport.h"

#include <QCursor>
#include <QPoint>
#include <QString>
#include <functional>
#include <set>
#include <string>

class ZANDOR_EXPORT CMapPointerState
{
public:
    explicit CMapPointerState(std::function<void()> changed);

    bool ButtonDown() const { return m_buttonDown; }
    // The left button goes down at p: a drag starts there.
    void Press(const QPoint& p);
    void Release() { m_buttonDown = false; }

    const QPoint& DragStart() const { return m_dragStart; }
    const QPoint& DragEnd() const { return m_dragEnd; }
    void DragTo(const QPoint& p);
    // Both ends at p (a null point: no drag).
    void ResetDrag(const QPoint& p = QPoint());
    // The drag is drawn as a band and selects what it covers on release.
    bool RubberBand() const { return m_rubberBand; }
    void SetRubberBand(bool on);

    bool Panning() const { return m_panning; }
    void StartPan(const QPoint& p);
    // How far the pointer moved since the last pan step, which now ends at p.
    QPoint PanTo(const QPoint& p);
    void StopPan();
    const QCursor& PanCursor() const { return m_panCursor; }

    void KeyDown(int key) { m_keys.insert(key); }
    void KeyUp(int key) { m_keys.erase(key); }
    bool KeyHeld(int key) const { return m_keys.count(key) != 0; }

    // The coordinate tip: false when the text is the one shown already.
    bool ShowTip(const std::string& text, const QString& shown);
    void ClearTip() { m_tipShown.clear(); }
    const QString& TipShown() const { return m_tipShown; }

private:
    bool m_buttonDown = false;
    QPoint m_dragStart, m_dragEnd;
    bool m_rubberBand = false;
    bool m_panning = false;
    QPoint m_panLast;
    QCursor m_panCursor;
    std::set<int> m_keys;  // arrow keys held now, from key presses and releases
    std::string m_lastTip;
    QString m_tipShown;
    std::function<void()> m_changed;
};
