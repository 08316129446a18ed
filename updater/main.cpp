// Update: ends the running clients of this installation, installs the update that the client
// downloaded into "Temp" and starts the client again with the argument "command". It has no
// window, reads no settings and ignores its arguments; its exit code is always 0.

#include "ClientProcesses.h"
#include "UpdateInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSharedMemory>

namespace {

const char* const kLockKey = "Update.exe";
const char* const kClientName = "Qarvel";
const char* const kTempFolder = "Temp";
const char* const kListName = "filelist.update";
// A client gets this long to close its recording and settings before it is ended by force.
constexpr int kCloseGraceMs = 20000;
constexpr int kForceWaitMs = 5000;

} // namespace

int main(int argc, char* argv[])
{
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

    if (!Update::KillProcess(client, kCloseGraceMs, kForceWaitMs)) {
        qWarning("a client of %s could not be ended: nothing installed", qUtf8Printable(programDir));
        return 0;
    }

    Update::InstallOptions options;
    options.keepNames << QStringLiteral("param_setup.xml") << QStringLiteral("tovrel_param_setup.xml")
                      << QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString listPath = programDir + QLatin1Char('/') + QLatin1String(kListName);
    const Update::InstallResult result =
        Update::InstallUpdate(programDir, programDir + QLatin1Char('/') + QLatin1String(kTempFolder), listPath, options);
    if (!result.ok) {
        qWarning("update not installed: %s", qUtf8Printable(result.reason));
        // The client took the new list as installed before it started us; without it the
        // next start compares with the server again instead of believing it is up to date.
        QFile::remove(listPath);
    }

    QProcess::startDetached(client, {QStringLiteral("command")});
    return 0;
}
