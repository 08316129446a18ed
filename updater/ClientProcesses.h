#pragma once
// Finding, ending and starting the clients of one installation.

#include <QList>
#include <QString>
#include <QStringList>

namespace Update {

// Process ids of the running processes whose executable is exactly `exePath` (also when that
// file has been replaced or removed since the process started). The calling process is left out.
QList<qint64> FindProcessIds(const QString& exePath);

// The first of them, 0 when none runs.
qint64 FindProcessId(const QString& exePath);

// Ends every process of `exePath`: asks each to close (SIGTERM) and waits up to `graceMs` for
// them to go; those still running are then ended by force (SIGKILL) and awaited up to
// `forceWaitMs`. True when none is left; false when a process could not be signalled or
// outlived both waits.
bool KillProcess(const QString& exePath, int graceMs, int forceWaitMs);

// Starts `exePath` with `arguments` in a session of its own, not waited for: it outlives the
// caller. False, with the system's reason in `why`, when it could not be run (missing, not
// executable, not a program).
bool StartDetached(const QString& exePath, const QStringList& arguments, QString* why);

} // namespace Update
