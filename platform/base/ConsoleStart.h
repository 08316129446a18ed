#pragma once
// The programs' standard descriptors and Qt's messages, set up first thing in main, before Qt
// or the log opens a file.

#include <QtGlobal>

class QMessageLogContext;
class QString;

namespace Base {

// Standard input, output and error that the program was started without are opened on
// /dev/null: else the next file opened (the X connection) would take the number and a console
// line would go into it. Then Qt's messages go to ConsoleMessage.
void StartConsole() noexcept;

// Qt's message handler of the programs: the message as Qt's own handler lays it out
// (qFormatLogMessage, QT_MESSAGE_PATTERN), on standard error through LogConsole, which never
// waits for the console. A fatal message waits for the console five seconds at most: Qt
// aborts the program next.
void ConsoleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);

} // namespace Base
