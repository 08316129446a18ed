// The login history file "login.dat": the input is the document before it is enciphered;
// it is enciphered as the client writes it, read, looked up and written back.

#include "FuzzSupport.h"

#include "LoginManage/HistoryCipher.h"
#include "LoginManage/HistoryData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The folder is made once per process and shared by every input; the file is always named
    // "login.dat" in it.
    const std::string folder = Fuzz::PrivateFolder();
    const std::string path = folder + "login.dat";
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The plain input is enciphered with the default passphrase before it reaches the disk, so the
    // parser sees the file as the client writes it; the cipher must accept any bytes, empty
    // included.
    FUZZ_CHECK(CHistoryCipher(CHistoryCipher::kDefaultPassphrase).Encrypt(bytes));
    FUZZ_CHECK(Fuzz::WriteFile(path, bytes.data(), bytes.size()));

    CHistoryData history;
    // Parsing has no checked outcome: any document, readable or not, must only leave the history
    // usable for the lookups below.
    history.ParseFormFile(path);

    int type = 0;
    std::string address;
    std::string user;
    int port = 0;
    history.GetSelected(type, address, port, user);
    // Each platform type from 0 through 3 is queried, whatever the file holds.
    for (int platform = 0; platform <= 3; ++platform) {
        CHistoryData::UserTable users;
        history.GetUserHistoryList(platform, users);
        CHistoryData::CSTable servers;
        history.GetCSHistory(platform, servers);
        std::string password;
        bool remember = false;
        bool autoLogin = false;
        bool loginEcs = false;
        // The password lookup uses the address GetSelected returned, so an address the file never
        // pairs with the user is also tried.
        for (const auto& entry : users)
            history.GetUserPassword(platform, entry.first, address, password, remember, autoLogin, loginEcs);
        history.GetCurrentLogin(platform, address, port, user);
    }
    history.AddUserHistory(type, "operator", "127.0.0.1", 8090, "", false, false, false, true);
    history.WriteToFile();
    // The written file is removed so the next input starts from its own document only.
    Fuzz::ClearPrivateFolder();
    return 0;
}
