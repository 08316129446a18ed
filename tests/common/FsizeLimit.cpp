// qarvel_fsize_limit BYTES PROGRAM [ARGUMENTS...]: runs PROGRAM with files limited to BYTES
// (RLIMIT_FSIZE) and SIGXFSZ ignored, so that a write past the limit fails with EFBIG rather
// than ending the program: a disk that runs out of room at a known size. It execs PROGRAM,
// so a test starts it as it would start PROGRAM (a fork of a threaded test program can hang
// under ThreadSanitizer).

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BYTES PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long bytes = std::strtoull(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "%s: \"%s\" is not a number of bytes\n", argv[0], argv[1]);
        return 2;
    }
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit");
        return 2;
    }
    // An ignored signal stays ignored across exec.
    std::signal(SIGXFSZ, SIG_IGN);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
