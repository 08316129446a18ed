// The adapter factory: the generation per platform type and server mode, and replacing
// the adapter while message threads parse.

#include "ZorTestSupport.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorA.h"
#include "zor/ZorB.h"
#include "zor/ZorC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Qarvel::EZorGeneration;

struct GenerationCase
{
    int platformType;
    bool serverMode;
    EZorGeneration expected;
};

TEST(ZorFactory, GenerationPerPlatformTypeAndServerMode)
{
    const GenerationCase cases[] = {
        {1, false, EZorGeneration::A}, {1, true, EZorGeneration::B}, {2, false, EZorGeneration::B},
        {2, true, EZorGeneration::B},  {3, false, EZorGeneration::B}, {5, false, EZorGeneration::B},
        {7, false, EZorGeneration::B}, {0, false, EZorGeneration::B},
    };
    for (const GenerationCase& c : cases)
        EXPECT_EQ(Qarvel::ChooseZorGeneration(c.platformType, c.serverMode), c.expected)
            << "type " << c.platformType << " mode " << c.serverMode;
}

TEST(ZorFactory, OneAdapterUntilDestroyed)
{
    ScopedPlatform platform(3);
    auto first = Qarvel::GetZorObject();
    ASSERT_NE(dynamic_cast<Qarvel::CZorB*>(first.get()), nullptr);
    EXPECT_EQ(Qarvel::GetZorObject(), first);
    Qarvel::DestroyZorObject();
    Qarvel::DestroyZorObject();
    auto second = Qarvel::GetZorObject();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST(ZorFactory, EveryGenerationHasItsAdapter)
{
    {
        ScopedPlatform platform(1);
        CLoginManage::Instance().SetZorMode(false);
        EXPECT_NE(dynamic_cast<Qarvel::CZorA*>(Qarvel::GetZorObject().get()), nullptr);
        // Setting the server mode replaces the adapter at once.
        CLoginManage::Instance().SetZorMode(true);
        EXPECT_NE(dynamic_cast<Qarvel::CZorB*>(Qarvel::GetZorObject().get()), nullptr);
        CLoginManage::Instance().SetZorMode(false);
        EXPECT_NE(dynamic_cast<Qarvel::CZorA*>(Qarvel::GetZorObject().get()), nullptr);
    }
    // No platform type chooses generation C; its adapter is made apart from the process's one.
    ScopedPlatform platform(3);
    EXPECT_NE(dynamic_cast<Qarvel::CZorB*>(Qarvel::GetZorObject().get()), nullptr);
    auto c = Qarvel::MakeZorObject(EZorGeneration::C);
    EXPECT_NE(dynamic_cast<Qarvel::CZorC*>(c.get()), nullptr);
    EXPECT_NE(Qarvel::GetZorObject(), c);
}

TEST(ZorFactory, AbnormalStatusCodes)
{
    for (int status : {1, 2, 4, 5, 6, 7, 8, 9, 40, 46, 56, 63, 64, 110, 113, 115, 245, 246, 247, 248})
        EXPECT_FALSE(Qarvel::CZorObject::IsAbnormalStatus(status)) << status;
    for (int status : {0, 3, 10, 249, -1, 1000})
        EXPECT_TRUE(Qarvel::CZorObject::IsAbnormalStatus(status)) << status;
}

// A parser on a message thread keeps the adapter it started with while the GUI thread
// replaces it; the sanitizers see a use after free otherwise.
TEST(ZorFactoryThreads, ReplacingTheAdapterWhileAParserRuns)
{
    ScopedPlatform platform(2);
    CRobotHash::Instance().Init();
    UseMap("ZF1");
    const std::string doc = "<Message><Type>ROBOT_STATUS</Type><MapCode>ZF1</MapCode><Robot><Id>81</Id><IP>a</IP>"
                            "<Pos x=\"1\" y=\"2\"/><Status>1</Status></Robot></Message>";
    std::atomic<bool> stop{false};
    std::atomic<int> parsed{0};
    std::thread parser([&] {
        while (!stop.load()) {
            Qarvel::CElementManage::Instance().ProcRobotStatus(doc.c_str(), static_cast<int>(doc.size()));
            parsed.fetch_add(1);
        }
    });
    for (int i = 0; i < 100000 && (i < 200 || parsed.load() < 20); ++i) {
        Qarvel::DestroyZorObject();
        ASSERT_NE(Qarvel::GetZorObject(), nullptr);
    }
    stop.store(true);
    parser.join();
    _ROBOT_DATA data;
    CRobotHash::Instance().do_something_to_one(81, ReadRobotDataWithAction(data));
    EXPECT_EQ(data.iRobotId, 81);
}

} // namespace
