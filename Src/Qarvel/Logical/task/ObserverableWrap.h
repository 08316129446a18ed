#pragma once
// First base of a logic object T that tells observers of interface O about events.
//
// NotifyObservers may be called on any thread; it never calls an observer itself. It posts
// a task holding a copy of the record to the notification loop, and there NotifyAll walks
// the list as it is at that moment. Tasks of a notifier that is gone do nothing.
//
// Observers run on the loop thread with the list locked: they must not add or remove
// observers of the same notifier, nor destroy it.

#include "task/BaseObserver.h"
#include "task/ObserverList.h"

#include "base/MessageLoop.h"
#include "base/RunnableMethod.h"
#include "base/Singleton.h"

template <typename T, typename O>
class CObserverableWrap
{
public:
    typedef typename O::Param Param;

    CObserverableWrap() : m_factory(Self(this)) {}

    // Revokes before clearing: revoking waits for a delivery of this notifier that is
    // running now and keeps every queued one from starting. Clearing first would let a
    // queued delivery slip in between, walking a notifier already half destroyed.
    ~CObserverableWrap()
    {
        m_factory.RevokeAll();
        m_observers.Clear();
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
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(
            m_factory.NewRunnableMethod(&T::NotifyAll, param));
    }

private:
    // T is not constructed yet when the factory is built: the pointer is only stored, and
    // the sanitizer's dynamic-type check on this cast would read T's unset vtable pointer.
    __attribute__((no_sanitize("vptr"))) static T* Self(CObserverableWrap* wrap)
    {
        return static_cast<T*>(wrap);
    }

    Base::CScopedRunnableMethodFactory<T> m_factory;
    CObserverList<O> m_observers;
};
