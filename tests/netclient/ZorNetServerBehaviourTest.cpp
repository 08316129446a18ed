// The message library's ZeroMQ transport against a table of server behaviours
// (ServerBehaviours.h): registrations and unit-start notices counted per row (the
// transport sends no requests).

#include "LibraryUnit.h"
#include "ServerBehaviours.h"

#include <gtest/gtest.h>

using ZorNetServerBehaviourThreads = ServerBehaviours::Table<RestartTrial::LibraryUnit>;

TEST_P(ZorNetServerBehaviourThreads, Counts) { Check(); }

INSTANTIATE_TEST_SUITE_P(Rows, ZorNetServerBehaviourThreads, ::testing::ValuesIn(ServerBehaviours::Rows()),
                         ServerBehaviours::RowName);
