// The five exported functions.
#include "ZorNetClient.h"

#include "ResultCodes.h"
#include "ZorNetUDP.h"
#include "ZorNetZMQ.h"

#include <new>

using ZorNet::CZorNetHandle;

namespace {

CZorNetHandle* AsHandle(ZOR_NET_HANDLE handle)
{
    return static_cast<CZorNetHandle*>(handle);
}

// The stop request comes first because the worker threads end only on it, and Stop waits for them.
int StopHandle(CZorNetHandle* handle)
{
    handle->RequestStop();
    return handle->Stop();
}

} // namespace

extern "C" {

ZOR_NET_API int ZOR_NET_Init(const ZOR_NET_PARAM* param, ZOR_NET_HANDLE* handle)
{
    // A non-null *handle is refused, so an existing handle is never overwritten.
    if (!handle || *handle || !param)
        return ZorNet::kFailed;
    CZorNetHandle* created = nullptr;
    // Any mode other than 1 or 2 leaves created null and yields kFailed.
    if (param->nMode == 1)
        created = new (std::nothrow) ZorNet::CZorNetZMQ();
    else if (param->nMode == 2)
        created = new (std::nothrow) ZorNet::CZorNetUDP();
    if (!created)
        return ZorNet::kFailed;
    int result = created->Configure(*param);
    if (result != 0) {
        // Configure started nothing, so deleting the object is enough.
        delete created;
        return result;
    }
    result = created->Start();
    if (result != 0) {
        // Start may fail after some threads are running, so they are stopped before the delete.
        StopHandle(created);
        delete created;
        return result;
    }
    *handle = created;
    return 0;
}

ZOR_NET_API int ZOR_NET_Fini(ZOR_NET_HANDLE* handle)
{
    if (!handle || !*handle)
        return ZorNet::kFailed;
    CZorNetHandle* current = AsHandle(*handle);
    const int result = StopHandle(current);
    // If Stop fails, the object is kept and *handle stays set, so the caller may try again.
    if (result != 0)
        return result;
    delete current;
    *handle = nullptr;
    return 0;
}

ZOR_NET_API int ZOR_NET_ReInit(const ZOR_NET_PARAM* param, ZOR_NET_HANDLE* handle)
{
    if (!handle || !*handle || !param)
        return ZorNet::kFailed;
    CZorNetHandle* current = AsHandle(*handle);
    int result = StopHandle(current);
    if (result != 0)
        return result;
    result = current->Configure(*param);
    // On a failed Configure or Start, *handle still holds the stopped object, and ZOR_NET_Fini can
    // release it.
    if (result != 0)
        return result;
    return current->Start();
}

ZOR_NET_API int ZOR_NET_GetMsgInfo(int* info, ZOR_NET_HANDLE handle)
{
    if (!handle || !info)
        return ZorNet::kFailed;
    return AsHandle(handle)->GetMsgInfo(info);
}

ZOR_NET_API int ZOR_NET_Send_Msg(const char* data, uint32_t length, int type, ZOR_NET_HANDLE handle)
{
    if (!handle)
        return ZorNet::kFailed;
    // Checked before the cast to int, so a huge uint32 length cannot turn negative.
    if (length > 2048)
        return ZorNet::kSendTooLong;
    if (!data && length > 0)
        return ZorNet::kFailed; // no bytes to send; never stale buffer contents
    return AsHandle(handle)->Send(data, static_cast<int>(length), type);
}

} // extern "C"
