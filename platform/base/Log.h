#pragma once
// Process-wide logger over log4cxx.
//
// A record is formatted into at most 959 characters, then laid out as "[%s]%s" with the
// qualified function name into at most 1,023 characters, and written under the given
// logger name with the source location. The format is always a literal of the caller:
// text received from outside is passed as an argument of "%s", never as the format.
//
// A line never ends or stops the program: whatever the logging library reports (no room, a
// file-size limit, an I/O error, a log file that cannot be opened), the line is dropped,
// standard error hears of it at most once a minute (with the library's reason), and the
// log goes on by itself once its file can be written again: an appender that lost its file
// (a failed rollover, a file or folder removed or replaced) is opened anew, at most once a
// second, and the first line written then tells how many lines were dropped. A log file that
// is no regular file (a FIFO, a device, a folder) is such a file that cannot be written: it
// is never opened, nor written. The library's own messages on standard error are silenced
// from the first configuration on: this is where its trouble is told.
//
// No line waits for the console: the console appenders, and what standard error is told,
// go through LogConsole (LogConsole.h), which drops what a console that reads nothing cannot
// take.

#include "base/Singleton.h"

#include <chrono>
#include <cstdarg>
#include <string>

namespace Base {

class CLog
{
public:
    enum Level { LevelDebug, LevelInfo, LevelWarn, LevelError };

    void Debug(const char* logger, const char* file, const char* func, int line, const char* fmt, ...) noexcept
        __attribute__((format(printf, 6, 7)));
    void Info(const char* logger, const char* file, const char* func, int line, const char* fmt, ...) noexcept
        __attribute__((format(printf, 6, 7)));
    void Warn(const char* logger, const char* file, const char* func, int line, const char* fmt, ...) noexcept
        __attribute__((format(printf, 6, 7)));
    void Error(const char* logger, const char* file, const char* func, int line, const char* fmt, ...) noexcept
        __attribute__((format(printf, 6, 7)));

    void Write(Level level, const char* logger, const char* file, const char* func, int line,
               const char* fmt, va_list args) noexcept __attribute__((format(printf, 7, 0)));

    // Reads a log4cxx configuration file, a regular file of at most kMaxConfigBytes
    // (ReadBounded; a refusal is logged as Base::NoteRead says); without one, records go to a
    // console appender. False (console kept) when the file cannot be read.
    bool Configure(const char* configFile) noexcept;
    bool InitLog(const char* configFile) noexcept { return Configure(configFile); }
    // Flushes and closes the appenders at the end of the program, and ends the console's
    // writer thread (LogConsole::Stop).
    void UninitLog() noexcept;

    // How long standard error hears nothing more of a log that cannot be written after it
    // heard of it: a minute. Tests set another span.
    static void SetTroubleReportInterval(std::chrono::milliseconds interval) noexcept;

    // "Qarvel::CTaskMgr::ProcEcsTask" from "void Qarvel::CTaskMgr::ProcEcsTask(const string&)":
    // return type, parameters and qualifiers removed. Text without a parameter list is kept.
    static std::string QualifiedFunctionName(const char* prettyFunction);

    // Builds the record text exactly as it is written (exposed for tests): the message cut
    // to kMaxMessage characters, then "[%s]%s" with the qualified name cut to kMaxRecord.
    static std::string FormatRecord(const char* func, const char* fmt, va_list args)
        __attribute__((format(printf, 2, 0)));

    // log4cxx parses a properties text in a time that grows with the square of its length (a
    // MiB takes seconds): the cap keeps the parse of the longest within a few tens of ms.
    static constexpr long long kMaxConfigBytes = 64 * 1024;
    static constexpr int kMaxMessage = 959;
    static constexpr int kMaxRecord = 1023;
};

} // namespace Base

#define QLOG_AT(level, logger, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().level(logger, __FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define QLOG_DEBUG(logger, ...) QLOG_AT(Debug, logger, __VA_ARGS__)
#define QLOG_INFO(logger, ...) QLOG_AT(Info, logger, __VA_ARGS__)
#define QLOG_WARN(logger, ...) QLOG_AT(Warn, logger, __VA_ARGS__)
#define QLOG_ERROR(logger, ...) QLOG_AT(Error, logger, __VA_ARGS__)
