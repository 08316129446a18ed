#pragma once
// The AMQP broker the test runs have (scripts/run-tests starts one on 127.0.0.1 and names it
// in QARVEL_TEST_AMQP_HOST / QARVEL_TEST_AMQP_PORT), as the simulator's publishing account.

#include "SimBrokerPublisher.h"

#include "base/UuidUtil.h"

#include <cstdlib>
#include <string>

namespace SimBrokerTest {

constexpr const char kNoBroker[] =
    "No AMQP broker: QARVEL_TEST_AMQP_HOST/QARVEL_TEST_AMQP_PORT are not set (scripts/run-tests starts one)";

// The broker's account with an exchange of this test's own (exchangePrefix and a fresh id);
// false when no broker is named.
inline bool Account(const std::string& exchangePrefix, SimBrokerAccount& account)
{
    const char* host = std::getenv("QARVEL_TEST_AMQP_HOST");
    const char* port = std::getenv("QARVEL_TEST_AMQP_PORT");
    if (!(host && port && std::atoi(port) > 0))
        return false;
    account.strHost = host;
    account.iPort = std::atoi(port);
    account.strUser = "guest";
    account.strPassword = "guest";
    account.strExchange = exchangePrefix + Base::UuidUtil::CreateUuid();
    return true;
}

} // namespace SimBrokerTest
