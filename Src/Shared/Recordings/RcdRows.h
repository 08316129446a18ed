#pragma once
// The recorder's rows from its records: batch inserts of robot sizes, robot status rows and
// task rows, by column position, each value bound.
//
// They open no transaction of their own. A row whose step fails ends the batch; the rows
// already inserted stay. Each returns the number of rows inserted.

#include "Recordings/RecordTypes.h"

#include <map>
#include <string>
#include <vector>

class CDBHelper;

namespace Recordings {

int InsertRobotData(CDBHelper& db, const std::map<int, std::string>& sizes);
int InsertRobot(CDBHelper& db, const std::vector<_ROBOT_DATA>& robots, int seq);
int InsertTask(CDBHelper& db, const std::vector<_ROBOT_TASK>& tasks, int seq);

} // namespace Recordings
