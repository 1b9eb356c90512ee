#pragma once
#include <new>

// Base of every manager: the constructor publishes the instance, the
// destructor withdraws it. Instances are made explicitly at start-up and
// removed at shut-down, never lazily; the last one constructed wins.
// A managed class with a protected constructor befriends Singleton<T>.
template <class T>
class Singleton {
public:
    virtual ~Singleton() { ms_Singleton = nullptr; }

    static T* NewInstance()
    {
        T* p = new (std::nothrow) T;
        if (!p)
            ms_Singleton = nullptr;
        return p;
    }

    static void RemoveInstance()
    {
        if (ms_Singleton)
            delete ms_Singleton;
        ms_Singleton = nullptr;
    }

    // May be null; callers test it and report a null result.
    static T* GetSingleton() { return ms_Singleton; }

protected:
    Singleton() { ms_Singleton = static_cast<T*>(this); }

private:
    static T* ms_Singleton;
};

// A program that takes the client's libraries as one DLL leaves the
// definition to the DLL, so that both reach the same instance.
#ifndef VORNA_SHARED_CLIENT
template <class T>
T* Singleton<T>::ms_Singleton = nullptr;
#endif
