/*
 * Turns the command-line login into a request and logs in with it through the login-state
 * singleton. ParseDirectLogin must succeed before LogInDirect is given its request.
 */
#include "Application/DirectLogin.h"

#include "LoginManage/LoginManage.h"
#include "web/WebServerCall.h"

#include "base/Digest.h"

#include <algorithm>
#include <iterator>

namespace Qarvel {

namespace {

// The value is the argument right after the first occurrence of the name; it is empty when the
// name is absent or comes last, as in {"--user"}.
QString ValueOf(const QStringList& arguments, const QString& name)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

} // namespace

bool ParseDirectLogin(const QStringList& arguments, const QByteArray& passwordFromEnvironment,
                      CDirectLoginRequest& request, QString& error)
{
    request.address = ValueOf(arguments, QStringLiteral("--server"));
    request.user = ValueOf(arguments, QStringLiteral("--user"));
    request.password = QString::fromUtf8(passwordFromEnvironment);
    request.ecs = arguments.contains(QStringLiteral("--ecs"));
    bool ok = true;
    const QString port = ValueOf(arguments, QStringLiteral("--port"));
    // A missing port means 80; a non-number fails through ok, as do 0 and 70000, while 8080
    // passes.
    request.port = port.isEmpty() ? 80 : port.toInt(&ok);
    if (!ok || request.port <= 0 || request.port > 65535) {
        error = QStringLiteral("The port \"%1\" is not a port number.").arg(port);
        return false;
    }
    const QString type = ValueOf(arguments, QStringLiteral("--platform-type"));
    // A missing platform type means 2; any value outside the listed set fails, so 4 is refused.
    request.platformType = type.isEmpty() ? 2 : type.toInt(&ok);
    const int types[] = {1, 2, 3, 5, 6, 7};
    if (!ok || std::find(std::begin(types), std::end(types), request.platformType) == std::end(types)) {
        error = QStringLiteral("The platform type \"%1\" is not one of 1, 2, 3, 5, 6 and 7.").arg(type);
        return false;
    }
    // Server and user are checked after the numbers, so a bad port is reported even when the
    // server is missing.
    if (request.address.isEmpty() || request.user.isEmpty()) {
        error = QStringLiteral("No login given: start with --server ADDRESS --port PORT --user NAME and the "
                               "password in QARVEL_PASSWORD.");
        return false;
    }
    return true;
}

int LogInDirect(const CDirectLoginRequest& request, std::string& information)
{
    CLoginManage& login = CLoginManage::Instance();
    login.SetPlatformType(request.platformType);
    CWebServerCall::Instance()->Init(1);
    // The second argument is 1 only for platform type 1.
    login.SetLoginModeType(request.platformType, request.platformType == 1 ? 1 : 0);
    const std::string user = request.user.toStdString();
    login.SetUserName(user);
    const QByteArray password = request.password.toUtf8();
    // Only a digest of the password is passed on: SHA-256 for platform type 6, MD5 for every other
    // type.
    const std::string digest = request.platformType == 6
                                   ? Base::StrSHA256(password.constData(), password.size(), nullptr)
                                   : Base::MD5Encode(password.toStdString());
    RabbitmqInfoDef broker;
    const int result = login.Login(request.ecs, user, digest, request.address.toStdString(),
                                   std::to_string(request.port), &information, &broker);
    // The server's address and port are stored in the login state only when Login returns 0.
    if (result == 0) {
        login.SetServerIP(request.address.toStdString());
        login.SetServerPort(request.port);
    }
    return result;
}

} // namespace Qarvel
