/*
 * Holds the login state behind m_lock and performs the web-service login. Login stores the
 * attempted user, digest and server and clears the rights of the earlier login. It then calls the
 * type-one login or the ECS login, chosen by platform type and mode. After a successful ECS login,
 * the broker account goes to the caller and, for types 2, 5 and 7, to the sink. GetAuthCodes then
 * sets the rights from the fetched codes. The history methods pass through to CHistoryData, and
 * each load and save first takes its passphrase from the parameter file.
 */
#include "LoginManage/LoginManage.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "LoginManage/AuthCodes.h"
#include "LoginManage/HistoryCipher.h"

#include "base/Log.h"
#include "webservice/WebServer.h"
#include "zor/ZorFactory.h"

#include <cstdlib>
#include <utility>

namespace {

// A relative name, handed to ParseFormFile, which keeps it for the later WriteToFile.
const char kHistoryFile[] = "login.dat";

// Without the ECS flag, types 1, 6 and 7 log in through WS_Login_Wms and receive no broker
// account.
bool UsesTypeOneCalls(int type)
{
    return type == PlatformType_TamselA || type == PlatformType_Six || type == PlatformType_Seven;
}

// Type 7 is listed here but only reaches the sink when it logs in with the ECS flag.
bool TakesBrokerAccount(int type)
{
    return type == PlatformType_ZorB || type == PlatformType_ZorD || type == PlatformType_Seven;
}

RabbitmqInfoDef ToAccount(const WsRabbitMqInfo& broker)
{
    RabbitmqInfoDef account;
    account.strUser = broker.strUser;
    account.strExchange = broker.strExchange;
    account.strHost = broker.strHost;
    account.strPort = broker.strPort;
    account.strPassword = broker.strPassword;
    return account;
}

} // namespace

CLoginManage& CLoginManage::Instance()
{
    static CLoginManage* login = new CLoginManage;   // lives for the whole run
    return *login;
}

CLoginManage::CLoginManage()
    : CLoginManage(CHistoryData::Instance())
{
}

CLoginManage::CLoginManage(CHistoryData& history)
    : m_history(history)
{
}

void CLoginManage::SetBrokerAccountSink(std::function<void(const RabbitmqInfoDef&)> sink)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_brokerAccountSink = std::move(sink);
}

int CLoginManage::Login(bool ecs, std::string user, std::string passwordDigest, std::string address,
                        std::string portText, std::string* errorText, RabbitmqInfoDef* brokerAccount)
{
    {
        // The attempted values are stored before the call so that readers see them even after a
        // failure. The call itself runs outside the lock, so the getters are not held up by it.
        std::lock_guard<std::mutex> lock(m_lock);
        m_strUserName = user;
        m_strPassword = passwordDigest;
        m_strServerIP = address;
        // Non-numeric port text gives port 0.
        m_nServerPort = std::atoi(portText.c_str());
        m_bLoginEcs = ecs;
        // Rights belong to one login: the next user starts without any.
        m_strAuthCodes.clear();
        m_strMapAuthCodes.clear();
        m_bControlRight = false;
        m_bPriorityRight = false;
    }
    const std::string loginAddress = address + ":" + portText;
    // This object's own type is used here, not the history's selected type.
    const int type = m_nPlatformType.load(std::memory_order_relaxed);
    if (UsesTypeOneCalls(type) && !ecs) {
        const int result = WS_Login_Wms(user, passwordDigest, loginAddress, errorText);
        QLOG_INFO("Qarvel", "Login (type %d) answered %d", type, result);
        return result;
    }

    WsRabbitMqInfo broker;
    std::string brokerKey;
    std::string note;
    const int result = WS_Login_Ecs(user, passwordDigest, loginAddress, errorText, &broker, &brokerKey, &note);
    QLOG_INFO("Qarvel", "ECS login (type %d) answered %d", type, result);
    if (result != 0)
        return result;   // a failed login starts no broker consumer
    // When the reply names no host but carries a broker key, the broker data is fetched
    // separately. Its result is not checked, so the account may stay empty.
    if (broker.strHost.empty() && !brokerKey.empty())
        WS_GetRabbitMqInfo(broker);
    const RabbitmqInfoDef account = ToAccount(broker);
    if (brokerAccount)
        *brokerAccount = account;
    if (TakesBrokerAccount(type)) {
        // The sink is copied under the lock and called outside it, so a sink that calls back into
        // this object does not block on the non-recursive mutex.
        std::function<void(const RabbitmqInfoDef&)> sink;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            sink = m_brokerAccountSink;
        }
        if (sink)
            sink(account);
    }
    return result;
}

