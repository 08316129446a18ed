#pragma once
// Every test program counts the exceptions that an entry boundary (krt/krt_entry.h) caught,
// on any thread, after telling them as the program's own report does. A test during which
// one was caught fails, and so does the run when one was caught between tests or after the
// last, unless the test expects them: an ExpectEscapes lives while they may come, on
// whichever thread.

class ExpectEscapes
{
public:
    ExpectEscapes();
    ~ExpectEscapes();
    ExpectEscapes(const ExpectEscapes&) = delete;
    ExpectEscapes& operator=(const ExpectEscapes&) = delete;

    // The escapes caught since it was made.
    int Count() const;
    // Waits up to timeoutMs until at least `count` were caught.
    bool WaitFor(int count, int timeoutMs) const;

private:
    long m_from;
};

namespace EscapeWatch {
// Installs the counting report after the one in place and the check around each test; the
// test main calls it once gtest is initialised. Returns false when escapes went unexpected
// outside every test, which fails the run.
void Install();
bool CleanOutsideTests();
} // namespace EscapeWatch
