#include "base/Log.h"

#include <log4cxx/basicconfigurator.h>
#include <log4cxx/file.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>

#include <cstdio>
#include <cstring>
#include <atomic>
#include <mutex>

namespace Base {

namespace {

std::mutex g_configMutex;
std::atomic<bool> g_configured{false};

// Called under g_configMutex: records must never be lost for want of an appender.
void EnsureConfiguredLocked()
{
    if (g_configured)
        return;
    if (log4cxx::Logger::getRootLogger()->getAllAppenders().empty())
        log4cxx::BasicConfigurator::configure();
    g_configured = true;
}

void EnsureConfigured()
{
    if (g_configured.load())
        return;
    std::lock_guard<std::mutex> lock(g_configMutex);
    EnsureConfiguredLocked();
}

log4cxx::LevelPtr ToLog4cxx(CLog::Level level)
{
    switch (level) {
    case CLog::LevelDebug: return log4cxx::Level::getDebug();
    case CLog::LevelInfo: return log4cxx::Level::getInfo();
    case CLog::LevelWarn: return log4cxx::Level::getWarn();
    case CLog::LevelError: break;
    }
    return log4cxx::Level::getError();
}

const char* ShortFileName(const char* file)
{
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

} // namespace

std::string CLog::QualifiedFunctionName(const char* prettyFunction)
{
    if (!prettyFunction)
        return {};
    std::string text(prettyFunction);
    // Template arguments of the instance: " [with T = int]".
    const size_t with = text.rfind(" [with ");
    if (with != std::string::npos)
        text.erase(with);

    // The parameter list is the last balanced "(...)".
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return text;
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = close + 1; i-- > 0;) {
        if (text[i] == ')')
            ++depth;
        else if (text[i] == '(' && --depth == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos || open == 0)
        return text;
    text.erase(open);

    // The return type ends at the last blank outside template brackets.
    depth = 0;
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0) {
            // "operator new", "operator()" keep their blank.
            if (i >= 8 && text.compare(i - 8, 8, "operator") == 0)
                continue;
            text.erase(0, i + 1);
            break;
        }
    }
    while (!text.empty() && (text[0] == '*' || text[0] == '&'))
        text.erase(0, 1);
    return text;
}

std::string CLog::FormatRecord(const char* func, const char* fmt, va_list args)
{
    char message[kMaxMessage + 1];
    message[0] = '\0';
    if (fmt)
        std::vsnprintf(message, sizeof message, fmt, args);

    char record[kMaxRecord + 1];
    std::snprintf(record, sizeof record, "[%s]%s", QualifiedFunctionName(func).c_str(), message);
    return record;
}

void CLog::Write(Level level, const char* logger, const char* file, const char* func, int line,
                 const char* fmt, va_list args)
{
    EnsureConfigured();
    const log4cxx::LoggerPtr target = log4cxx::Logger::getLogger(logger ? logger : "Qarvel");
    const log4cxx::LevelPtr log4cxxLevel = ToLog4cxx(level);
    if (!target->isEnabledFor(log4cxxLevel))
        return;
    const std::string record = FormatRecord(func, fmt, args);
    const char* sourceFile = file ? file : "";
    target->forcedLog(log4cxxLevel, record,
                      log4cxx::spi::LocationInfo(sourceFile, ShortFileName(sourceFile), func ? func : "", line));
}

#define QARVEL_LOG_LEVEL_FUNCTION(Name, LevelValue)                                                 \
    void CLog::Name(const char* logger, const char* file, const char* func, int line, const char* fmt, \
                    ...)                                                                            \
    {                                                                                               \
        va_list args;                                                                               \
        va_start(args, fmt);                                                                        \
        Write(LevelValue, logger, file, func, line, fmt, args);                                     \
        va_end(args);                                                                               \
    }

QARVEL_LOG_LEVEL_FUNCTION(Debug, LevelDebug)
QARVEL_LOG_LEVEL_FUNCTION(Info, LevelInfo)
QARVEL_LOG_LEVEL_FUNCTION(Warn, LevelWarn)
QARVEL_LOG_LEVEL_FUNCTION(Error, LevelError)

#undef QARVEL_LOG_LEVEL_FUNCTION

bool CLog::Configure(const char* configFile)
{
    std::lock_guard<std::mutex> lock(g_configMutex);
    log4cxx::helpers::Pool pool;
    if (!configFile || !*configFile || !log4cxx::File(configFile).exists(pool)) {
        EnsureConfiguredLocked();
        return false;
    }
    log4cxx::LogManager::resetConfiguration();
    log4cxx::PropertyConfigurator::configure(log4cxx::File(configFile));
    g_configured = true;
    return true;
}

void CLog::UninitLog()
{
    std::lock_guard<std::mutex> lock(g_configMutex);
    log4cxx::LogManager::shutdown();
    g_configured = false;
}

} // namespace Base
