#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace QarvelGUIToolKit {

// One T per deliverable, created on first use from any thread and deleted at process exit.
// T derives publicly from CUiSingleton<T>; a T with private constructors befriends it.
// T's constructor runs under a non-recursive mutex: it must not ask for its own Instance.
template <typename T>
class CUiSingleton
{
public:
    static T& Instance()
    {
        static Holder s_instance;
        static QMutex m_mutex;

        T* object = s_instance.object.load(std::memory_order_acquire);
        if (!object) {
            QMutexLocker locker(&m_mutex);
            object = s_instance.object.load(std::memory_order_relaxed);
            if (!object) {
                object = new T();
                s_instance.object.store(object, std::memory_order_release);
            }
        }
        return *object;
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
};

} // namespace QarvelGUIToolKit
