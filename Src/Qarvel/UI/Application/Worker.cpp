#include "Application/Worker.h"

#include "DisplayBoardControl.h"
#include "ElementManage/ElementManage.h"
#include "MaintainControl/MaintainControl.h"
#include "MapPanel/EmapSignalMapLib.h"
#include "SignalControlMrg.h"
#include "alarm/AmsMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "task/TaskMgr.h"
#include "web/WebMgr.h"

#include "base/Log.h"
#include "camera/camx.h"

#include <QThread>

namespace Qarvel {

Worker::Worker(LoadSteps steps) : QObject(nullptr), m_steps(std::move(steps))
{
    // The windows connect to the signal relay on the GUI thread.
    if (!QarvelGUIToolKit::CObjectSingleton<CSignalControlMrg>::Instance())
        QarvelGUIToolKit::CObjectSingleton<CSignalControlMrg>::CreateInstance(nullptr)->SetMapLib(EmapSignalMapLib());
    if (!m_steps)
        m_steps = &Worker::LoadBaseData;
}

int Worker::LoadBaseData()
{
    CRobotHash::Instance().Init();
    // Only the map list decides whether the start-up may go on.
    const int result = CWebMgr::Instance()->Init() ? 1 : 0;
    CAmsMgr::Instance().Init();
    CElementManage::Instance().Init();
    CAMX_Init();
    CTaskMgr::Instance().Init();
    // Created here, so the maintenance and dashboard controllers live on the loader thread.
    auto& maintenance = QarvelGUIToolKit::CUiSingleton<CMaintainControl>::Instance();
    maintenance.AttachSignalRelay(QarvelGUIToolKit::CObjectSingleton<CSignalControlMrg>::Instance());
    maintenance.RefreshMaintainInfo();
    // Its refresh timer ticks on this thread and stops when the thread ends, here: a timer
    // can only be stopped on its own thread. The controller stays until the program's
    // teardown, for the requests still under way on the call threads.
    QObject::connect(QThread::currentThread(), &QThread::finished, &maintenance,
                     [&maintenance] { maintenance.StopRefresh(); }, Qt::DirectConnection);
    QarvelGUIToolKit::CUiSingleton<CDisplayBoardControl>::Instance().Init();
    return result;
}

void Worker::FunLoadData(quint64 uLoadId)
{
    int result = 1;
    try {
        result = m_steps();
    } catch (const std::exception& e) {
        QLOG_ERROR("Qarvel", "base-data load failed: %s", e.what());
        result = 1;
    } catch (...) {
        QLOG_ERROR("Qarvel", "base-data load failed");
        result = 1;
    }
    emit SignalLoadResult(result, uLoadId);
}

} // namespace Qarvel
