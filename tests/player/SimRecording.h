#pragma once
// Records a few seconds of the site simulator's fleet with the client's own recorder, as an
// operator's client does: log in, load the base data, connect to the map's robot control
// server and record. Kept apart from the player's headers (the client's records carry the
// same names as the player's).

#include <string>

namespace PlayerTest {

// What is recorded: a scenario's text and the map shown.
struct SimSite
{
    std::string scenario;   // empty: the integration tests' site, its map "A1"
    std::string mapCode = "A1";
    // The recording starts once some of the map's robots carry a task and others none.
    bool someAtWork = false;
};

// The recording file in folder, once it holds `ticks` ticks; empty with error set when none
// could be made.
std::string RecordSimulatorFleet(const std::string& folder, int ticks, std::string& error,
                                 const SimSite& site = SimSite());

} // namespace PlayerTest
