#pragma once
// The login history kept across runs in "login.dat": per platform type the central-server
// addresses, the users of each address with their login choices, the current login, and
// the selection the login window offers at the next start. The file is an XML document
// enciphered as a whole (CHistoryCipher).
//
// Used from the GUI thread only, except the selected platform type, which the rest of the
// client reads from any thread.

#include "LoginManage/UserHistoryInfo.h"

#include <atomic>
#include <map>
#include <string>

class QString;

class CHistoryData
{
public:
    using CSTable = std::map<std::string, CSHistoryInfo>;               // address -> server
    using UserTable = std::map<std::string, UserHistoryInfo>;           // user name -> login

    static CHistoryData& Instance();

    CHistoryData();
    CHistoryData(const CHistoryData&) = delete;
    CHistoryData& operator=(const CHistoryData&) = delete;

    // The key text of the file; CHistoryCipher::kDefaultPassphrase until changed.
    void SetPassphrase(const std::string& passphrase) { m_strPassphrase = passphrase; }

    // Reads the file and keeps its name for the next write. False when it cannot be
    // read (Base::ReadBounded: a regular file of at most kMaxFileBytes), deciphered or
    // parsed; what was read before the failure stays.
    bool ParseFormFile(const std::string& fileName);
    // False when nothing was written: the document is too large, the cipher has no key,
    // or the file cannot be written; `reason` then says why and the former file is as it
    // was. A file there that does not decipher and parse is first renamed aside
    // (FileReplace::KeepAside), never overwritten; one that is not read at all (no regular
    // file, longer than kMaxFileBytes) is left as it is and nothing is written.
    bool WriteToFile(QString* reason = nullptr);

    bool AddCSHistory(int type, const std::string& address, int port);
    // The password is kept only when remember is set.
    bool AddUserHistory(int type, const std::string& user, const std::string& address, int port,
                        const std::string& password, bool remember, bool autoLogin, bool loginEcs,
                        bool makeCurrent);
    bool SetCurrentSystem(int type, const std::string& address, int port, const std::string& user);
    bool GetCurrentSystem(int type, std::string& address, int& port, std::string& user) const;
    bool GetCurrentLogin(int type, std::string& address, int& port, std::string& user) const;
    bool GetUserPassword(int type, const std::string& user, const std::string& address, std::string& password,
                         bool& remember, bool& autoLogin, bool& loginEcs) const;
    bool GetAutoLogin(int type, const std::string& user, const std::string& address, bool& autoLogin) const;
    bool SetAutoLogin(int type, const std::string& user, const std::string& address, bool autoLogin);
    bool SetMapCode(int type, const std::string& user, const std::string& address, const std::string& mapCode);
    bool SetShowLock(int type, const std::string& user, const std::string& address, bool showLock);
    bool GetUserHistoryInfo(int type, const std::string& address, const std::string& user,
                            UserHistoryInfo& out) const;
    // The users of the type at all its addresses, each name once (the first in address order).
    void GetUserHistoryList(int type, UserTable& out) const;
    bool GetCSHistory(int type, CSTable& out) const;
    void GetSelected(int& type, std::string& address, int& port, std::string& user) const;
    void SetSelected(int type, const std::string& address, const std::string& user, int port);
    int GetPlatformType() const { return m_nSelType.load(std::memory_order_relaxed); }
    void SetPlatformType(int type) { m_nSelType.store(type, std::memory_order_relaxed); }

    static constexpr size_t kMaxDocumentBytes = 65536;
    // A file longer than this is no login history: it is not read, and left as it is.
    static constexpr long long kMaxFileBytes = 1024 * 1024;

private:
    std::string BuildDocument() const;
    const UserHistoryInfo* FindLogin(int type, const std::string& user, const std::string& address) const;
    UserHistoryInfo* FindLogin(int type, const std::string& user, const std::string& address);

    std::map<int, CSTable> m_csTable;
    std::map<int, std::map<std::string, UserTable>> m_userTable;   // type -> address -> users
    std::map<int, UserHistoryInfo> m_currentLogin;                 // user, address, port used
    std::string m_strFileName = "login.dat";
    std::string m_strPassphrase;
    std::atomic<int> m_nSelType{0};
    std::string m_strSelAddress;
    std::string m_strSelUser;
    int m_nSelPort = 80;
};
