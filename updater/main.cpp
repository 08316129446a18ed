// Update: ends the running clients of this installation, installs the update that the client
// downloaded into "Temp" and handed over (or finishes one that was cut short) and starts the
// client again with the argument "command". It has no window, reads no settings and ignores
// its arguments; its exit code is always 0. What it did goes to standard error (through the
// console that never waits for it): one line per copy, and the report of the install, which
// also says when the client could not be started.

#include "ClientProcesses.h"
#include "UpdateInstaller.h"

#include "base/ConsoleStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QSharedMemory>

namespace {

const char* const kLockKey = "Update.exe";
const char* const kClientName = "Qarvel";
// A client gets this long to close its recording and settings before it is ended by force.
constexpr int kCloseGraceMs = 20000;
constexpr int kForceWaitMs = 5000;

} // namespace

int main(int argc, char* argv[])
{
    Base::StartConsole();
    QCoreApplication app(argc, argv);

    // One updater at a time. A segment left by an updater that crashed has no one attached:
    // attaching and detaching again lets it go, so only a running updater keeps others out.
    QSharedMemory lock(QString::fromLatin1(kLockKey));
    if (lock.attach())
        lock.detach();
    if (!lock.create(1, QSharedMemory::ReadWrite))
        return 0;

    const QString programDir = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    const QString client = programDir + QLatin1Char('/') + QLatin1String(kClientName);

    QString report;
    {
        // The folder is ours before the clients go: a client starting meanwhile leaves the
        // handed-over update alone instead of dropping it.
        const Update::FolderLock folder(programDir, true);
        if (!Update::KillProcess(client, kCloseGraceMs, kForceWaitMs)) {
            qWarning("a client of %s could not be ended: nothing installed", qUtf8Printable(programDir));
            return 0;
        }

        // The update the client handed over, or one that an earlier updater left half-done.
        Update::InstallOptions options;
        options.folderLocked = folder.Held();
#ifdef QARVEL_TEST_HOOKS
        options.stopAfterSteps = qEnvironmentVariableIntValue("QARVEL_UPDATE_STOP_AFTER_STEPS");
#endif
        report = Update::InstallReport(Update::CompleteInstall(programDir, options));
    }

    QString why;
    if (!Update::StartDetached(client, {QStringLiteral("command")}, &why)) {
        qWarning("cannot start the client %s: %s", qUtf8Printable(client), qUtf8Printable(why));
        if (!report.isEmpty())
            report += QStringLiteral("; the client could not be started again: ") + why;
    }
    if (!report.isEmpty())
        qWarning("%s", qUtf8Printable(report));
    return 0;
}
