// The client's unit connection against a table of server behaviours (ServerBehaviours.h):
// registrations, unit-start notices and requests counted per row.

#include "ClientUnit.h"

#include "../../netclient/ServerBehaviours.h"

#include <gtest/gtest.h>

using ZmqServerBehaviourThreads = ServerBehaviours::Table<RestartTrial::ClientUnit>;

TEST_P(ZmqServerBehaviourThreads, Counts) { Check(); }

INSTANTIATE_TEST_SUITE_P(Rows, ZmqServerBehaviourThreads, ::testing::ValuesIn(ServerBehaviours::Rows()),
                         ServerBehaviours::RowName);
