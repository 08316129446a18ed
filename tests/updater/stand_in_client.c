/* Stands in for the client in the updater tests. It appends to "client.log" beside itself:
 * "start <arguments>" when it starts and "closed" when it is asked to close (SIGTERM). When
 * the file "ignore-close" lies beside it, it does not close when asked. When the file
 * "hold-close" lies beside it, it notes "closing" when asked and closes once that file is
 * gone (a client busy closing, for as long as a test needs). */
#include <libgen.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char g_log[PATH_MAX + 32];
static char g_hold[PATH_MAX + 32];

static void Append(const char* text)
{
    FILE* file = fopen(g_log, "a");
    if (file) {
        fputs(text, file);
        fclose(file);
    }
}

static void OnTerm(int signalNumber)
{
    (void)signalNumber;
    if (access(g_hold, F_OK) == 0) {
        const struct timespec pause = {0, 20 * 1000 * 1000};
        Append("closing\n");
        while (access(g_hold, F_OK) == 0)
            nanosleep(&pause, NULL);
    }
    Append("closed\n");
    _exit(0);
}

int main(int argc, char** argv)
{
    char exe[PATH_MAX] = {0};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0)
        return 1;
    char* folder = dirname(exe);
    snprintf(g_log, sizeof g_log, "%s/client.log", folder);
    snprintf(g_hold, sizeof g_hold, "%s/hold-close", folder);
    char ignore[PATH_MAX + 32];
    snprintf(ignore, sizeof ignore, "%s/ignore-close", folder);

    char line[1024] = "start";
    for (int i = 1; i < argc; ++i) {
        strncat(line, " ", sizeof line - strlen(line) - 1);
        strncat(line, argv[i], sizeof line - strlen(line) - 1);
    }
    strncat(line, "\n", sizeof line - strlen(line) - 1);

    if (access(ignore, F_OK) == 0)
        signal(SIGTERM, SIG_IGN);
    else
        signal(SIGTERM, OnTerm);
    Append(line);
    for (;;)
        pause();
    return 0;
}
