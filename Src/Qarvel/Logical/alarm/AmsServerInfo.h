#pragma once
// Alarm servers and alarm type names: the web-service layer's records.

#include "webservice/WsAlarmRecords.h"
