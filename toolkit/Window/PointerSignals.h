#pragma once

#include <QEvent>

namespace QarvelGUIToolKit {

// The pointer signals the toolkit's plain widgets share: a press, a double click, the
// pointer arriving and leaving. Tool tips are swallowed. Returns true when the event is
// consumed here; otherwise the widget passes it on to its base class.
template <class Widget>
bool EmitPointerSignals(Widget* widget, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        emit widget->SignalMouseClicked();
        break;
    case QEvent::MouseButtonDblClick:
        emit widget->SignalDoubleClicked();
        break;
    case QEvent::Enter:
        emit widget->SignalMouseEnter();
        break;
    case QEvent::Leave:
        emit widget->SignalMouseLeave();
        break;
    case QEvent::ToolTip:
        return true;
    default:
        break;
    }
    return false;
}

} // namespace QarvelGUIToolKit
