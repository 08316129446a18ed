#pragma once
// Carries the web-service login off the GUI thread: the login window moves one worker to
// its login thread and sends it one request per attempt; the answer comes back as a signal.

#include "LoginManage/RabbitmqInfoDef.h"

#include <QMetaType>
#include <QObject>
#include <QString>

Q_DECLARE_METATYPE(RabbitmqInfoDef)

namespace Qarvel {

class CDoLogInZorWeb : public QObject
{
    Q_OBJECT
public:
    CDoLogInZorWeb() = default;

signals:
    void SignalReturnResult(int iRet, QString qsIP, int nPort, QString qsInformation,
                            RabbitmqInfoDef stRabbitmqInfoDef);

public slots:
    // One login; qsPwd is the password digest, never the password.
    void OnSlotDoLogInZorWeb(bool bLoginECS, QString qsUsername, QString qsPwd, QString qsIP, QString qsPort);
};

// The decimal value at the start of a text, 0 when it starts with none.
int LeadingNumber(const QString& text);

} // namespace Qarvel
