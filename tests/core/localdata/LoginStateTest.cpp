#include "FakeWebService.h"

#include "LoginManage/AuthCodes.h"
#include "LoginManage/LoginManage.h"

#include "webservice/WebServer.h"

#include <gtest/gtest.h>

namespace {

class LoginStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WS_Init(0);
        // Every account the manager hands to its sink lands in handedAccounts, so tests can count
        // how many were handed out.
        login.SetBrokerAccountSink([this](const RabbitmqInfoDef& account) { handedAccounts.push_back(account); });
    }
    void TearDown() override { WS_Fini(); }

    // Sets the platform type, then logs in with a fixed digest against the fake server's port and
    // returns Login's result code. The error text is dropped.
    int LogIn(int type, bool ecs, const std::string& user, RabbitmqInfoDef* account = nullptr)
    {
        login.SetPlatformType(type);
        std::string error;
        return login.Login(ecs, user, "0123456789abcdef0123456789abcdef", "127.0.0.1",
                           std::to_string(server.Port()), &error, account);
    }

    FakeWebService server;
    CHistoryData history;
    // Members are built in declaration order, so history already exists when login is constructed
    // with it. The server is built first and destroyed last.
    CLoginManage login{history};
    std::vector<RabbitmqInfoDef> handedAccounts;
};

struct LoginCallCase
{
    int type;
    bool ecs;
    const char* call;
    bool handsBrokerAccount;
};

TEST_F(LoginStateTest, EachPlatformTypeLogsInWithItsCall)
{
    // Each row pairs a platform type and ECS flag with the one call expected. It also says whether
    // the broker account reaches the sink, which happens for types 2 and 5 and for type 7 with
    // ECS.
    const LoginCallCase cases[] = {
        {1, false, "Login_Wms", false}, {1, true, "Login_Ecs", false},  {2, false, "Login_Ecs", true},
        {3, false, "Login_Ecs", false}, {4, false, "Login_Ecs", false}, {5, false, "Login_Ecs", true},
        {6, false, "Login_Wms", false}, {6, true, "Login_Ecs", false},  {7, false, "Login_Wms", false},
        {7, true, "Login_Ecs", true},
    };
    for (const LoginCallCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.ecs ? " ecs" : ""));
        server.ClearCalls();
        handedAccounts.clear();
        RabbitmqInfoDef account;
        ASSERT_EQ(0, LogIn(c.type, c.ecs, "alice", &account));
        EXPECT_EQ(std::vector<std::string>{c.call}, server.Calls());
        const bool ecsCall = std::string(c.call) == "Login_Ecs";
        // Whatever the type, the account passed in is filled only when the call made was
        // Login_Ecs.
        EXPECT_EQ(ecsCall ? "mq.host" : "", account.strHost);
        EXPECT_EQ(ecsCall ? "mq-secret" : "", account.strPassword);
        ASSERT_EQ(c.handsBrokerAccount ? 1u : 0u, handedAccounts.size());
        if (c.handsBrokerAccount) {
            EXPECT_EQ("mq.host", handedAccounts[0].strHost);
        }
        EXPECT_EQ(c.ecs, login.IsLoginEcs());
    }
}

TEST_F(LoginStateTest, FailedLoginKeepsTheAttemptAndStartsNoBrokerConsumer)
{
    // With code 7 the login fails: Login returns 7 and copies the server's message into error. The
    // account and the sink stay untouched, yet the user, digest and server of the attempt are
    // still recorded.
    server.SetLoginCode(7);
    RabbitmqInfoDef account;
    account.strHost = "untouched";
    login.SetPlatformType(2);
    std::string error;
    EXPECT_EQ(7, login.Login(false, "mallory", "digest", "127.0.0.1", std::to_string(server.Port()), &error,
                             &account));
    EXPECT_EQ("wrong user or password", error);
    EXPECT_TRUE(handedAccounts.empty());
    EXPECT_EQ("untouched", account.strHost);
    EXPECT_EQ("mallory", login.GetUserName());
    EXPECT_EQ("digest", login.GetPassword());
    EXPECT_EQ("127.0.0.1", login.GetServerIP());
    EXPECT_EQ(server.Port(), login.GetServerPort());
}

TEST_F(LoginStateTest, BrokerAccountIsFetchedWhenTheLoginNamesOnlyItsKey)
{
    // The login answer has an empty broker host but a key, so the manager makes a second call,
    // GetRabbitMqInfo, and takes that broker's host. With neither host nor key, no second call
    // follows.
    server.SetBrokerInLogin("", "key-1");
    RabbitmqInfoDef account;
    ASSERT_EQ(0, LogIn(5, false, "alice", &account));
    EXPECT_EQ((std::vector<std::string>{"Login_Ecs", "GetRabbitMqInfo"}), server.Calls());
    EXPECT_EQ("fetched.host", account.strHost);

    server.ClearCalls();
    server.SetBrokerInLogin("", "");
    ASSERT_EQ(0, LogIn(5, false, "alice", &account));
    EXPECT_EQ(std::vector<std::string>{"Login_Ecs"}, server.Calls());
}