int CLoginManage::GetAuthCodes()
{
    std::string codes;
    const int result = WS_GetAuthCodesInfo(codes);
    // The codes are stored whatever the result, so after a failure the rights follow whatever
    // WS_GetAuthCodesInfo left in `codes`.
    std::lock_guard<std::mutex> lock(m_lock);
    m_strAuthCodes = codes;
    m_bControlRight = AuthCodes::HasCode(codes, "9002");
    m_bPriorityRight = AuthCodes::HasCode(codes, "900201");
    return result;
}

bool CLoginManage::HasControlRight() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bControlRight;
}

bool CLoginManage::HasPriorityRight() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bPriorityRight;
}

void CLoginManage::SetMapAuthCodes(std::string codes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_strMapAuthCodes = std::move(codes);
}

bool CLoginManage::HasMapRight(const std::string& mapCode) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return AuthCodes::GrantsMap(m_strMapAuthCodes, mapCode);
}

int CLoginManage::SetLoginModeType(int platformType, int isTypeOne)
{
    return WS_SetLoginModeType(platformType, isTypeOne);
}

int CLoginManage::SetUserName(std::string user)
{
    return WS_SetUserName(std::move(user));
}

void CLoginManage::SetZorMode(bool on)
{
    m_bZorMode.store(on, std::memory_order_relaxed);
    // The adapter is destroyed and built again right after the new mode is stored.
    Qarvel::DestroyZorObject();
    Qarvel::GetZorObject();
}

void CLoginManage::SetPlatformType(int type)
{
    m_nPlatformType.store(type, std::memory_order_relaxed);
    // Sets both the type the login uses and the type the history saves as selected.
    m_history.SetPlatformType(type);
}

std::string CLoginManage::GetUserName() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strUserName;
}

std::string CLoginManage::GetPassword() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strPassword;
}

std::string CLoginManage::GetStartMapCode() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strStartMapCode;
}

bool CLoginManage::IsLoginEcs() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bLoginEcs;
}

std::string CLoginManage::GetServerIP() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strServerIP;
}

int CLoginManage::GetServerPort() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nServerPort;
}

void CLoginManage::SetServerIP(std::string address)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_strServerIP = std::move(address);
}

void CLoginManage::SetServerPort(int port)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nServerPort = port;
}

void CLoginManage::UsePassphraseSetting()
{
    const std::string passphrase = CXmlParamOperate::Instance().GetHistoryPassphrase();
    // An empty setting falls back to the cipher's default passphrase.
    m_history.SetPassphrase(passphrase.empty() ? CHistoryCipher::kDefaultPassphrase : passphrase);
}

bool CLoginManage::LoadHistory()
{
    UsePassphraseSetting();
    // The result is ignored: a missing or unreadable file leaves the history as it was, and
    // loading still reports true.
    m_history.ParseFormFile(kHistoryFile);
    return true;
}

bool CLoginManage::SaveHistory(QString* reason)
{
    // The passphrase is taken again on each save, so a changed setting applies to the next write.
    UsePassphraseSetting();
    return m_history.WriteToFile(reason);
}

bool CLoginManage::AddCSHistory(int type, std::string address, int port)
{
    m_history.AddCSHistory(type, address, port);
    return true;
}

bool CLoginManage::AddUserHistory(int type, std::string user, std::string address, int port,
                                  std::string password, bool remember, bool autoLogin, bool loginEcs)
{
    // makeCurrent is true here, unlike when entries are read from the file, so a login added from
    // the windows becomes the current one.
    m_history.AddUserHistory(type, user, address, port, password, remember, autoLogin, loginEcs, true);
    return true;
}

bool CLoginManage::GetAutoLogin(int type, std::string user, std::string address, bool& autoLogin) const
{
    return m_history.GetAutoLogin(type, user, address, autoLogin);
}

bool CLoginManage::GetCSHistory(int type, CHistoryData::CSTable& addressToServer) const
{
    m_history.GetCSHistory(type, addressToServer);
    return true;
}

bool CLoginManage::GetCurrentLogin(int type, std::string& address, int& port, std::string& user) const
{
    return m_history.GetCurrentLogin(type, address, port, user);
}

bool CLoginManage::GetUserHistoryInfo(int type, std::string address, std::string user, UserHistoryInfo& out) const
{
    return m_history.GetUserHistoryInfo(type, address, user, out);
}

void CLoginManage::GetUserHistoryList(int type, CHistoryData::UserTable& users) const
{
    m_history.GetUserHistoryList(type, users);
}

void CLoginManage::GetSelectedLogin(int& type, std::string& address, int& port, std::string& user)
{
    m_history.GetSelected(type, address, port, user);
    // The selection read from the history also becomes the type the login works with.
    m_nPlatformType.store(type, std::memory_order_relaxed);
}

void CLoginManage::SetSelectedLogin(int type, std::string address, std::string user, int port)
{
    m_nPlatformType.store(type, std::memory_order_relaxed);
    m_history.SetSelected(type, address, user, port);
}
