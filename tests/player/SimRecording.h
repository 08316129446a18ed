#pragma once
// Records a few seconds of the site simulator's fleet with the client's own recorder, as an
// operator's client does: log in, load the base data, connect to the map's robot control
// server and record. Kept apart from the player's headers (the client's records carry the
// same names as the player's).

#include <string>

namespace PlayerTest {

// The recording file in folder; empty with error set when none could be made.
std::string RecordSimulatorFleet(const std::string& folder, int milliseconds, std::string& error);

} // namespace PlayerTest
