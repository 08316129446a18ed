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
    qRegisterMetaType<std::map<int, int>>("map<int, int>");
    qRegisterMetaType<std::map<int, int>>("std::map<int,int>");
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

void CSetupControl::UpdateMapBackGround()
{
    const QString prefix = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("MapBK/Background_"));
    for (const std::string& mapCode : CMapInfoMgr::Instance().GetMapCodeList()) {
        // The code becomes a file name here and on the server.
        if (!MapFileName::IsSafeMapCode(mapCode)) {
            QLOG_ERROR("Qarvel", "Download %s Background Files Error %s", mapCode.c_str(), "map code refused");
            continue;
        }
        const QString code = Base::LocalToQString(mapCode);
        const QString localFile = prefix + code + QStringLiteral(".xml");
        const QString serverPath = QStringLiteral("/update/monitor/bin/MapBK/Background_") + code + QStringLiteral(".xml");
        QString errorText;
        const bool done = CNetworkAccessManager::Instance().StartDownloadFiles(serverPath, localFile, errorText);
        if (!errorText.isEmpty())
            QLOG_ERROR("Qarvel", "Download %s Background Files Error %s", mapCode.c_str(),
                       Base::QStringToLocal(errorText).c_str());
        else if (!done)
            QLOG_ERROR("Qarvel", "Download %s Background Files Error", mapCode.c_str());
    }
}

} // namespace Qarvel
