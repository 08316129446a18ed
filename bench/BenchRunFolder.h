// A folder of the benchmark run's own under the temporary folder the user gives (TMPDIR,
// else /tmp). What the run writes there (its logs, its recordings) goes with it when the run
// ends: when main returns or exit() is called, when the run is stopped by Ctrl-C, a hang-up
// or a kill (SIGINT, SIGHUP, SIGTERM), and when it crashes (SIGABRT, SIGSEGV, SIGBUS,
// SIGFPE).
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Bench {

namespace detail {

// Fixed storage: the signal handler reads it.
inline char g_runFolder[4096];
inline pid_t g_runOwner = 0;
inline void (*g_stopHook)() = nullptr;

// Removes `name` below the folder `parent` and all it holds, with calls a signal handler may
// make. A folder whose entries cannot all be removed stays.
inline void RemoveTree(int parent, const char* name)
{
    if (unlinkat(parent, name, 0) == 0 || errno != EISDIR)
        return;
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct Entry
    {
        unsigned long long inode;
        long long offset;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    alignas(8) char buffer[4096];
    for (bool removed = true; removed;) {
        // Entries go while the folder is read: read it again from its start until it is empty.
        removed = false;
        lseek(fd, 0, SEEK_SET);
        const long bytes = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        for (long at = 0; at < bytes;) {
            const Entry* entry = reinterpret_cast<const Entry*>(buffer + at);
            at += entry->length;
            if (std::strcmp(entry->name, ".") == 0 || std::strcmp(entry->name, "..") == 0)
                continue;
            RemoveTree(fd, entry->name);
            removed = removed || faccessat(fd, entry->name, F_OK, AT_SYMLINK_NOFOLLOW) != 0;
        }
    }
    close(fd);
    unlinkat(parent, name, AT_REMOVEDIR);
}

inline void RemoveRunFolder()
{
    if (g_runFolder[0] != '\0' && getpid() == g_runOwner)
        RemoveTree(AT_FDCWD, g_runFolder);
}

inline void RemoveRunFolderAndStop(int signal)
{
    if (g_stopHook && getpid() == g_runOwner)
        g_stopHook();
    RemoveRunFolder();
    raise(signal);   // the default action again (SA_RESETHAND): the run ends as it was told to
}

} // namespace detail

// The run's folder, made at the first call (the benchmark ends when it cannot be made).
inline const std::string& RunFolder()
{
    static const std::string folder = [] {
        std::error_code error;
        std::string parent = std::filesystem::temp_directory_path(error).string();
        if (error)
            parent = "/tmp";
        std::string path = parent + "/qarvel-bench-XXXXXX";
        if (path.size() >= sizeof detail::g_runFolder || !mkdtemp(path.data())) {
            std::fprintf(stderr, "cannot make a folder in the temporary folder %s: %s\n", parent.c_str(),
                         std::strerror(errno));
            std::exit(2);
        }
        std::strcpy(detail::g_runFolder, path.c_str());
        detail::g_runOwner = getpid();
        std::atexit(detail::RemoveRunFolder);
        struct sigaction action = {};
        action.sa_handler = detail::RemoveRunFolderAndStop;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGINT, SIGHUP, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE})
            sigaction(signal, &action, nullptr);
        return path;
    }();
    return folder;
}

// Called first when a signal ends the run, with calls a signal handler may make: a benchmark
// that runs programs of its own ends them there.
inline void SetStopHook(void (*hook)())
{
    detail::g_stopHook = hook;
}

// A new, empty folder in the run's folder, named after `name`.
inline std::string NewRunSubfolder(const char* name)
{
    std::string path = RunFolder() + "/" + name + "-XXXXXX";
    if (!mkdtemp(path.data())) {
        std::fprintf(stderr, "cannot make a folder in %s: %s\n", RunFolder().c_str(), std::strerror(errno));
        std::exit(2);
    }
    return path;
}

} // namespace Bench