TEST_F(LoginStateTest, NonNumericPortStoresZero)
{
    login.SetPlatformType(3);
    std::string error;
    // The port "http" is not a number, so Login returns -1000 and the stored port is 0.
    EXPECT_EQ(-1000, login.Login(false, "alice", "d", "127.0.0.1", "http", &error, nullptr));
    EXPECT_EQ(0, login.GetServerPort());
}

struct RightsCase
{
    const char* codes;
    bool control;
    bool priority;
};

TEST_F(LoginStateTest, RightsFollowWholeCodes)
{
    // Codes count only as whole tokens: "9002" grants control and "900201" priority, while "19002"
    // and "90020" grant nothing. Commas, semicolons, pipes and spaces all separate tokens.
    const RightsCase cases[] = {
        {"9002", true, false},        {"900201", false, true},   {"19002", false, false},
        {"90020", false, false},      {"9002,900201", true, true}, {"1001; 9002|77", true, false},
        {"", false, false},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.codes);
        server.SetAuthCodes("alice", c.codes);
        ASSERT_EQ(0, LogIn(3, false, "alice"));
        ASSERT_EQ(0, login.GetAuthCodes());
        EXPECT_EQ(c.control, login.HasControlRight());
        EXPECT_EQ(c.priority, login.HasPriorityRight());
    }
}

TEST_F(LoginStateTest, SecondLoginWithoutRightsKeepsNoneOfTheFirst)
{
    server.SetAuthCodes("boss", "9002,900201");
    server.SetAuthCodes("guest", "");
    ASSERT_EQ(0, LogIn(3, false, "boss"));
    ASSERT_EQ(0, login.GetAuthCodes());
    login.SetMapAuthCodes("ALL");
    ASSERT_TRUE(login.HasControlRight());
    ASSERT_TRUE(login.HasPriorityRight());

    ASSERT_EQ(0, LogIn(3, false, "guest"));
    // The rights and the "ALL" map rights are already gone right after the second login, before
    // GetAuthCodes is called again.
    EXPECT_FALSE(login.HasControlRight());   // gone at the login itself
    EXPECT_FALSE(login.HasMapRight("M1"));
    ASSERT_EQ(0, login.GetAuthCodes());
    EXPECT_FALSE(login.HasControlRight());
    EXPECT_FALSE(login.HasPriorityRight());
}

TEST_F(LoginStateTest, MapRightsAreWholeCodesOrAll)
{
    login.SetMapAuthCodes("M1,M22");
    EXPECT_TRUE(login.HasMapRight("M1"));
    EXPECT_TRUE(login.HasMapRight("M22"));
    EXPECT_FALSE(login.HasMapRight("M2"));
    login.SetMapAuthCodes("ALL");
    EXPECT_TRUE(login.HasMapRight("M2"));
}

TEST(AuthCodes, MapRightsAreMatchedAsWholeCodes)
{
    // "ALL" matches only exactly, in capitals and with no trailing space, and then grants even an
    // empty code. Empty rights grant nothing. Spaces around a code inside the rights are ignored.
    const struct { const char* rights; const char* code; bool granted; } table[] = {
        {"ALL", "X9", true},       {"ALL", "", true},        {"all", "X9", false},    {"ALL ", "X9", false},
        {"A10,B2", "A10", true},   {"A10,B2", "B2", true},   {"A10,B2", "A1", false}, {"A10,B2", "B", false},
        {"A10,B2", "C1", false},   {"", "A1", false},        {"", "", false},         {"A1; B2|C3 D4", "C3", true},
        {"A1; B2|C3 D4", "D4", true}, {" A1 ", "A1", true},
    };
    for (const auto& row : table)
        EXPECT_EQ(row.granted, AuthCodes::GrantsMap(row.rights, row.code)) << row.rights << " / " << row.code;
}

TEST_F(LoginStateTest, PlatformTypeIsTheHistorysSelection)
{
    // The manager reads the platform type from the history, so it is 0 until a selection is made.
    // SetSelectedLogin stores the selection there.
    EXPECT_EQ(0, login.GetPlatformType());   // none chosen yet
    login.SetSelectedLogin(5, "10.0.0.1", "alice", 8080);
    EXPECT_EQ(5, login.GetPlatformType());
    EXPECT_EQ(5, history.GetPlatformType());
}

} // namespace
