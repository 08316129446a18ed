#pragma once
// The command on one charging pile, the same from its list row and from its details dialog.

#include "Common/RobotCommand.h"

#include <QString>

namespace Qarvel {

// The command's key: one out at a time, whichever window asks.
QString ChargePileCommandKey(int flag, int x, int y);

// flag 1 takes the pile at (x, y) out of service, 0 puts it back; once sent or refused, every
// pile reads leisure without a robot until the server's next charge report.
RobotRequest ChargePileRequest(int flag, int x, int y);

} // namespace Qarvel
