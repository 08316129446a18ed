#pragma once
// One remembered login of the login history.

#include <string>

struct UserHistoryInfo
{
    std::string strMapCode;    // kept with the login, read and written back only
    std::string strUserName;
    std::string strAddress;    // central-server address
    std::string strPassword;   // as typed; kept only when bRemember is set
    bool bRemember = false;
    bool bAutoLogin = false;
    bool bLoginEcs = false;
    bool bShowLock = false;    // read and written back only
    bool bZorMode = false;     // written; nothing sets it
    int iPort = 80;
    int iEcsMode = 0;          // written; nothing sets it

    UserHistoryInfo() = default;
    UserHistoryInfo(const UserHistoryInfo&) = default;
    // Assignment copies the login itself and leaves the target's map code, show-lock and
    // server-mode flags as they were.
    UserHistoryInfo& operator=(const UserHistoryInfo& other)
    {
        strUserName = other.strUserName;
        strAddress = other.strAddress;
        strPassword = other.strPassword;
        bRemember = other.bRemember;
        bAutoLogin = other.bAutoLogin;
        bLoginEcs = other.bLoginEcs;
        iPort = other.iPort;
        iEcsMode = other.iEcsMode;
        return *this;
    }
};

// One remembered central-server address of a platform type.
struct CSHistoryInfo
{
    std::string strAddress;
    int iPort = 80;
};
