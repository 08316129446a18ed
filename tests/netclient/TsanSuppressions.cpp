// libzmq is not built with ThreadSanitizer: its lock-free pipes between the
// caller and its I/O threads look like races to it. Our own code stays checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libzmq.so\n"
           "called_from_lib:libzmq.so\n";
}
