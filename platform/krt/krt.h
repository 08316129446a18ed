// The portable runtime: locks, semaphores, threads, timers, time, sockets,
// files, text helpers and UUIDs. Plain C++17 over POSIX; every function is
// safe to call from any thread. Failures set the thread's last error
// (errno), which KRT_GetLastError reads.
#pragma once

#include "krt/krt_entry.h"
#include "krt/krt_sync.h"
#include "krt/krt_thread.h"
#include "krt/krt_timer.h"
#include "krt/krt_time.h"
#include "krt/krt_socket.h"
#include "krt/krt_util.h"
