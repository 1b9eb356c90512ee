#pragma once
// How a manager interface of this folder reaches the window area that
// implements it: the shell hands each implementation in at start-up
// (RegisterAreaManagers, IM/Shell/AreaManagers.h), so nothing below the
// shell is bound to an area when it is linked, and the call graph runs
// down from the shell only. A test hands in its own through
// CScopedAreaManager. UI thread only.
#include "WySystem/Log.h"

#include <cstdlib>
#include <typeindex>
#include <typeinfo>

// The one place each interface's implementation is kept, by its type: out
// of line, so that a program and the client library it loads share it.
void*& AreaManagerSlot(std::type_index type);

template <class I>
class CAreaManager {
public:
    // What the shell handed in. Asked before it did, the program is wrong
    // in its start-up order: reported, then ended.
    static I& Get()
    {
        I* pManager = Registered();
        if (!WY_CHECK(pManager, "a manager is asked for before the shell handed it in"))
            std::abort();
        return *pManager;
    }
    // Null takes the implementation back.
    static void Register(I* pManager) { AreaManagerSlot(typeid(I)) = pManager; }
    static I* Registered() { return static_cast<I*>(AreaManagerSlot(typeid(I))); }
};

// While it lives the getter of I gives the test's manager; the one before
// comes back after.
template <class I>
class CScopedAreaManager {
public:
    explicit CScopedAreaManager(I& manager) : m_pBefore(CAreaManager<I>::Registered()) { CAreaManager<I>::Register(&manager); }
    ~CScopedAreaManager() { CAreaManager<I>::Register(m_pBefore); }
    CScopedAreaManager(const CScopedAreaManager&) = delete;
    CScopedAreaManager& operator=(const CScopedAreaManager&) = delete;

private:
    I* m_pBefore;
};
