#pragma once
// How a request to a server is told in the log, on every route (the robot control server's
// control connection, the task platform's framed TCP) and at every layer between the
// operator's click and the socket: one line per request document.
// - It went: "send to zor ..." or "send to tps ..." (INFO), written once the socket took it.
// - It did not: exactly one line "request refused: <why>" (WARN), written by the layer that
//   decided, through QLOG_REQUEST_REFUSED. A layer that hands a refusal up (a result, a
//   reason text) writes nothing of it, and a caller that gets one from below writes nothing
//   more. The connection core writes its refusals in the same form through its owner's log.
// - A place that has always had its own error line for the refusal (the task platform server
//   not reached or not taking the frame, a task request without its id) writes that line
//   instead, at ERROR, through QLOG_REQUEST_REFUSED_ERROR; a reason may follow its text.

#include "base/Log.h"

#define QLOG_REQUEST_REFUSED(why, ...) QLOG_WARN("Qarvel", "request refused: " why, ##__VA_ARGS__)
#define QLOG_REQUEST_REFUSED_ERROR(text, ...) QLOG_ERROR("Qarvel", text, ##__VA_ARGS__)
