/*
 * Runs one web-service login on the thread the worker lives in. The slot converts the four texts
 * to UTF-8 strings and passes them to the login manager's Login. It emits the result code, the
 * address, the port's leading number and the returned information back in one signal.
 */
#include "Login/DoLogInZorWeb.h"

#include "LoginManage/LoginManage.h"

#include "toolkit/Core/TextCodec.h"

namespace Qarvel {

// Adds digits until the first non-digit and stops once the value passes 1000000, so "8080x" gives
// 8080, "abc" gives 0 and "99999999" stops at 9999999, which still fits an int.
int LeadingNumber(const QString& text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 1000000)
            break;
    }
    return static_cast<int>(value);
}

void CDoLogInZorWeb::OnSlotDoLogInZorWeb(bool bLoginECS, QString qsUsername, QString qsPwd, QString qsIP,
                                         QString qsPort)
{
    const std::string user = qsUsername.toUtf8().toStdString();
    const std::string digest = qsPwd.toUtf8().toStdString();
    const std::string address = qsIP.toUtf8().toStdString();
    const std::string port = qsPort.toUtf8().toStdString();
    std::string information;
    RabbitmqInfoDef broker;
    const int result =
        CLoginManage::Instance().Login(bLoginECS, user, digest, address, port, &information, &broker);
    emit SignalReturnResult(result, qsIP, LeadingNumber(qsPort),
                            QarvelGUIToolKit::ConvertToUnicode(information.c_str()), broker);
}

} // namespace Qarvel
