/*
 * Gathers dashboard figures from the login, element and task managers and the saved settings, and
 * emits each one as text. A self-rearming single-shot timer, started in the constructor, drives
 * the refreshes. RefreshBoardInfo does the work, both from the timer and once from Init. A member
 * counter decides when a refresh also sends a map-coded request to the web-service call thread;
 * the answers arrive in the two OnReturn slots and are emitted as further figures.
 */
#include "DisplayBoardControl.h"

#include "ElementControl.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "task/TaskMgr.h"
#include "web/WebServerCall.h"

#include "base/CodePage.h"

#include <QTimer>

namespace {

QString Number(int value)
{
    return QString::number(value);
}

} // namespace

CDisplayBoardControl::CDisplayBoardControl()
{
    qRegisterMetaType<SpectacularsInfoDef>("SpectacularsInfoDef");
    qRegisterMetaType<StorageLocationInfo>("StorageLocationInfo");
    // Each shot is rearmed in OnTimer; with this as context, the chain runs in the object's thread
    // and stops when the object is destroyed.
    QTimer::singleShot(kRefreshMs, this, &CDisplayBoardControl::OnTimer);
}

CDisplayBoardControl::~CDisplayBoardControl() = default;

bool CDisplayBoardControl::Init()
{
    InitConnect();
    RefreshBoardInfo();
    return true;
}

void CDisplayBoardControl::InitConnect()
{
    // A repeated start-up load runs Init again: each connection stays single.
    CWebServerCall* call = CWebServerCall::Instance();
    // UniqueConnection keeps a repeated Init from connecting twice, which would double every
    // answer and request.
    connect(call, &CWebServerCall::SignalReturnGetSpectaculars, this, &CDisplayBoardControl::OnReturnGetSpectaculars,
            Qt::UniqueConnection);
    connect(call, &CWebServerCall::SignalReturnGetStorageLocation, this,
            &CDisplayBoardControl::OnReturnGetStorageLocation, Qt::UniqueConnection);
    // The call thread's request slots are its own: reached by name.
    connect(this, SIGNAL(SignalGetSpectaculars(QString)), call, SLOT(OnGetSpectaculars(QString)), Qt::UniqueConnection);
    connect(this, SIGNAL(SignalGetStorageLocation(QString)), call, SLOT(OnGetStorageLocation(QString)),
            Qt::UniqueConnection);
}

void CDisplayBoardControl::OnTimer()
{
    RefreshBoardInfo();
    // Rearmed after the refresh, so consecutive refreshes are kRefreshMs apart plus the time the
    // refresh takes.
    QTimer::singleShot(kRefreshMs, this, &CDisplayBoardControl::OnTimer);
}

void CDisplayBoardControl::RefreshBoardInfo()
{
    const int platformType = CLoginManage::Instance().GetPlatformType();
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    // Off the dashboard nothing is emitted and the counter does not advance, so the web cadence
    // counts dashboard refreshes only.
    if (setup.curMap.iTab != kDashboardTab)
        return;

    Qarvel::CElementManage& elements = Qarvel::CElementManage::Instance();
    int online = 0, exclude = 0, offline = 0, abnormal = 0, maintain = 0;
    elements.GetRobotStatusCount(online, exclude, offline, abnormal, maintain);
    // The total is the sum of the five state counts, e.g. 3+1+2+0+1 gives "7".
    emit SignalSetTotalInfo(Number(online + exclude + offline + abnormal + maintain));
    emit SignalSetOnLineInfo(Number(online));
    emit SignalSetOffLineInfo(Number(offline));
    emit SignalSetUnUsualInfo(Number(abnormal));
    emit SignalSetRemoveInfo(Number(exclude));
    emit SignalSetRepairInfo(Number(maintain));

    emit SignalSetEnergyInfo(Number(CElementControl::Instance().GetAverageBattery()));

    // The counter starts at 60, so the first dashboard refresh asks. After a reset to 0, the
    // increment at the end makes it 1, and it is 60 again at the check 60 refreshes later, about
    // 120 seconds. For platform types other than these three, it is never reset and grows past 60,
    // so no request goes out again.
    if (m_iCounter == kWebEveryRefreshes) {
        const QString mapCode = Base::LocalToQString(CMapInfoMgr::Instance().GetCurMapCode());
        if (platformType == PlatformType_ZorC) {
            emit SignalGetSpectaculars(mapCode);
            m_iCounter = 0;
        } else if (platformType == PlatformType_TamselA || platformType == PlatformType_ZorD) {
            emit SignalGetStorageLocation(mapCode);
            m_iCounter = 0;
        }
    }

    int executing = 0, waiting = 0, other = 0, finished = 0;
    // Pointers to the four local counters, which stay 0 if the task manager leaves them.
    Qarvel::CTaskMgr::Instance().GetTaskCount(&executing, &waiting, &other, &finished);
    emit SignalSetExecuteTask(Number(executing));
    emit SignalSetWaitExecuteTask(Number(waiting));
    emit SignalSetWaitIssuedTask(Number(other));
    emit SignalSetWaitRetransmission(Number(finished));

    int devExecuting = 0, devWaiting = 0, devCharging = 0;
    elements.GetRobotWorkStateCount(devExecuting, devWaiting, devCharging);
    emit SignalSetDevExecute(Number(devExecuting));
    emit SignalSetDevWait(Number(devWaiting));
    emit SignalSetDevCharge(Number(devCharging));

    // Runs after every dashboard refresh, whether or not a request was sent.
    ++m_iCounter;
}

void CDisplayBoardControl::OnReturnGetSpectaculars(SpectacularsInfoDef stSpectacularsInfoDef)
{
    // The total bin figure shares SignalSetTotalBinInfo with the storage-location answer, so
    // whichever answer arrives last is shown.
    emit SignalSetTotalOrderInfo(Number(stSpectacularsInfoDef.iTotalOrder));
    emit SignalSetAbnormityOrderInfo(Number(stSpectacularsInfoDef.iAbnormityOrder));
    emit SignalSetTaskNumInfo(Number(stSpectacularsInfoDef.iTaskNum));
    emit SignalSetTotalBinInfo(Number(stSpectacularsInfoDef.iTotalBin));
}

void CDisplayBoardControl::OnReturnGetStorageLocation(StorageLocationInfo stStorageLocationInfo)
{
    // Storage figures arrive as local-code-page strings and are passed on as text, without
    // conversion to numbers.
    emit SignalSetTotalBinInfo(Base::LocalToQString(stStorageLocationInfo.strTotalBin));
    emit SignalSetUsableBinInfo(Base::LocalToQString(stStorageLocationInfo.strUsableBin));
}
