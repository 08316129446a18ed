#pragma once
// Logging in without the login window (the program itself logs in through its window;
// this serves callers that need a login without one): the login is given as arguments
// (--server ADDRESS --port PORT --user NAME [--platform-type TYPE] [--ecs]) and the password
// in the environment variable QARVEL_PASSWORD, never on the command line, where every user
// of the machine could read it. The login goes through the login state as the login window
// does; the password itself is neither logged nor kept.

#include <QString>
#include <QStringList>

#include <string>

namespace Qarvel {

struct CDirectLoginRequest
{
    int platformType = 2;
    QString address;
    int port = 80;
    QString user;
    QString password;
    bool ecs = false;
};

// False (with the reason) when the arguments name no complete login.
bool ParseDirectLogin(const QStringList& arguments, const QByteArray& passwordFromEnvironment,
                      CDirectLoginRequest& request, QString& error);

// The web-service login through the login state: 0 for success, else its result, with the
// server's text in information. On success the login state keeps the server's address and port.
int LogInDirect(const CDirectLoginRequest& request, std::string& information);

} // namespace Qarvel
