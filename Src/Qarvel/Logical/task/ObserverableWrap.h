#pragma once
// First base of a logic object T that tells observers of interface O about events.
//
// NotifyObservers may be called on any thread; it never calls an observer itself. It posts
// a task holding a copy of the record to the notification loop, and there NotifyAll walks
// the list as it is at that moment. Tasks of a notifier that is gone do nothing.
//
// Observers run on the loop thread with the list locked: they must not add or remove
// observers of the same notifier, nor destroy it.
//
// Destruction: the most derived class calls RevokeNotifications() first in its destructor.
// A delivery may call back into the notifier (its own NotifyAll, virtual functions, its
// members); revoking only in this base's destructor would let a running delivery go on
// while the derived part is already torn down. The base destructor revokes too, late,
// for a class that forgot, and logs it.

#include "task/BaseObserver.h"
#include "task/ObserverList.h"

#include "base/Log.h"
#include "base/MessageLoop.h"
#include "base/RunnableMethod.h"
#include "base/Singleton.h"

#include <mutex>

template <typename T, typename O>
class CObserverableWrap
{
public:
    typedef typename O::Param Param;

    CObserverableWrap() : m_factory(Self(this)) {}

    // Revokes before clearing: clearing first would let a queued delivery slip in
    // between, walking a notifier already half destroyed.
    ~CObserverableWrap()
    {
        if (!IsRevoked()) {
            QLOG_ERROR("Qarvel", "Notifier destroyed without revoking its deliveries first");
            RevokeNotifications();
        }
        m_observers.Clear();
    }

    // Waits for a delivery of this notifier that is running now, keeps every queued one
    // from starting, and makes later NotifyObservers post nothing. For good: call it first
    // in the most derived destructor. Never from a delivery of this notifier.
    void RevokeNotifications()
    {
        {
            std::lock_guard<std::mutex> lock(m_revokeMutex);
            m_revoked = true;
        }
        m_factory.RevokeAll();
    }

    bool IsRevoked() const
    {
        std::lock_guard<std::mutex> lock(m_revokeMutex);
        return m_revoked;
    }

    CObserverableWrap(const CObserverableWrap&) = delete;
    CObserverableWrap& operator=(const CObserverableWrap&) = delete;

    bool AddObserver(O* observer) { return m_observers.Add(observer); }
    bool RemoveObserver(O* observer) { return m_observers.Remove(observer); }

    // Runs on the notification loop, called by the task NotifyObservers posted.
    void NotifyAll(const Param& param)
    {
        m_observers.ForEach([&](O* observer) { (observer->*CObserverTraits<O>::Notify)(param); });
    }

protected:
    void NotifyObservers(const Param& param)
    {
        Base::CCancelableTask* task = nullptr;
        {
            // The task takes its reference under the lock, so a revocation either sees it
            // (and cancels it) or comes first (and nothing is made).
            std::lock_guard<std::mutex> lock(m_revokeMutex);
            if (m_revoked)
                return;
            task = m_factory.NewRunnableMethod(&T::NotifyAll, param);
        }
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
    }

private:
    // T is not constructed yet when the factory is built: the pointer is only stored, and
    // the sanitizer's dynamic-type check on this cast would read T's unset vtable pointer.
    __attribute__((no_sanitize("vptr"))) static T* Self(CObserverableWrap* wrap)
    {
        return static_cast<T*>(wrap);
    }

    mutable std::mutex m_revokeMutex;   // guards m_revoked against the posting threads
    bool m_revoked = false;
    Base::CScopedRunnableMethodFactory<T> m_factory;
    CObserverList<O> m_observers;
};
