#pragma once
// The login state: who is logged in, with which password digest, to which server, on
// which platform type (1 Tamsel-A, 2 ZOR-B, 3 ZOR-C, 5 ZOR-D, 6, 7), in which login and
// server modes, and with which rights. It makes the web-service login and is the front
// through which the windows reach the login history.
//
// The login runs on a worker thread, the rights are fetched on the loading thread and the
// values are read everywhere, so the state sits behind a lock (platform types: atomics).
// Secrets (password digest, broker account) are never logged.

#include "LoginManage/HistoryData.h"
#include "LoginManage/RabbitmqInfoDef.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

enum enumPlatformType
{
    PlatformType_TamselA = 1,
    PlatformType_ZorB = 2,
    PlatformType_ZorC = 3,
    PlatformType_ZorD = 5,
    PlatformType_Six = 6,
    PlatformType_Seven = 7,
};

class CLoginManage
{
public:
    static CLoginManage& Instance();

    // Over the process-wide login history.
    CLoginManage();
    explicit CLoginManage(CHistoryData& history);
    CLoginManage(const CLoginManage&) = delete;
    CLoginManage& operator=(const CLoginManage&) = delete;

    // The broker consumer that takes the account of a successful login (platform types 2,
    // 5 and 7); set once at start-up.
    void SetBrokerAccountSink(std::function<void(const RabbitmqInfoDef&)> sink);

    // The web-service login; 0 for success, else the web-service result. The attempted
    // values are kept also when it fails; rights of an earlier login are dropped.
    int Login(bool ecs, std::string user, std::string passwordDigest, std::string address, std::string portText,
              std::string* errorText, RabbitmqInfoDef* brokerAccount);
    // Fetches the user's right codes; the rights follow them alone.
    int GetAuthCodes();
    bool HasControlRight() const;    // right code "9002"
    bool HasPriorityRight() const;   // right code "900201"
    void SetMapAuthCodes(std::string codes);
    // Map rights "ALL" grant every map, any other text the map codes it lists.
    bool HasMapRight(const std::string& mapCode) const;
    int SetLoginModeType(int platformType, int isTypeOne);
    int SetUserName(std::string user);

    // Replaces the server adapter at once with the one of the new mode.
    void SetZorMode(bool on);
    bool GetZorMode() const { return m_bZorMode.load(std::memory_order_relaxed); }
    // The platform type selected in the login history (0 before one was chosen).
    int GetPlatformType() const { return m_history.GetPlatformType(); }
    // The login state's own type and the history's selection.
    void SetPlatformType(int type);

    std::string GetUserName() const;
    std::string GetPassword() const;   // the digest the login was made with
    std::string GetStartMapCode() const;
    bool IsLoginEcs() const;
    std::string GetServerIP() const;
    int GetServerPort() const;
    void SetServerIP(std::string address);
    void SetServerPort(int port);

    // The login history (file "login.dat" in the working folder). SaveHistory: false when the
    // file was not written, `reason` then saying why (CHistoryData::WriteToFile).
    bool LoadHistory();
    bool SaveHistory(QString* reason = nullptr);
    bool AddCSHistory(int type, std::string address, int port);
    bool AddUserHistory(int type, std::string user, std::string address, int port, std::string password,
                        bool remember, bool autoLogin, bool loginEcs);
    bool GetAutoLogin(int type, std::string user, std::string address, bool& autoLogin) const;
    bool GetCSHistory(int type, CHistoryData::CSTable& addressToServer) const;
    bool GetCurrentLogin(int type, std::string& address, int& port, std::string& user) const;
    bool GetUserHistoryInfo(int type, std::string address, std::string user, UserHistoryInfo& out) const;
    void GetUserHistoryList(int type, CHistoryData::UserTable& users) const;
    void GetSelectedLogin(int& type, std::string& address, int& port, std::string& user);
    void SetSelectedLogin(int type, std::string address, std::string user, int port);

private:
    void UsePassphraseSetting();

    CHistoryData& m_history;
    std::atomic<int> m_nPlatformType{1};   // the type the login works with
    std::atomic<bool> m_bZorMode{false};

    mutable std::mutex m_lock;   // guards what follows
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strStartMapCode;
    std::string m_strServerIP;
    int m_nServerPort = 80;
    bool m_bLoginEcs = false;
    std::string m_strAuthCodes;
    std::string m_strMapAuthCodes;
    bool m_bControlRight = false;
    bool m_bPriorityRight = false;
    std::function<void(const RabbitmqInfoDef&)> m_brokerAccountSink;
};
