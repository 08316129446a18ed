#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace QarvelGUIToolKit {

// One T per deliverable, created on first use from any thread and deleted at process exit
// (or earlier, by DestroyInstance).
// T derives publicly from CUiSingleton<T>; a T with private constructors befriends it.
// T's constructor runs under a non-recursive mutex: it must not ask for its own Instance.
template <typename T>
class CUiSingleton
{
public:
    static T& Instance()
    {
        Holder& holder = TheHolder();
        T* object = holder.object.load(std::memory_order_acquire);
        if (!object) {
            QMutexLocker locker(&TheMutex());
            object = holder.object.load(std::memory_order_relaxed);
            if (!object) {
                object = new T();
                holder.object.store(object, std::memory_order_release);
            }
        }
        return *object;
    }

    // Deletes the object now instead of at process exit (a T whose work must end before the
    // program's static teardown); a later Instance() makes a new one.
    static void DestroyInstance()
    {
        QMutexLocker locker(&TheMutex());
        delete TheHolder().object.exchange(nullptr, std::memory_order_acq_rel);
    }

protected:
    CUiSingleton() = default;
    virtual ~CUiSingleton() = default;

private:
    CUiSingleton(const CUiSingleton&) = delete;
    CUiSingleton& operator=(const CUiSingleton&) = delete;

    // Sole owner of the object; the pointer is atomic so that the lock-free fast path is
    // no data race with the first creation.
    struct Holder
    {
        std::atomic<T*> object{nullptr};
        ~Holder() { delete object.load(); }
    };
    static Holder& TheHolder()
    {
        static Holder s_instance;
        return s_instance;
    }
    static QMutex& TheMutex()
    {
        static QMutex s_mutex;
        return s_mutex;
    }
};

} // namespace QarvelGUIToolKit
