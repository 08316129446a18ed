#include "tools/RequestLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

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

void WriteRefusal(const char* file, const char* function, int line, const std::string& why)
{
    auto& log = Base::CSingleton<Base::CLog>::Instance();
    if (const OwnRefusalLine* own = t_standing)
        log.Error("Qarvel", file, own->m_function, line, "%s: %s", own->m_text, why.c_str());
    else
        log.Warn("Qarvel", file, function, line, "request refused: %s", why.c_str());
}

void Refused(const char* file, const char* function, int line, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string why;
    if (length > 0) {
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        why.assign(text.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    WriteRefusal(file, function, line, why);
}

} // namespace RequestLog
