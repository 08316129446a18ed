/*
 * Owns the two call threads behind CWebServerCall. Started creates each lane's object on first
 * use, publishes it through an atomic slot, moves it onto its own thread and starts it;
 * DeleteInstance stops and deletes both. Queued Post and Run work and the query slots run on the
 * call thread, while m_home, moved to the application thread, receives the answers. g_pending
 * counts calls whose answer has not yet been handed over.
 */
#include "web/WebServerCall.h"

#include "base/CodePage.h"
#include "webservice/WebServer.h"

#include <atomic>

namespace {

// Created and deleted by the GUI thread; read by the loading and call threads too.
std::atomic<CWebServerCall*> g_instance{nullptr};
std::atomic<CWebServerCall*> g_commands{nullptr};
std::atomic<int> g_pending{0};

void RegisterTypes()
{
    qRegisterMetaType<SpectacularsInfoDef>("SpectacularsInfoDef");
    qRegisterMetaType<StorageLocationInfo>("StorageLocationInfo");
    qRegisterMetaType<FINDAGVREPAIRE>("FINDAGVREPAIRE");
    // The same map type is registered under two spellings, so queued signals written either way
    // find it.
    qRegisterMetaType<FindAgvRepaireMap>("map<int, FINDAGVREPAIRE>");
    qRegisterMetaType<FindAgvRepaireMap>("std::map<int,FINDAGVREPAIRE>");
}

} // namespace

CWebServerCall::CWebServerCall() : m_home(std::make_unique<QObject>())
{
    // Whichever thread makes the call object, the answers are delivered on the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_home->moveToThread(app->thread());
}

CWebServerCall::~CWebServerCall() = default;

namespace {

CWebServerCall* Started(std::atomic<CWebServerCall*>& slot, CWebServerCall* (*make)())
{
    CWebServerCall* call = slot.load();
    if (call)
        return call;
    RegisterTypes();
    call = make();
    CWebServerCall* expected = nullptr;
    // When two threads race on first use, only the winner's object is published and started; the
    // loser deletes its own unstarted object and returns the winner's.
    if (!slot.compare_exchange_strong(expected, call)) {
        delete call;   // another thread made it first
        return expected;
    }
    // Moving the QThread object onto itself makes its queued slots and invoked lambdas run on the
    // thread it starts.
    call->moveToThread(call);
    call->start(QThread::InheritPriority);
    return call;
}

void Stopped(std::atomic<CWebServerCall*>& slot)
{
    // The slot is emptied first, so a later Instance or Commands makes a fresh thread instead of
    // returning the one being stopped.
    CWebServerCall* call = slot.exchange(nullptr);
    if (!call)
        return;
    if (call->isRunning()) {
        // wait blocks until the thread has finished, so delete never frees a thread that is still
        // running.
        call->quit();
        call->wait();
    }
    delete call;
}

} // namespace

CWebServerCall* CWebServerCall::Make()
{
    return new CWebServerCall();
}

CWebServerCall* CWebServerCall::Instance()
{
    return Started(g_instance, &CWebServerCall::Make);
}

CWebServerCall* CWebServerCall::Commands()
{
    return Started(g_commands, &CWebServerCall::Make);
}

void CWebServerCall::DeleteInstance()
{
    Stopped(g_commands);
    Stopped(g_instance);
    g_pending = 0;   // answers not handed over are dropped with the threads
}

int CWebServerCall::Pending(int change)
{
    // fetch_add returns the old count, so adding change gives the new one: with 2 pending,
    // Pending(-1) returns 1 and Pending(0) returns 2.
    return g_pending.fetch_add(change) + change;
}

bool CWebServerCall::Init(int mode)
{
    return WS_Init(mode) != 0;
}

bool CWebServerCall::UnInit()
{
    return WS_Fini() != 0;
}

void CWebServerCall::OnGetSpectaculars(QString qsMapCode)
{
    const std::string mapCode = Base::QStringToLocal(qsMapCode);
    if (mapCode.empty())
        return;
    _SPECTACULARS_INFO_DEF web;
    WS_GetSpectacularsInfo(mapCode, web);
    SpectacularsInfoDef info;
    info.strText1 = web.strText1;
    info.strText2 = web.strText2;
    info.fValue = web.fValue;
    info.iValue1 = web.iValue1;
    info.iTotalBin = web.iTotalBin;
    info.iAbnormityOrder = web.iAbnormityOrder;
    info.iTotalOrder = web.iTotalOrder;
    // The task number the dashboard shows is the web record's last figure (the figures
    // keep their order; the record's third one has no place on the board).
    info.iTaskNum = web.iValue6;
    emit SignalReturnGetSpectaculars(info);
}

void CWebServerCall::OnGetStorageLocation(QString qsMapCode)
{
    const std::string mapCode = Base::QStringToLocal(qsMapCode);
    if (mapCode.empty())
        return;
    StorageLocationInfo info;
    WS_GetEmptyBerthNum(mapCode, info);
    emit SignalReturnGetStorageLocation(info);
}

void CWebServerCall::OnFindAgvInRepairing(QString qsMapCode)
{
    FindRobots(qsMapCode, WS_FindAgvInRepairing, &CWebServerCall::SignalReturnFindAgvInRepair);
}

void CWebServerCall::OnFindRemoveAgv(QString qsMapCode)
{
    FindRobots(qsMapCode, WS_FindRemoveAgv, &CWebServerCall::SignalReturnFindRemoveAgv);
}

void CWebServerCall::FindRobots(const QString& qsMapCode, RobotQuery query, RobotSignal signal)
{
    std::string mapCode = Base::QStringToLocal(qsMapCode);
    if (mapCode.empty())
        return;
    std::map<int, FINDAGVREPAIRE> robots;
    query(&mapCode, robots);
    emit(this->*signal)(robots);
}
