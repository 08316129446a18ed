#include "tools/RequestLog.h"

#include <cstdarg>
#include <string>

namespace RequestLog {

namespace {
thread_local OwnRefusalLine* t_standing = nullptr;
}

OwnRefusalLine::OwnRefusalLine(const char* function, const char* text)
    : m_function(function), m_text(text), m_outer(t_standing)
{
    t_standing = this;
}

OwnRefusalLine::~OwnRefusalLine()
{
    t_standing = m_outer;
}

void Refused(const char* file, const char* function, int line, const char* format, ...)
{
    // The logger formats the reason: the prefix joins the caller's literal format.
    const OwnRefusalLine* own = t_standing;
    std::string prefixed;
    if (own) {
        for (const char* c = own->m_text; *c; ++c)
            prefixed += *c == '%' ? std::string("%%") : std::string(1, *c);
        prefixed += ": ";
    } else {
        prefixed = "request refused: ";
    }
    prefixed += format;
    std::va_list args;
    va_start(args, format);
    Base::CSingleton<Base::CLog>::Instance().Write(own ? Base::CLog::LevelError : Base::CLog::LevelWarn, "Qarvel",
                                                   file, own ? own->m_function : function, line, prefixed.c_str(),
                                                   args);
    va_end(args);
}

} // namespace RequestLog
