#pragma once
// How a request to a server is told in the log, on every route (the robot control server's
// control connection, the task platform's framed TCP) and at every layer between the
// operator's click and the socket: one line per request document.
// - It went: "send to zor ..." or "send to tps ..." (INFO), written once the socket took it.
// - It did not: exactly one line "request refused: <why>" (WARN), written by the layer that
//   decided, through QLOG_REQUEST_REFUSED. A layer that hands a refusal up (a result, a
//   reason text) writes nothing of it, and a caller that gets one from below writes nothing
//   more. The connection core hands its refusals to its owner's log as such
//   (UnitCore::LogLevel::Refusal), which writes them in the same form.
// - A place that has always had its own error line for the refusal (the task platform server
//   not reached or not taking the frame, a task request without its id) writes that line
//   instead, at ERROR, through QLOG_REQUEST_REFUSED_ERROR; a reason may follow its text.

// - A request whose failed send has always had its own error line (the move of every robot)
//   sends its documents under a RequestLog::OwnRefusalLine: a refusal decided on that thread
//   while it stands, by any layer, is written as that line instead, "[function]text: why".

#include "base/Log.h"

namespace RequestLog {

// The error line of the request being sent on this thread, while the object lives.
class OwnRefusalLine
{
public:
    OwnRefusalLine(const char* function, const char* text);
    ~OwnRefusalLine();
    OwnRefusalLine(const OwnRefusalLine&) = delete;
    OwnRefusalLine& operator=(const OwnRefusalLine&) = delete;

private:
    friend void Refused(const char*, const char*, int, const char*, ...);
    const char* m_function;
    const char* m_text;
    OwnRefusalLine* m_outer;
};

// Writes a refusal whose reason is `format`: the own line standing on this thread at ERROR,
// else "request refused: why" at WARN, behind the function that decided (QLOG_REQUEST_REFUSED).
void Refused(const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace RequestLog

#define QLOG_REQUEST_REFUSED(why, ...) \
    ::RequestLog::Refused(__FILE__, __PRETTY_FUNCTION__, __LINE__, why, ##__VA_ARGS__)
#define QLOG_REQUEST_REFUSED_ERROR(text, ...) QLOG_ERROR("Qarvel", text, ##__VA_ARGS__)
