// Benchmarks log as the shipped programs do: the logging configuration the build puts beside
// the programs (bin/), read as the program reads it at start-up; the log files go to the
// run's own folder, removed when it ends (BenchRunFolder.h).
#pragma once

#include "BenchRunFolder.h"

#include "base/FileUtil.h"
#include "base/Log.h"
#include "base/Singleton.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace Bench {

// configName: the program's configuration, "qarvel.log4cxx.properties" for the client's
// paths, "tovrel.log4cxx.properties" for the player's. Ends the benchmark when it is missing:
// a figure measured without the shipped logging would mislead.
inline void ShippedLogging(const char* configName = "qarvel.log4cxx.properties")
{
    const std::string config = Base::FileUtil::GetCurExeDir() + configName;
    if (access(config.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "the shipped logging configuration %s cannot be read\n", config.c_str());
        std::exit(2);
    }
    // The configuration names its files relative to the program folder, as the programs set it.
    setenv("QARVEL_PROGRAM_DIR", (RunFolder() + "/").c_str(), 1);
    if (!Base::CSingleton<Base::CLog>::Instance().Configure(config.c_str())) {
        std::fprintf(stderr, "the shipped logging configuration %s was not taken\n", config.c_str());
        std::exit(2);
    }
    std::printf("logging: %s, its files in %s/log\n", config.c_str(), RunFolder().c_str());
}

} // namespace Bench
