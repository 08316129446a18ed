/*
 * Tells about escaped exceptions. A teller installed with KRT_SetEscapeReport is used when one is
 * set; otherwise a built-in teller writes one line to standard error.
 */
#include "krt/krt_entry.h"
#include "krt/krt_escape_report.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Before a program's log is there: standard error, in one write.
void TellStandardError(const char* entry, const char* what) noexcept
{
    char line[512];
    std::size_t used = 0;
    for (const char* part : {"exception escaped ", entry ? entry : "an entry", ": ",
                             what ? what : "not a standard exception", "\n"}) {
        // Each part is cut to the room left, so the line stays within the buffer.
        const std::size_t length = std::min(std::strlen(part), sizeof line - 1 - used);
        std::memcpy(line + used, part, length);
        used += length;
    }
    // The last byte becomes a newline, so a cut line still ends with one.
    line[used ? used - 1 : 0] = '\n';
    // Retried when a signal interrupts the write; other failures are dropped.
    while (::write(STDERR_FILENO, line, used) < 0 && errno == EINTR) {
    }
}

std::atomic<KRT_ESCAPE_REPORT> g_report{nullptr};

} // namespace

void KRT_SetEscapeReport(KRT_ESCAPE_REPORT report) noexcept
{
    g_report = report;
}

KRT_ESCAPE_REPORT KRT_GetEscapeReport() noexcept
{
    const KRT_ESCAPE_REPORT report = g_report.load();
    return report ? report : &TellStandardError;
}

void KRT_ReportEscape(const char* entry, const char* what) noexcept
{
    const KRT_ESCAPE_REPORT report = g_report.load();
    (report ? report : &TellStandardError)(entry, what);
}
