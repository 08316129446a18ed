// The client's unit connection against a table of server behaviours (ServerBehaviours.h):
// registrations, unit-start notices and requests counted per row, each refused request
// logged once, and each connection a frame over the bound ended logged once.

#include "ClientUnit.h"
#include "LogCapture.h"

#include "../../netclient/ServerBehaviours.h"

#include <gtest/gtest.h>

#include <memory>

class ZmqServerBehaviourThreads : public ServerBehaviours::Table<RestartTrial::ClientUnit>
{
public:
    static void SetUpTestSuite()
    {
        auto log = std::make_unique<LogCapture>();
        Table::SetUpTestSuite();
        const std::vector<std::string> lines = log->Lines();
        for (auto& outcome : Outcomes()) {
            const std::string unit = "Identity:unit-" + outcome.first + "!";
            int refusals = 0;
            int bound = 0;
            for (const std::string& line : lines) {
                if (line.find(unit) == std::string::npos)
                    continue;
                refusals += line.find("request refused") != std::string::npos;
                bound += line.find("over the bound of 65536 bytes") != std::string::npos;
            }
            outcome.second.refusalLines = refusals;
            outcome.second.boundLines = bound;
        }
    }
};

TEST_P(ZmqServerBehaviourThreads, Counts) { Check(); }

INSTANTIATE_TEST_SUITE_P(Rows, ZmqServerBehaviourThreads, ::testing::ValuesIn(ServerBehaviours::Rows()),
                         ServerBehaviours::RowName);
