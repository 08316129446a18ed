// The login history tables.
#include "LoginManage/HistoryData.h"

#include "LoginManage/HistoryCipher.h"

CHistoryData& CHistoryData::Instance()
{
    static CHistoryData* history = new CHistoryData;   // lives for the whole run
    return *history;
}

CHistoryData::CHistoryData()
    : m_strPassphrase(CHistoryCipher::kDefaultPassphrase)
{
}

bool CHistoryData::AddCSHistory(int type, const std::string& address, int port)
{
    // operator[] creates the type and address entries when they are absent, and a known address
    // has its port overwritten, so there is one entry per type and address.
    CSHistoryInfo& server = m_csTable[type][address];
    server.strAddress = address;
    server.iPort = port;
    return true;
}

bool CHistoryData::AddUserHistory(int type, const std::string& user, const std::string& address, int port,
                                  const std::string& password, bool remember, bool autoLogin, bool loginEcs,
                                  bool makeCurrent)
{
    // One record per type, address and user, created on first use. Fields not set here, such as
    // strMapCode and bShowLock, keep their earlier values for a returning user.
    UserHistoryInfo& login = m_userTable[type][address][user];
    login.strUserName = user;
    login.strAddress = address;
    login.iPort = port;
    // A password the user did not ask to be remembered is not kept on disk.
    login.strPassword = remember ? password : std::string();
    login.bRemember = remember;
    login.bAutoLogin = autoLogin;
    login.bLoginEcs = loginEcs;
    // The result stays true even when SetCurrentSystem refuses the address or user.
    if (makeCurrent)
        SetCurrentSystem(type, address, port, user);
    return true;
}

bool CHistoryData::SetCurrentSystem(int type, const std::string& address, int port, const std::string& user)
{
    if (address.empty() || address == "0.0.0.0" || user.empty())
        return false;
    // Only user, address and port are written; the other fields of the current record keep what
    // they held.
    UserHistoryInfo& current = m_currentLogin[type];
    current.strUserName = user;
    current.strAddress = address;
    current.iPort = port;
    return true;
}

bool CHistoryData::GetCurrentSystem(int type, std::string& address, int& port, std::string& user) const
{
    const auto found = m_currentLogin.find(type);
    if (found == m_currentLogin.end())
        return false;
    address = found->second.strAddress;
    port = found->second.iPort;
    user = found->second.strUserName;
    return true;
}

bool CHistoryData::GetCurrentLogin(int type, std::string& address, int& port, std::string& user) const
{
    // An explicit current login wins. Otherwise the first user at the first address in the table's
    // order is taken, and the result is false only when the type has no addresses or its first
    // address has no users.
    if (GetCurrentSystem(type, address, port, user))
        return true;
    const auto byType = m_userTable.find(type);
    if (byType == m_userTable.end() || byType->second.empty())
        return false;
    const auto& firstAddress = *byType->second.begin();
    if (firstAddress.second.empty())
        return false;
    const UserHistoryInfo& login = firstAddress.second.begin()->second;
    address = firstAddress.first;
    user = firstAddress.second.begin()->first;
    port = login.iPort;
    return true;
}

// Three-level lookup by type, then address, then user; null when any level is missing. The
// parameters come in the order user, then address.
const UserHistoryInfo* CHistoryData::FindLogin(int type, const std::string& user, const std::string& address) const
{
    const auto byType = m_userTable.find(type);
    if (byType == m_userTable.end())
        return nullptr;
    const auto byAddress = byType->second.find(address);
    if (byAddress == byType->second.end())
        return nullptr;
    const auto byUser = byAddress->second.find(user);
    return byUser == byAddress->second.end() ? nullptr : &byUser->second;
}

UserHistoryInfo* CHistoryData::FindLogin(int type, const std::string& user, const std::string& address)
{
    // Delegates to the const lookup and drops const on the result, so both overloads share one
    // search. The record it points into belongs to m_userTable.
    return const_cast<UserHistoryInfo*>(static_cast<const CHistoryData*>(this)->FindLogin(type, user, address));
}

bool CHistoryData::GetUserPassword(int type, const std::string& user, const std::string& address,
                                   std::string& password, bool& remember, bool& autoLogin, bool& loginEcs) const
{
    const UserHistoryInfo* login = FindLogin(type, user, address);
    if (!login)
        return false;
    // The password is empty for a login saved without remember, since AddUserHistory stores it
    // only then.
    password = login->strPassword;
    remember = login->bRemember;
    autoLogin = login->bAutoLogin;
    loginEcs = login->bLoginEcs;
    return true;
}

bool CHistoryData::GetAutoLogin(int type, const std::string& user, const std::string& address, bool& autoLogin) const
{
    const UserHistoryInfo* login = FindLogin(type, user, address);
    if (!login)
        return false;
    autoLogin = login->bAutoLogin;
    return true;
}

bool CHistoryData::SetAutoLogin(int type, const std::string& user, const std::string& address, bool autoLogin)
{
    UserHistoryInfo* login = FindLogin(type, user, address);
    if (!login)
        return false;
    login->bAutoLogin = autoLogin;
    return true;
}

bool CHistoryData::SetMapCode(int type, const std::string& user, const std::string& address,
                              const std::string& mapCode)
{
    UserHistoryInfo* login = FindLogin(type, user, address);
    if (!login)
        return false;
    login->strMapCode = mapCode;
    return true;
}

bool CHistoryData::SetShowLock(int type, const std::string& user, const std::string& address, bool showLock)
{
    UserHistoryInfo* login = FindLogin(type, user, address);
    if (!login)
        return false;
    login->bShowLock = showLock;
    return true;
}

bool CHistoryData::GetUserHistoryInfo(int type, const std::string& address, const std::string& user,
                                      UserHistoryInfo& out) const
{
    // This method takes address before user but passes them to FindLogin in FindLogin's own order.
    const UserHistoryInfo* login = FindLogin(type, user, address);
    if (!login)
        return false;
    out = *login;
    return true;
}

void CHistoryData::GetUserHistoryList(int type, UserTable& out) const
{
    // out is cleared first, so an unknown type leaves it empty.
    out.clear();
    const auto byType = m_userTable.find(type);
    if (byType == m_userTable.end())
        return;
    for (const auto& byAddress : byType->second)
        for (const auto& byUser : byAddress.second)
            out.emplace(byUser.first, byUser.second);   // the first address of a name wins
}

bool CHistoryData::GetCSHistory(int type, CSTable& out) const
{
    const auto found = m_csTable.find(type);
    if (found == m_csTable.end())
        return false;
    // On an unknown type out keeps what it held and the result is false.
    out = found->second;
    return true;
}

void CHistoryData::GetSelected(int& type, std::string& address, int& port, std::string& user) const
{
    // The type comes from the platform type, not from a separately stored selection; SetSelected
    // stores it the same way.
    type = GetPlatformType();
    address = m_strSelAddress;
    port = m_nSelPort;
    user = m_strSelUser;
}

void CHistoryData::SetSelected(int type, const std::string& address, const std::string& user, int port)
{
    SetPlatformType(type);
    m_strSelAddress = address;
    m_strSelUser = user;
    m_nSelPort = port;
}
