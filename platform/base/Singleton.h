#pragma once
// Process-wide instance of T, created on first use (thread-safe) and never destroyed
// while the program runs.

#include <string>

namespace Base {

template <typename T>
class CSingleton
{
public:
    static T& Instance()
    {
        // Leaked on purpose: worker threads may still log or post during static
        // destruction at exit.
        static T* instance = new T();
        return *instance;
    }

    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

protected:
    CSingleton() = default;
    ~CSingleton() = default;
};

} // namespace Base
