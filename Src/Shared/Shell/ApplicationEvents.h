#pragma once
// What the client and the player do with every event before Qt delivers it: long tool tips
// are wrapped, a control without a tool tip shows its own text as one, font changes of the
// application are ignored, and a widget is marked mapped before it receives anything.
// An exception that escapes a delivery is logged and goes no further.

#include <functional>

class QEvent;
class QFont;
class QObject;
class QString;

namespace Qarvel {

// Cuts the text into lines no wider than maxWidth in the font; a text that fits is left alone.
void WrapToolTipText(QString& text, const QFont& font, int maxWidth);

// True when the event has been handled here and must not be delivered.
bool HandleBeforeDelivery(QObject* receiver, QEvent* event);

// The application objects' notify: HandleBeforeDelivery, then deliver (Qt's own notify). An
// exception escaping either is logged to the logger with what it was, the event and its
// receiver, and the event counts as not handled.
bool DeliverEvent(const char* logger, QObject* receiver, QEvent* event, const std::function<bool()>& deliver);

} // namespace Qarvel
