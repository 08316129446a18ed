#pragma once
// Numbered messages between the map library's windows and its host.
//
// The numbers and the meaning of wParam and lParam are the map protocol the host
// relies on; they travel as CWinMsgEvent, posted (queued) or sent (delivered at once).

#include "maplib/ZandorExport.h"

#include <QEvent>

class QObject;

enum EMapMessage : quint32 {
    WM_EMAP_HOST_DBLCLICK = 1124,       // control -> host: client x, client y
    WM_EMAP_OVERVIEW_REFRESH = 1125,    // control -> overview: lParam 1 after a refit
    WM_EMAP_HOST_DBLCLICK_NOMAP = 1127, // control -> host
    WM_EMAP_ELEMENT_PICKED = 1148,      // control -> dialog: element index, host id
    WM_EMAP_CELL_PICKED = 1324,         // control -> dialog: column/x, row/y
    WM_EMAP_LEGEND_MODE = 1329,         // -> dialog: map mode, legend value
    WM_EMAP_OVERVIEW_SIZE = 1330,       // overview -> dialog: width, height
    WM_EMAP_ELEMENT_CLICKED = 2024,     // dialog -> host; also PTZ button -> panel (id, 0 press / 1 release)
    WM_EMAP_ELEMENT_DBLCLICKED = 2025,
    WM_EMAP_MAP_CLICKED = 2027,
    WM_EMAP_LBUTTON_UP = 2028,
    WM_EMAP_RBUTTON = 2029,
    WM_EMAP_CROSS_OR_ROTATE = 2030,     // wParam angle (rotation) or lParam EMapCrossInfo* (cross)
    WM_EMAP_FULLSCREEN = 2033,
    WM_EMAP_TOOLBAR = 2034,
    WM_EMAP_AREA_CLICKED = 2036,
    WM_EMAP_VIEW_CHANGED = 2037,
    WM_EMAP_SKIN_RBUTTON = 9193,        // skinned button -> parent: control id
    WM_EMAPCTRL_NAVIGATE = 9679,        // navigation panel -> control: command 1001-1010, zoom x 10
    WM_EMAP_SLIDER = 10449,
    WM_EMAP_SLIDER_END = 10450,
};

// The host relays this range as map events.
constexpr quint32 kEMapHostEventFirst = 2024;
constexpr quint32 kEMapHostEventLast = 2123;

// 64 bits wide: message 2030 carries a pointer.
struct CWinMsg
{
    quint32 message = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
};

class ZANDOR_EXPORT CWinMsgEvent : public QEvent
{
public:
    explicit CWinMsgEvent(const CWinMsg& msg);

    static QEvent::Type EventType();
    // The message of an event, or null when the event is no window message.
    static CWinMsgEvent* From(QEvent* event);

    CWinMsg msg;
    qintptr result = 0;  // the receiver's answer to a sent message
};

// Queued: delivered after the current call returns. False when target is null.
ZANDOR_EXPORT bool PostMessage(QObject* target, quint32 message, quintptr wParam = 0, qintptr lParam = 0);
// Delivered at once; the receiver's result, 0 when nobody answered or target is null.
ZANDOR_EXPORT qintptr SendMessage(QObject* target, quint32 message, quintptr wParam = 0, qintptr lParam = 0);
