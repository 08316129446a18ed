/*
 * Emits the settings signals straight from the Notify calls and maps the adapter's typed
 * notifications to signals. The map-background download runs as a chain. One shared run object
 * holds the map codes, the index of the next code and every waiting continuation. Each download's
 * answer advances the index and starts the next download. When the run ends, the weak handle is
 * cleared before the continuations run. While a download is out, that weak handle lets a second
 * call join the running run instead of starting another.
 */
#include "SetupControl/SetupControl.h"

#include "BasicParamManage/MapFileName.h"
#include "ElementManage/MapInfoMgr.h"
#include "NetworkAccessManager/NetworkAccessManager.h"
#include "base/CodePage.h"
#include "base/Log.h"
#include "zor/ZorFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaType>

namespace Qarvel {

CSetupControl::CSetupControl()
{
    // Both spellings are registered so that a queued connection can carry SignalZorParam's map
    // argument under either type name.
    qRegisterMetaType<std::map<int, int>>("map<int, int>");
    qRegisterMetaType<std::map<int, int>>("std::map<int,int>");
    // Paired with the removal in the destructor, so the registration lasts exactly as long as the
    // object.
    Qarvel::AddLastingZorObserver(this);
}

CSetupControl::~CSetupControl()
{
    Qarvel::RemoveLastingZorObserver(this);
}

void CSetupControl::NotifyMapZorVersion2(bool bVersion2)
{
    emit SignalMapZORVersion2(bVersion2);
}

void CSetupControl::NotifyAutoLockInfo(bool bAutoLock, int iTimer)
{
    emit SignalAutoLockInfo(bAutoLock, iTimer);
}

void CSetupControl::NotifyAlarmTip(bool bOpen, bool bAllAlarm)
{
    emit SignalAlarmTip(bOpen, bAllAlarm);
}

void CSetupControl::OnNotify(const Param& param)
{
    switch (param.type) {
    case 0: {
        const std::map<int, int> params = param.params;
        emit SignalZorParam(params);
        break;
    }
    case 1:
        emit SignalVIRMode();
        break;
    default:
        break;
    }
}

// State of one run, owned by the shared_ptr that each pending download continuation captures.
// uNext indexes codes and only grows. dones gathers the first caller's continuation and those of
// every call that joined.
struct CSetupControl::BackgroundRun
{
    QString strPrefix;
    std::vector<std::string> codes;
    size_t uNext = 0;
    std::vector<std::function<void()>> dones;
};

void CSetupControl::UpdateMapBackGround(std::function<void()> done)
{
    // The weak handle locks only while some continuation still holds the run, that is while a
    // download is out. A joining call without a done adds nothing.
    if (const std::shared_ptr<BackgroundRun> running = m_pBackgroundRun.lock()) {
        if (done)
            running->dones.push_back(std::move(done));
        return;
    }
    auto run = std::make_shared<BackgroundRun>();
    run->strPrefix = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("MapBK/Background_"));
    run->codes = CMapInfoMgr::Instance().GetMapCodeList();
    if (done)
        run->dones.push_back(std::move(done));
    // Set before the first download starts, so a call arriving while it is out joins this run.
    m_pBackgroundRun = run;
    UpdateMapBackGround(run);
}

void CSetupControl::UpdateMapBackGround(const std::shared_ptr<BackgroundRun>& run)
{
    // Loops only to skip refused codes. The first accepted code starts its download and returns,
    // and the chain resumes in the answer overload. Example: codes {bad, A} log bad, set uNext to
    // 1 and download A.
    while (run->uNext < run->codes.size()) {
        const std::string& mapCode = run->codes[run->uNext];
        // The code becomes a file name here and on the server.
        if (!MapFileName::IsSafeMapCode(mapCode)) {
            QLOG_ERROR("Qarvel", "Download %s Background Files Error %s", mapCode.c_str(), "map code refused");
            ++run->uNext;
            continue;
        }
        const QString code = Base::LocalToQString(mapCode);
        const QString localFile = run->strPrefix + code + QStringLiteral(".xml");
        const QString serverPath = QStringLiteral("/update/monitor/bin/MapBK/Background_") + code + QStringLiteral(".xml");
        // The run is captured by value, which keeps it alive while the download is out. With this
        // as the context, the answer never comes if the controller goes, and the run then ends
        // without calling dones.
        CNetworkAccessManager::Instance().StartDownloadFiles(
            serverPath, localFile, this,
            [this, run](bool done, const QString& errorText) { UpdateMapBackGround(run, done, errorText); });
        return;
    }
    // Reset before the continuations run, so a continuation that calls UpdateMapBackGround starts
    // a fresh run. An empty code list reaches here at once and calls the continuations before the
    // public call returns.
    m_pBackgroundRun.reset();
    for (const std::function<void()>& done : run->dones)
        done();
}

void CSetupControl::UpdateMapBackGround(const std::shared_ptr<BackgroundRun>& run, bool done, const QString& errorText)
{
    // uNext still points at the map whose download just answered, since it advances only here or
    // on a refused code.
    const std::string& mapCode = run->codes[run->uNext];
    // An error text is logged in preference to the bare failure. Either way the run moves on to
    // the next map.
    if (!errorText.isEmpty())
        QLOG_ERROR("Qarvel", "Download %s Background Files Error %s", mapCode.c_str(), Base::QStringToLocal(errorText).c_str());
    else if (!done)
        QLOG_ERROR("Qarvel", "Download %s Background Files Error", mapCode.c_str());
    ++run->uNext;
    UpdateMapBackGround(run);
}

} // namespace Qarvel
