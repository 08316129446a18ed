#pragma once
// Operators' commands to the current map's robot control server. The adapter's send may wait
// for the map's connection (a registration the server has not answered yet), so a command
// runs on the commands' call thread, behind the commands clicked before it, and its outcome
// comes back on the GUI thread. A confirmation question is the caller's, before the call.
// GUI thread only.

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace Qarvel {

class CZorObject;

// One request through the adapter: 0 when the map's connection took it.
using RobotRequest = std::function<int(CZorObject&)>;

// False (logged) while a command of this key is out. A key names a command and what it acts
// on ("pause 7", "pause all"); the empty key is never out.
bool MayRunRobotCommand(const QString& key);

// Sends request through the process's adapter, for the map shown, both taken now (the
// command goes to that map's server though another map be shown by the time it runs), on
// the commands' call thread; then done(sent) on the GUI thread unless context (not null) is
// gone by then. No adapter: not sent. Refused, as MayRunRobotCommand, while a command of the
// same key is out: then false and nothing is done.
bool RunRobotCommand(QObject* context, const QString& key, RobotRequest request, std::function<void(bool sent)> done);

// The usual outcome: the toast "Operate success" or "Operate failed" over parent (null: a
// window of its own); none when the parent is gone.
std::function<void(bool sent)> ToastOutcome(QWidget* parent);

} // namespace Qarvel
