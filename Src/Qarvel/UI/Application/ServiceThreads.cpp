/*
 * Stops the shared services in a fixed order: both message-queue managers first; then the pending
 * wait-box work and the global thread pool are waited for; then the web-service and network
 * singletons are destroyed, the notification loop is stopped and the camera library is cleaned up.
 */
#include "Application/ServiceThreads.h"

#include "NetworkAccessManager/NetworkAccessManager.h"
#include "mq/RabbitMqMgr.h"
#include "mq/ZmqMgr.h"
#include "web/WebServerCall.h"

#include "base/MessageLoop.h"
#include "base/Singleton.h"
#include "camera/camx.h"
#include "toolkit/Dialog/WaitWatcher.h"

#include <QThreadPool>

namespace Qarvel {

void StopServiceThreads()
{
    CZmqMgr::Instance().StopMq();
    CRabbitmqMgr::Instance().StopMq();
    if (QarvelGUIToolKit::CWaitWatcher* watcher = QarvelGUIToolKit::CWaitWatcher::Instance())
        watcher->WaitForPendingWork();
    QThreadPool::globalInstance()->waitForDone();
    CWebServerCall::DeleteInstance();
    CNetworkAccessManager::DestroyInstance();   // ends the file transfer thread
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Stop();
    CAMX_Cleanup();
}

} // namespace Qarvel
