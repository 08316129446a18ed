/*
 * Keeps the process's single adapter behind a mutex, creating it on first request from the login's
 * platform type and server mode. It also keeps a list of lasting observers that are attached to
 * each adapter as it is built. Destroying only drops the factory's shared_ptr, so holders keep
 * their adapter alive. Adding or removing a lasting observer updates the list under the lock but
 * calls the adapter after the lock is released.
 */
#include "zor/ZorFactory.h"

#include "LoginManage/LoginManage.h"
#include "base/Log.h"
#include "zor/ZorA.h"
#include "zor/ZorB.h"
#include "zor/ZorC.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Qarvel {

namespace {

std::mutex g_zorLock;
std::shared_ptr<CZorObject> g_zor;
std::vector<CZorManagerObserver*> g_lastingObservers;

// A generation value outside the enum, for example a cast integer, is logged and yields null.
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
    // Only A or B come from here; A is only for platform type 1 without server mode.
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
    // Creation happens under the lock, so concurrent first callers share one object; if creation
    // yields null, the next call tries again.
    if (!g_zor) {
        const CLoginManage& login = CLoginManage::Instance();
        g_zor = CreateZorObject(ChooseZorGeneration(login.GetPlatformType(), login.GetZorMode()));
        for (CZorManagerObserver* observer : g_lastingObservers) {
            if (g_zor)
                g_zor->AddObserver(observer);
        }
    }
    return g_zor;
}

void DestroyZorObject()
{
    std::shared_ptr<CZorObject> old;
    {
        std::lock_guard<std::mutex> lock(g_zorLock);
        // The swap moves the reference into old, whose release at the end of the function runs
        // after the lock is gone.
        old.swap(g_zor);
    }
    // Released outside the lock: the last holder, perhaps a parser, deletes it.
}

// The adapter's list is changed outside the factory's lock: a walk of that list may be
// delivering to an observer that asks for the adapter.
void AddLastingZorObserver(CZorManagerObserver* observer)
{
    std::shared_ptr<CZorObject> current;
    {
        std::lock_guard<std::mutex> lock(g_zorLock);
        g_lastingObservers.push_back(observer);
        // The adapter is taken under the lock; an adapter built later gets the observer from the
        // list instead.
        current = g_zor;
    }
    if (current)
        current->AddObserver(observer);
}

void RemoveLastingZorObserver(CZorManagerObserver* observer)
{
    std::shared_ptr<CZorObject> current;
    {
        std::lock_guard<std::mutex> lock(g_zorLock);
        g_lastingObservers.erase(std::remove(g_lastingObservers.begin(), g_lastingObservers.end(), observer),
                                 g_lastingObservers.end());
        // Removal from the list and from the current adapter are separate steps, so the observer
        // can still be notified by the adapter until RemoveObserver returns.
        current = g_zor;
    }
    if (current)
        current->RemoveObserver(observer);
}

} // namespace Qarvel
