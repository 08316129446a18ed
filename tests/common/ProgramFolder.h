#pragma once
// Every test runs in a program folder of its own, as an installation is.
//
// The programs keep their settings, side files, recordings and logs beside themselves (the
// folder of /proc/self/exe, QCoreApplication::applicationDirPath()). So that a test never
// finds another's leftovers nor leaves its own in the build's bin/, the test main makes a
// fresh folder under <build>/test-run/ holding what the build put into bin/ (programs and
// libraries hard-linked, other files copied; <build>/program-files.txt lists them) and the
// test executable, runs the tests from there with that folder as working folder, and
// removes it afterwards (a failed run's folder stays for a look). CTest runs one test a
// process, so each test has a folder of its own; the programs a test starts are taken from
// the same folder (ProgramPath), and WriteSettings gives them the run's settings.
//
// The run also gets a session of its own (RunInFolder): a runtime folder, which holds its
// home and configuration folders, and Qt's xcb platform without OpenGL.
//
// QARVEL_TEST_PROGRAM_FOLDER in the environment names the folder the tests run in; when it
// is set already (in the run started from the fresh folder, or set by hand to run the tests
// in place, e.g. under a debugger) nothing is made.
//
// Qt-free: the launcher CTest starts for every test uses it too.

#include <string>

namespace ProgramFolder {

// The interface languages of the settings: the tests that look for texts run in English,
// the source language; the others show the shipped Chinese translations.
enum Language { SimplifiedChinese = 0, TraditionalChinese = 1, English = 2 };

// Returns -1 when the tests are to run in this process; otherwise they ran in a process
// started from a folder of their own, and this process ends with its status.
int RunInFolderOfItsOwn(int argc, char** argv);

// Runs the test executable `test` with the arguments argv[1..] (argv ends with a null) from
// a fresh folder, and ends this process with its status; returns only when the folder
// could not be made. CTest starts every test through qarvel_test_launcher, which does this
// without loading what the test executable loads.
int RunInFolder(const std::string& test, char** argv);

// True when the arguments ask GoogleTest for the list of tests only.
bool IsDiscovery(char** argv);

// The folder the tests run in, and the program `name` in it, e.g. ProgramPath("Qarvel").
std::string Folder();
std::string ProgramPath(const std::string& name);

// The map the client showed last, as its settings keep it: the server's address and port
// and the map code. None when the code is empty.
struct LastMap
{
    std::string server;
    int port = 0;
    std::string mapCode;
};

// Writes the programs' settings ("param_setup.xml") into the folder the tests run in: the
// interface language, the recording folder and the map shown last. False when the file
// cannot be written.
bool WriteSettings(int language, const std::string& recordFolder, const LastMap& lastMap = LastMap());

} // namespace ProgramFolder
