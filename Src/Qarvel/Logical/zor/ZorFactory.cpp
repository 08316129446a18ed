#include "zor/ZorFactory.h"

#include "LoginManage/LoginManage.h"
#include "base/Log.h"
#include "zor/ZorA.h"
#include "zor/ZorB.h"
#include "zor/ZorC.h"

#include <mutex>

namespace Qarvel {

namespace {

std::mutex g_zorLock;
std::shared_ptr<CZorObject> g_zor;

std::shared_ptr<CZorObject> CreateZorObject(EZorGeneration generation)
{
    switch (generation) {
    case EZorGeneration::A:
        return std::make_shared<CZorA>();
    case EZorGeneration::B:
        return std::make_shared<CZorB>();
    case EZorGeneration::C:
        return std::make_shared<CZorC>();
    }
    QLOG_ERROR("Qarvel", "no adapter for server generation %d", static_cast<int>(generation));
    return nullptr;
}

} // namespace

EZorGeneration ChooseZorGeneration(int platformType, bool serverMode)
{
    if (platformType == 1 && !serverMode)
        return EZorGeneration::A;
    return EZorGeneration::B;
}

std::shared_ptr<CZorObject> MakeZorObject(EZorGeneration generation)
{
    return CreateZorObject(generation);
}

std::shared_ptr<CZorObject> GetZorObject()
{
    std::lock_guard<std::mutex> lock(g_zorLock);
    if (!g_zor) {
        const CLoginManage& login = CLoginManage::Instance();
        g_zor = CreateZorObject(ChooseZorGeneration(login.GetPlatformType(), login.GetZorMode()));
    }
    return g_zor;
}

void DestroyZorObject()
{
    std::shared_ptr<CZorObject> old;
    {
        std::lock_guard<std::mutex> lock(g_zorLock);
        old.swap(g_zor);
    }
    // Released outside the lock: the last holder, perhaps a parser, deletes it.
}

} // namespace Qarvel
