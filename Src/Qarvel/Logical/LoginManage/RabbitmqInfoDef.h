#pragma once
// The message-broker account that the ECS login returns. The password is a secret: this
// record is never logged.

#include <string>

struct RabbitmqInfoDef
{
    std::string strUser;
    std::string strExchange;
    std::string strHost;
    std::string strPort;   // decimal text
    std::string strPassword;
};
