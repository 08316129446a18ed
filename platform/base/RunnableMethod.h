#pragma once
// Tasks that call a member function of an object that may be gone by the time they run.
//
// The factory hands out tasks holding a weak pointer to its object, the member function and
// a copy of the argument. Destroying the factory (or RevokeAll) turns every task it made
// into a no-op and waits for one that is running right now, see WeakPtr.h.

#include "base/Task.h"
#include "base/WeakPtr.h"

#include <type_traits>
#include <utility>

namespace Base {

template <typename T>
class CScopedRunnableMethodFactory
{
public:
    template <typename Method, typename Param>
    class RunnableMethod : public CCancelableTask
    {
    public:
        RunnableMethod(CWeakPtr<T> object, Method method, const Param& param)
            : m_object(std::move(object)), m_method(method), m_param(param) {}

        void Run() override
        {
            if (auto object = m_object.Lock())
                (object.get()->*m_method)(m_param);
        }

        void Cancel() override { m_object.Reset(); }

    private:
        CWeakPtr<T> m_object;
        Method m_method;
        Param m_param; // by value: the caller's record may be gone before the task runs
    };

    explicit CScopedRunnableMethodFactory(T* object) : m_object(object) {}
    ~CScopedRunnableMethodFactory() { RevokeAll(); }

    CScopedRunnableMethodFactory(const CScopedRunnableMethodFactory&) = delete;
    CScopedRunnableMethodFactory& operator=(const CScopedRunnableMethodFactory&) = delete;

    // The caller owns the result until it hands it to a loop's PostTask.
    template <typename Method, typename Param>
    CCancelableTask* NewRunnableMethod(Method method, const Param& param)
    {
        return new RunnableMethod<Method, std::decay_t<Param>>(
            CWeakPtr<T>(m_owner.GetRef(), m_object), method, param);
    }

    void RevokeAll() { m_owner.Invalidate(); }

private:
    details::CWeakReferenceOwner m_owner;
    T* m_object;
};

} // namespace Base
