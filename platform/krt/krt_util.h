#pragma once

#include <cstddef>
#include <cstdint>

// Files
// Writes the running program's full path. 0 on success, -1 when it does not fit.
int KRT_GetCurExePath(char* buffer, int size = 512);
// mode 0: exists; 2: writable; 4: readable; 6: both. 0 when accessible, else -1.
int KRT_AccessFile(const char* path, int mode);

// Text and memory
// Copies at most count - 1 bytes and always ends dest with a NUL (count > 0). Returns dest.
char* KRT_Strncpy(char* dest, const char* src, std::size_t count);
// strcmp order; a null text compares as "".
int KRT_Strcmp(const char* a, const char* b);
void KRT_ZeroMemory(void* p, std::size_t count);
// atoi rules (leading blanks, optional sign, digits up to the first other
// character; 0 when none); values beyond 32 bits saturate at INT32_MIN/INT32_MAX.
std::int32_t KRT_Atoi32(const char* text);

// UUIDs: random (version 4).
struct KRT_UUID
{
    unsigned char data[16];
};
// 0 on success, -1 when no randomness is available.
int KRT_GetUUID(KRT_UUID* uuid);
// Lower-case "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (36 characters).
// 0 on success, -1 when size < 37.
int KRT_StringFromUUID(const KRT_UUID* uuid, char* text, int size);
inline int KRT_StringFromUUID(const KRT_UUID& uuid, char* text, int size)
{
    return KRT_StringFromUUID(&uuid, text, size);
}
