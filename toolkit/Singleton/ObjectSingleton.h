#pragma once

#include <QObject>
#include <QPointer>

namespace QarvelGUIToolKit {

// One live QObject T, created explicitly (usually with a Qt parent) and reached through a
// guarded pointer, which turns null when anybody destroys the object. GUI thread only.
// T derives publicly from QObject and from CObjectSingleton<T>.
template <typename T>
class CObjectSingleton
{
public:
    static T* CreateInstance(QObject* parent)
    {
        if (s_instance.isNull())
            s_instance = new T(parent);
        return s_instance.data();
    }

    static T* CreateInstance() { return CreateInstance(nullptr); }

    static void DeleteInstance()
    {
        if (s_instance.isNull())
            return;
        T* object = s_instance.data();
        s_instance.clear();
        delete object;
    }

    static T* Instance() { return s_instance.data(); }

protected:
    explicit CObjectSingleton(QObject* parent = nullptr) { Q_UNUSED(parent) }
    virtual ~CObjectSingleton() = default;

private:
    CObjectSingleton(const CObjectSingleton&) = delete;
    CObjectSingleton& operator=(const CObjectSingleton&) = delete;

    static QPointer<T> s_instance;
};

template <typename T>
QPointer<T> CObjectSingleton<T>::s_instance;

} // namespace QarvelGUIToolKit
