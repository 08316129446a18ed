#pragma once
// zor_net_client: one caller, one server, over ZeroMQ (mode 1) or UDP (mode 2).
// Every function returns 0 on success, -1 for a null or wrong argument or a
// refused operation, and otherwise -(N x 10000 + k).

#include <stdint.h>

#if defined(__GNUC__)
#define ZOR_NET_API __attribute__((visibility("default")))
#else
#define ZOR_NET_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// data is valid only during the call; length 1-2048; reserved is always 0.
typedef void (*ZOR_NET_RECV_CALLBACK)(const char* data, int length, int reserved, void* userData);

typedef struct ZOR_NET_PARAM
{
    char szServerIP[32];
    char szClientID[64];            // empty: a fresh UUID at every configuration
    ZOR_NET_RECV_CALLBACK pfnRecvCallback;
    void* pUserData;
    int32_t nMode;                  // 1 ZeroMQ, 2 UDP
    uint32_t nPort;                 // ZeroMQ: publish port; UDP: server port
    uint32_t nParam1;               // ZeroMQ: control port; UDP: send threads 1-10
    uint32_t nParam2;               // ZeroMQ: worker threads 1-10; UDP: receive threads 1-10
    uint32_t nParam3;               // UDP: dispatch threads 1-10
} ZOR_NET_PARAM;

typedef void* ZOR_NET_HANDLE;

ZOR_NET_API int ZOR_NET_Init(const ZOR_NET_PARAM* param, ZOR_NET_HANDLE* handle);
ZOR_NET_API int ZOR_NET_Fini(ZOR_NET_HANDLE* handle);
ZOR_NET_API int ZOR_NET_ReInit(const ZOR_NET_PARAM* param, ZOR_NET_HANDLE* handle);
// info[0]: messages the receive pool holds; info[1]: those not free.
ZOR_NET_API int ZOR_NET_GetMsgInfo(int* info, ZOR_NET_HANDLE handle);
ZOR_NET_API int ZOR_NET_Send_Msg(const char* data, uint32_t length, int type, ZOR_NET_HANDLE handle);

#ifdef __cplusplus
}
#endif
