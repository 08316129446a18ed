// qarvel_test_launcher TEST [ARGUMENTS...]: what CTest starts for every test (the test
// executables' CROSSCOMPILING_EMULATOR). Runs TEST in a program folder of its own
// (ProgramFolder.h), from a process too small to cost what the test executable's start
// costs: its libraries, and a sanitizer build's checks at exit.

#include "ProgramFolder.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TEST [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    char** test = argv + 1;
    if (ProgramFolder::IsDiscovery(test)) {
        execv(test[0], test);
        std::perror(test[0]);
        return 127;
    }
    ProgramFolder::RunInFolder(test[0], test);
    return 1;
}
