#include "base/DumpUtil.h"

#include <QDir>
#include <QFileInfo>

#include <execinfo.h>
#include <fcntl.h>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace Base {
namespace DumpUtil {

namespace {

// Read by the signal handler: fixed storage, written only while the handler is not running.
char g_folder[4096] = "./";
std::mutex g_settingsMutex;
bool g_limit = false;
int g_count = 0;

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Async-signal-safe decimal writer.
char* AppendNumber(char* out, unsigned long value)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        *out++ = digits[--n];
    return out;
}

char* AppendText(char* out, const char* text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

void OnFatalSignal(int signalNumber)
{
    char path[sizeof g_folder + 64];
    char* p = AppendText(path, g_folder);
    p = AppendText(p, "crash_");
    p = AppendNumber(p, static_cast<unsigned long>(time(nullptr)));
    p = AppendText(p, "_");
    p = AppendNumber(p, static_cast<unsigned long>(getpid()));
    p = AppendText(p, ".txt");
    *p = '\0';

    // A new file of its own: never through a link, never over a file already there.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        char line[64];
        char* q = AppendText(line, "signal ");
        q = AppendNumber(q, static_cast<unsigned long>(signalNumber));
        q = AppendText(q, "\n");
        ssize_t ignored = write(fd, line, static_cast<size_t>(q - line));
        (void)ignored;
        void* frames[128];
        const int count = backtrace(frames, 128);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // SA_RESETHAND restored the default action: end as the signal would have.
    raise(signalNumber);
}

// Keeps room for one more report under the limit. Called with g_settingsMutex held.
void PruneLocked()
{
    if (!g_limit)
        return;
    QDir folder(QString::fromLocal8Bit(g_folder));
    const QFileInfoList reports =
        folder.entryInfoList(QStringList{"crash_*.txt"}, QDir::Files, QDir::Time | QDir::Reversed);
    const int keep = g_count > 0 ? g_count - 1 : 0;
    for (int i = 0; i + keep < reports.size(); ++i)
        QFile::remove(reports[i].absoluteFilePath());
}

} // namespace

void RunCrashHandler()
{
    // The first backtrace() loads its library; doing it now keeps the handler free of that.
    void* frame[1];
    backtrace(frame, 1);

    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signalNumber : kSignals)
        sigaction(signalNumber, &action, nullptr);
}

void SetDumpNumber(bool limit, int count)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_limit = limit;
    g_count = count;
    PruneLocked();
}

void SetDumpParam(bool /*fullMemory*/)
{
}

void SetDumpPath(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    std::string path = folder.empty() ? std::string("./") : folder;
    if (path.back() != '/')
        path += '/';
    if (path.size() >= sizeof g_folder)
        return;
    QDir().mkpath(QString::fromLocal8Bit(path.c_str()));
    std::memcpy(g_folder, path.c_str(), path.size() + 1);
    PruneLocked();
}

} // namespace DumpUtil
} // namespace Base
