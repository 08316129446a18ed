/*
 * OwnRefusalLine objects form a per-thread stack, linked through t_standing and m_outer. Refused
 * writes a refusal under the innermost standing line at ERROR, or as a plain WARN line when none
 * stands.
 */
#include "tools/RequestLog.h"

#include <cstdarg>
#include <cstdio>

namespace RequestLog {

namespace {
// The innermost line on this thread; null when none stands.
thread_local OwnRefusalLine* t_standing = nullptr;
}

OwnRefusalLine::OwnRefusalLine(const char* function, const char* text)
    : m_function(function), m_text(text), m_outer(t_standing)
{
    t_standing = this;
}

OwnRefusalLine::~OwnRefusalLine()
{
    // Pops back to the outer line, so the objects must end in reverse order of their making, as
    // scoped objects do.
    t_standing = m_outer;
}

void Refused(const char* file, const char* function, int line, const char* format, ...)
{
    // The reason cut as the logger cuts a message; the own line's text is plain text.
    char reason[Base::CLog::kMaxMessage + 1];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    Base::CLog& log = Base::CSingleton<Base::CLog>::Instance();
    // The ERROR line takes the own line's function name but keeps the caller's file and line.
    if (const OwnRefusalLine* own = t_standing)
        log.Error("Qarvel", file, own->m_function, line, "%s: %s", own->m_text, reason);
    else
        log.Warn("Qarvel", file, function, line, "request refused: %s", reason);
}

} // namespace RequestLog
