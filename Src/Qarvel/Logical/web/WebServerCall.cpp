#include "web/WebServerCall.h"

#include "base/CodePage.h"
#include "webservice/WebServer.h"

#include <atomic>

namespace {

// Created and deleted by the GUI thread; read by the loading and call threads too.
std::atomic<CWebServerCall*> g_instance{nullptr};

void RegisterTypes()
{
    qRegisterMetaType<SpectacularsInfoDef>("SpectacularsInfoDef");
    qRegisterMetaType<StorageLocationInfo>("StorageLocationInfo");
    qRegisterMetaType<FINDAGVREPAIRE>("FINDAGVREPAIRE");
    qRegisterMetaType<FindAgvRepaireMap>("map<int, FINDAGVREPAIRE>");
    qRegisterMetaType<FindAgvRepaireMap>("std::map<int,FINDAGVREPAIRE>");
}

} // namespace

CWebServerCall* CWebServerCall::Instance()
{
    CWebServerCall* call = g_instance.load();
    if (call)
        return call;
    RegisterTypes();
    call = new CWebServerCall();
    CWebServerCall* expected = nullptr;
    if (!g_instance.compare_exchange_strong(expected, call)) {
        delete call;   // another thread made it first
        return expected;
    }
    call->moveToThread(call);
    call->start(QThread::InheritPriority);
    return call;
}

void CWebServerCall::DeleteInstance()
{
    CWebServerCall* call = g_instance.exchange(nullptr);
    if (!call)
        return;
    if (call->isRunning()) {
        call->quit();
        call->wait();
    }
    delete call;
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
