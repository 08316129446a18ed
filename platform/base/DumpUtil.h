#pragma once
// Crash reports: on a fatal signal a backtrace is written into the dump folder as
// "crash_<seconds since 1970>_<process id>.txt", then the signal takes its default course.

#include <string>

namespace Base {
namespace DumpUtil {

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
void RunCrashHandler();
// With `limit`, the folder keeps at most `count` reports: older ones are removed when the
// folder or the number is set, leaving room for one more.
void SetDumpNumber(bool limit, int count);
// Full-memory dumps have no counterpart here; kept so that callers need no change.
void SetDumpParam(bool fullMemory);
// Folder of the reports; created when missing. Until set, reports go to the working folder.
void SetDumpPath(const std::string& folder);

} // namespace DumpUtil
} // namespace Base
