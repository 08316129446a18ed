#pragma once
// Log lines of the adapters under the name of the adapter operation that writes them
// ("Qarvel::CZorA::ProcRobotStatus"), also where shared code writes them for the adapter.

#include "base/Log.h"

#include <string>

namespace Qarvel {
namespace ZorLog {

inline std::string FunctionName(const char* adapter, const char* operation)
{
    return std::string("Qarvel::") + adapter + "::" + operation;
}

} // namespace ZorLog
} // namespace Qarvel

#define ZOR_LOG_AT(level, adapter, operation, ...)                                                            \
    ::Base::CSingleton<::Base::CLog>::Instance().level("Qarvel", __FILE__,                                      \
                                                       ::Qarvel::ZorLog::FunctionName(adapter, operation).c_str(), \
                                                       __LINE__, __VA_ARGS__)
#define ZOR_LOG_DEBUG(adapter, operation, ...) ZOR_LOG_AT(Debug, adapter, operation, __VA_ARGS__)
#define ZOR_LOG_INFO(adapter, operation, ...) ZOR_LOG_AT(Info, adapter, operation, __VA_ARGS__)
#define ZOR_LOG_WARN(adapter, operation, ...) ZOR_LOG_AT(Warn, adapter, operation, __VA_ARGS__)
#define ZOR_LOG_ERROR(adapter, operation, ...) ZOR_LOG_AT(Error, adapter, operation, __VA_ARGS__)
