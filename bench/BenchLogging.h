// Benchmarks run with the logger at Warn: the parsers and the recorder log each document at
// Info, and a site runs with those records switched off.
#pragma once

#include "base/Log.h"
#include "base/Singleton.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Bench {

inline void QuietLogging()
{
    char path[] = "/tmp/qarvel-bench-log.XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return;
    if (FILE* file = fdopen(fd, "w")) {
        std::fputs("log4j.rootLogger=WARN, stderr\n"
                   "log4j.appender.stderr=org.apache.log4j.ConsoleAppender\n"
                   "log4j.appender.stderr.Target=System.err\n"
                   "log4j.appender.stderr.layout=org.apache.log4j.PatternLayout\n"
                   "log4j.appender.stderr.layout.ConversionPattern=%m%n\n",
                   file);
        std::fclose(file);
        Base::CSingleton<Base::CLog>::Instance().Configure(path);
    } else {
        close(fd);
    }
    unlink(path);
}

} // namespace Bench
