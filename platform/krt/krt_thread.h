#pragma once

// Thread bodies take one pointer and return a code (ignored by the runtime). An exception
// that would leave a body is told (krt_entry.h) and ends the thread there.
using KRT_THREAD_PROC = unsigned int (*)(void* arg);
using KRT_THREAD_PROC_INT = int (*)(void* arg);

struct KRT_ThreadRec;
using KRT_THREAD = KRT_ThreadRec*;

// Starts body(arg) on a new thread at once. The further arguments (stack size,
// priority, flags, reserved) take 0 for the defaults. nullptr on failure.
KRT_THREAD KRT_Thread_Create(KRT_THREAD_PROC body, void* arg, unsigned int stackSize = 0,
                             int priority = 0, unsigned int flags = 0, unsigned int reserved = 0);
KRT_THREAD KRT_Thread_Create(KRT_THREAD_PROC_INT body, void* arg, unsigned int stackSize = 0,
                             int priority = 0, unsigned int flags = 0, unsigned int reserved = 0);

// Waits without limit until the body has returned, then frees the handle.
// 0 on success; -1 for a null handle, or when called from the thread itself
// (last error EDEADLK; the handle stays valid).
int KRT_Thread_Wait(KRT_THREAD thread);

// Forgets the handle; the body runs on to its end by itself. 0, or -1 for a null handle.
int KRT_Thread_Close(KRT_THREAD thread);

void KRT_Sleep(unsigned int ms);
