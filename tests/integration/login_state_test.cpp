// The login state against the simulator's web service: the login call of each platform
// type, the broker account of an ECS login, and rights that belong to one login only.
#include "SiteSimulator.h"

#include "LoginManage/LoginManage.h"

#include "base/Digest.h"
#include "webservice/WebServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char kScenario[] = R"({
  "seed": 3,
  "users": [ { "name": "boss", "password": "b-pw", "mapRights": "ALL", "authCodes": "9001,9002,900201" },
             { "name": "guest", "password": "g-pw", "mapRights": "A1", "authCodes": "" },
             { "name": "near", "password": "n-pw", "mapRights": "A1", "authCodes": "19002;90020" } ],
  "maps": [ { "code": "A1", "name": "Hall", "rows": 4, "columns": 4, "robots": 0 } ],
  "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" },
            "brokerKey": "mq1",
            "broker": { "user": "u", "exchange": "ex", "host": "127.0.0.1", "port": "5672", "password": "pw" } }
})";

class LoginStateAtSite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimScenario scenario;
        std::string error;
        ASSERT_TRUE(scenario.Load(kScenario, error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        WS_Init(1);
        // The sink records each account that the login manager hands on, so tests can count them
        // in handed.
        login.SetBrokerAccountSink([this](const RabbitmqInfoDef& account) { handed.push_back(account); });
    }
    void TearDown() override
    {
        WS_Fini();
        sim.reset();
    }

    int LogIn(int type, bool ecs, const std::string& user, const std::string& password,
              RabbitmqInfoDef* account = nullptr)
    {
        login.SetPlatformType(type);
        // Type 6 sends a SHA-256 digest of the password, and every other type sends MD5.
        const std::string digest =
            type == 6 ? Base::StrSHA256(password.data(), password.size(), nullptr) : Base::MD5Encode(password);
        std::string error;
        // Login returns 0 on success. It is sent to the web port of the simulator on the local
        // host.
        return login.Login(ecs, user, digest, "127.0.0.1", std::to_string(sim->Ports().iWeb), &error, account);
    }

    std::unique_ptr<CSiteSimulator> sim;
    CHistoryData history;
    // The login manager is built on the fixture's own history object, so each test gets its own
    // login state rather than the process instance.
    CLoginManage login{history};
    std::vector<RabbitmqInfoDef> handed;
};

struct TypeCase
{
    int type;
    bool ecs;
    bool brokerToCaller;     // an ECS call fills the caller's account
    bool brokerToConsumer;   // and types 2, 5 and 7 hand it on
};

TEST_F(LoginStateAtSite, EachPlatformTypeLogsInAndHandsOnTheBrokerAccount)
{
    // For example, type 1 fills the caller's account only with ECS, and type 7 hands the account
    // on only with ECS.
    const TypeCase cases[] = {
        {1, false, false, false}, {1, true, true, false}, {2, false, true, true},  {3, false, true, false},
        {5, false, true, true},   {6, false, false, false}, {7, false, false, false}, {7, true, true, true},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.ecs ? " ecs" : ""));
        // This is cleared per case so that the size check counts only this case's hand-over.
        handed.clear();
        RabbitmqInfoDef account;
        ASSERT_EQ(0, LogIn(c.type, c.ecs, "boss", "b-pw", &account));
        // The login named only the broker's key: the account was fetched with it.
        EXPECT_EQ(c.brokerToCaller ? "127.0.0.1" : "", account.strHost);
        EXPECT_EQ(c.brokerToCaller ? "pw" : "", account.strPassword);
        ASSERT_EQ(c.brokerToConsumer ? 1u : 0u, handed.size());
        if (c.brokerToConsumer) {
            EXPECT_EQ("ex", handed[0].strExchange);
        }
    }
}

TEST_F(LoginStateAtSite, WrongPasswordFailsWithTheServersCodeAndHandsNothingOn)
{
    RabbitmqInfoDef account;
    EXPECT_NE(0, LogIn(2, false, "boss", "wrong", &account));
    EXPECT_EQ("", account.strHost);
    EXPECT_TRUE(handed.empty());
    // A failed attempt still records the user name it tried.
    EXPECT_EQ("boss", login.GetUserName());   // the attempt stays
}

TEST_F(LoginStateAtSite, RightsAreWholeCodesAndEndWithTheLogin)
{
    ASSERT_EQ(0, LogIn(3, false, "boss", "b-pw"));
    // The rights are fetched after the login, and GetAuthCodes returns 0 on success.
    ASSERT_EQ(0, login.GetAuthCodes());
    EXPECT_TRUE(login.HasControlRight());
    EXPECT_TRUE(login.HasPriorityRight());

    ASSERT_EQ(0, LogIn(3, false, "near", "n-pw"));
    ASSERT_EQ(0, login.GetAuthCodes());
    EXPECT_FALSE(login.HasControlRight());   // "19002" and "90020" are other codes
    EXPECT_FALSE(login.HasPriorityRight());

    ASSERT_EQ(0, LogIn(3, false, "boss", "b-pw"));
    ASSERT_EQ(0, login.GetAuthCodes());
    // Logging in as guest replaces boss's rights instead of adding to them, so both checks turn
    // false.
    ASSERT_EQ(0, LogIn(3, false, "guest", "g-pw"));
    ASSERT_EQ(0, login.GetAuthCodes());
    EXPECT_FALSE(login.HasControlRight());
    EXPECT_FALSE(login.HasPriorityRight());
}

} // namespace
