#pragma once
// How a caller logs a web-service call that did not succeed: at ERROR, but at INFO when the
// program itself ended the web-service layer (WS_EndedByProgram: its close cut the call),
// which is no fault and stays off the console.

#include "base/Log.h"
#include "webservice/WebServer.h"

#define QLOG_WS_FAILURE(result, logger, ...) \
    (WS_EndedByProgram(result) ? QLOG_INFO(logger, __VA_ARGS__) : QLOG_ERROR(logger, __VA_ARGS__))
