#pragma once

// Periodic timers. Each timer has its own thread, so a callback may block
// (sleep, walk a large store) without delaying other timers. Ticks follow
// absolute deadlines (start + n * period): the period does not drift; ticks
// missed while a callback overran are skipped, not bunched. An exception that would leave a
// callback is told (krt_entry.h); the timer ticks on.

using KRT_TIMER_PROC = int (*)(int timerId, void* context);
using KRT_TIMER_PROC_CTX = int (*)(void* context);

// Calls callback(id, context) every periodMs on the timer's thread; the first
// call comes one period after arming. *timerId receives the id (always > 0).
// 0 on success; -1 on failure (*timerId = -1, last error set). flags: 0.
int KRT_SetTimer(KRT_TIMER_PROC callback, void* context, unsigned int periodMs, int* timerId,
                 unsigned int flags = 0);
int KRT_SetTimer(KRT_TIMER_PROC_CTX callback, void* context, unsigned int periodMs, int* timerId,
                 unsigned int flags = 0);

// Stops the timer. From any other thread it returns only after a running
// callback has ended (do not hold a lock the callback needs while calling it).
// From inside the timer's own callback it returns at once and no further call
// follows. 0 on success, -1 for an unknown id (last error EINVAL).
int KRT_KillTimer(int timerId);
