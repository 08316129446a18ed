#pragma once
// Weak references that an owner invalidates, usable from several threads.
//
// A holder reaches the object only through CWeakPtr::Lock(), which pins the reference for
// as long as the returned handle lives. Invalidate() waits for pins held by other threads
// to be released, so once it returns nobody is still inside the object through a weak
// pointer and nobody enters again. A pin held by the invalidating thread itself (the
// object revoking its references from inside a call made through one of them) is not
// waited for: that call is already on the stack and would otherwise wait for itself.

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Base {

namespace details {

class CWeakReference
{
public:
    bool IsValid() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_valid;
    }

    bool Pin()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_valid)
            return false;
        m_pinners.push_back(std::this_thread::get_id());
        return true;
    }

    void Unpin()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = std::find(m_pinners.begin(), m_pinners.end(), std::this_thread::get_id());
            if (it != m_pinners.end())
                m_pinners.erase(it);
        }
        m_released.notify_all();
    }

    void Invalidate()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_valid = false;
        m_released.wait(lock, [&] {
            return std::all_of(m_pinners.begin(), m_pinners.end(),
                               [&](const std::thread::id& id) { return id == self; });
        });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_valid = true;
    std::vector<std::thread::id> m_pinners; // one entry per live pin
};

class CWeakReferenceOwner
{
public:
    CWeakReferenceOwner() = default;
    ~CWeakReferenceOwner() { Invalidate(); }

    CWeakReferenceOwner(const CWeakReferenceOwner&) = delete;
    CWeakReferenceOwner& operator=(const CWeakReferenceOwner&) = delete;

    // References handed out after an Invalidate() are valid again until the next one.
    std::shared_ptr<CWeakReference> GetRef() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ref)
            m_ref = std::make_shared<CWeakReference>();
        return m_ref;
    }

    void Invalidate()
    {
        std::shared_ptr<CWeakReference> ref;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ref.swap(m_ref);
        }
        // Waits outside our own lock, so GetRef() from a running call cannot deadlock.
        if (ref)
            ref->Invalidate();
    }

private:
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<CWeakReference> m_ref;
};

} // namespace details

template <typename T>
class CWeakPtr
{
public:
    // Keeps the object reachable (and its owner's Invalidate() waiting) while it lives.
    class CLocked
    {
    public:
        CLocked() = default;
        CLocked(CLocked&& other) noexcept
            : m_ref(std::move(other.m_ref)), m_ptr(std::exchange(other.m_ptr, nullptr)) {}
        CLocked& operator=(CLocked&&) = delete;
        CLocked(const CLocked&) = delete;
        ~CLocked()
        {
            if (m_ptr)
                m_ref->Unpin();
        }

        T* get() const { return m_ptr; }
        T* operator->() const { return m_ptr; }
        explicit operator bool() const { return m_ptr != nullptr; }

    private:
        friend class CWeakPtr;
        CLocked(std::shared_ptr<details::CWeakReference> ref, T* ptr)
            : m_ref(std::move(ref)), m_ptr(ptr) {}

        std::shared_ptr<details::CWeakReference> m_ref;
        T* m_ptr = nullptr;
    };

    CWeakPtr() = default;
    CWeakPtr(std::shared_ptr<details::CWeakReference> ref, T* ptr) : m_ref(std::move(ref)), m_ptr(ptr) {}

    // A snapshot only: the object may be revoked right after. Use Lock() to call it.
    bool IsValid() const { return m_ptr && m_ref && m_ref->IsValid(); }

    CLocked Lock() const
    {
        if (m_ptr && m_ref && m_ref->Pin())
            return CLocked(m_ref, m_ptr);
        return CLocked();
    }

    void Reset()
    {
        m_ref.reset();
        m_ptr = nullptr;
    }

private:
    std::shared_ptr<details::CWeakReference> m_ref;
    T* m_ptr = nullptr;
};

} // namespace Base
