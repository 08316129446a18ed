#include "ProgramFolder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace ProgramFolder {

namespace {

const char kFolderVariable[] = "QARVEL_TEST_PROGRAM_FOLDER";
const char kParentVariable[] = "QARVEL_TEST_PROGRAM_FOLDER_PARENT";

pid_t g_child = -1;

void PassOn(int signal)
{
    if (g_child > 0)
        kill(g_child, signal);
}

fs::path ThisProgram()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

bool IsElf(const fs::path& file)
{
    char head[4] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(head, sizeof head) && std::memcmp(head, "\x7f" "ELF", 4) == 0;
}

// Programs and libraries are hard links (nobody writes them, and the run sees the same
// files); a link across file systems falls back to a symbolic link for a library and a
// copy for a program, whose folder the kernel reports through the path it was started by.
// Other files are copies: a test may change them.
bool Place(const fs::path& from, const fs::path& to, bool isProgram)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (IsElf(from)) {
        fs::create_hard_link(from, to, error);
        if (!error)
            return true;
        error.clear();
        if (isProgram)
            fs::copy_file(from, to, error);
        else
            fs::create_symlink(from, to, error);
    } else {
        fs::copy_file(from, to, error);
    }
    if (error)
        std::fprintf(stderr, "test program folder: cannot place %s: %s\n", to.c_str(), error.message().c_str());
    return !error;
}

bool Fill(const fs::path& folder, const fs::path& bin, const fs::path& self)
{
    std::ifstream manifest(bin.parent_path() / "program-files.txt");
    if (!manifest) {
        std::fprintf(stderr, "test program folder: no %s\n", (bin.parent_path() / "program-files.txt").c_str());
        return false;
    }
    bool ok = true;
    std::string line;
    while (std::getline(manifest, line)) {
        const fs::path file(line);
        const fs::path relative = file.lexically_relative(bin);
        if (line.empty() || relative.empty() || *relative.begin() == ".." || !fs::exists(file))
            continue;   // outside bin/, or a target this build did not make
        ok = Place(file, folder / relative, file.parent_path() == bin) && ok;
    }
    return Place(self, folder / self.filename(), true) && ok;
}

int StatusOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        // Ended the same way, so that the caller (CTest) reports the crash as such.
        const int signal = WTERMSIG(status);
        std::fflush(nullptr);
        ::signal(signal, SIG_DFL);
        raise(signal);
        return 128 + signal;
    }
    return 1;
}

} // namespace

int RunInFolderOfItsOwn(int argc, char** argv)
{
    if (std::getenv(kFolderVariable)) {
        // Started by the run below: ends with it, should it be killed (a CTest time-out).
        if (const char* parent = std::getenv(kParentVariable)) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (std::to_string(getppid()) != parent)
                _exit(1);
            unsetenv(kParentVariable);
        }
        return -1;
    }
    if (IsDiscovery(argv))
        return -1;
    const fs::path self = ThisProgram();
    if (self.empty())
        return -1;
    return RunInFolder(self.string(), argv);
}

bool IsDiscovery(char** argv)
{
    for (int i = 1; argv[i]; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;   // runs nothing, writes nothing
    }
    return false;
}

int RunInFolder(const std::string& test, char** argv)
{
    const fs::path self = fs::absolute(test);
    const fs::path bin = self.parent_path();
    const fs::path root = bin.parent_path() / "test-run";
    std::error_code error;
    fs::create_directories(root, error);
    std::string pattern = (root / (self.filename().string() + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "test program folder: cannot make %s: %s\n", pattern.c_str(), std::strerror(errno));
        return 1;
    }
    const fs::path folder(pattern);
    if (!Fill(folder, bin, self)) {
        std::fprintf(stderr, "test program folder: %s is incomplete\n", folder.c_str());
        return 1;
    }
    setenv(kFolderVariable, folder.c_str(), 1);
    // A session of its own: the programs' single-instance sockets lie in the runtime
    // folder, so programs of tests side by side never knock on each other (a knock raises
    // the other program's window); a session bus that is plainly not there, so that Qt
    // does not have D-Bus start one by forking the test's threaded program; and a home with
    // configuration, cache, data and state folders in the runtime folder, so that nothing a
    // test runs (Qt's own settings, such as a file dialog's last folder) writes into the
    // user's.
    std::string runtime = "/tmp/qarvel-test-run-XXXXXX";
    if (mkdtemp(runtime.data())) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-bus").c_str(), 1);
        const fs::path home = fs::path(runtime) / "home";
        const std::pair<const char*, fs::path> homes[] = {
            {"HOME", home},
            {"XDG_CONFIG_HOME", home / ".config"},
            {"XDG_CACHE_HOME", home / ".cache"},
            {"XDG_DATA_HOME", home / ".local/share"},
            {"XDG_STATE_HOME", home / ".local/state"},
        };
        for (const auto& entry : homes) {
            fs::create_directories(entry.second, error);
            setenv(entry.first, entry.second.c_str(), 1);
        }
    } else {
        runtime.clear();
    }
    // The programs draw with QPainter: without this, Qt's xcb platform loads its GLX
    // integration and with it the machine's OpenGL driver, some of whose allocations
    // (Mesa's llvmpipe) LeakSanitizer reports once the driver is unloaded, where no
    // suppression can name them. A caller's own choice stays.
    setenv("QT_XCB_GL_INTEGRATION", "none", 0);

    const std::string program = (folder / self.filename()).string();
    setenv(kParentVariable, std::to_string(getpid()).c_str(), 1);
    // posix_spawn, not fork: a sanitizer build's process is large to copy.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    argv[0] = const_cast<char*>(program.c_str());
    std::fflush(nullptr);
    const int spawned = posix_spawn(&g_child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "test program folder: cannot start %s: %s\n", program.c_str(), std::strerror(spawned));
        return 1;
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::signal(signal, PassOn);
    int status = 0;
    while (waitpid(g_child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!runtime.empty())
        fs::remove_all(runtime, error);
    if (passed)
        fs::remove_all(folder, error);
    else
        std::fprintf(stderr, "test program folder kept: %s\n", folder.c_str());
    // The tests ran in the child, which did its own checks at exit (a sanitizer build's
    // leak check among them): none are repeated here.
    std::fflush(nullptr);
    _exit(StatusOf(status));
}

std::string Folder()
{
    return ThisProgram().parent_path().string();
}

std::string ProgramPath(const std::string& name)
{
    return (fs::path(Folder()) / name).string();
}

bool WriteSettings(int language, const std::string& recordFolder, const LastMap& lastMap)
{
    std::ofstream settings(fs::path(Folder()) / "param_setup.xml", std::ios::binary | std::ios::trunc);
    // The settings reader goes forward only: the elements keep the order the client writes.
    settings << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BasicParam>\n<ParamSetup>\n"
                "<ScreenAutoLock Switch=\"0\" WaitTime=\"-1\"/>\n<AlarmTip>2</AlarmTip>\n"
                "<AlarmSound>2</AlarmSound>\n<VedioSavePath>"
             << recordFolder << "</VedioSavePath>\n<Language>" << language << "</Language>\n<Platforms/>\n";
    if (!lastMap.mapCode.empty())
        settings << "<CurMap IP=\"" << lastMap.server << "\" Port=\"" << lastMap.port << "\" MapCode=\""
                 << lastMap.mapCode << "\" MapScale=\"1\" MapPosX=\"0.5\" MapPosY=\"0.5\" Tab=\"0\"/>\n";
    settings << "</ParamSetup>\n</BasicParam>\n";
    settings.close();
    return !settings.fail();
}

} // namespace ProgramFolder
