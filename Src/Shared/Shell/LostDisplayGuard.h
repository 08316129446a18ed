#pragma once
// Qt ends a program with exit(1) when its connection to the X server breaks, from inside the
// event loop, right after the warning "The X11 connection broke ...". exit() would tear the
// static objects down while the program's threads still use them. While a guard lives, that
// warning (on the GUI thread) first runs the guard's stop, which stops the program's threads
// and closes the log, and then ends the process with status 1 without the teardown, as the
// main window's own end does, once the console took what it waits for (five seconds at most).
// Every message also goes on to the handler installed before: the programs' console
// (Base::ConsoleMessage), which never waits.
//
// One guard at a time, made and destroyed on the GUI thread after the application object.

#include <functional>

namespace Qarvel {

class CLostDisplayGuard
{
public:
    explicit CLostDisplayGuard(std::function<void()> stop);
    ~CLostDisplayGuard();
    CLostDisplayGuard(const CLostDisplayGuard&) = delete;
    CLostDisplayGuard& operator=(const CLostDisplayGuard&) = delete;

    // Whether a message is Qt's report of the broken display connection.
    static bool IsLostDisplayMessage(const char* message);

private:
    std::function<void()> m_stop;
};

} // namespace Qarvel
