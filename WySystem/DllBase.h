#pragma once
// Base of the run-time bindings of libraries that the client loads by name.
// A subclass loads its library in Load and resolves each export into a
// function-pointer member, null when the export is missing; the base holds
// the module and frees it when the binding goes.
#include "WySystem/ScopedHandle.h"
#include "WySystem/WySystemDef.h"

#include <windows.h>

class WYSYSTEM_API CDllBase {
public:
    CDllBase() = default;
    virtual ~CDllBase();
    CDllBase(const CDllBase&) = delete;
    CDllBase& operator=(const CDllBase&) = delete;

    // Frees a library held before, loads pszFileName and resolves the
    // exports; true when the library and every export it needs are there.
    virtual bool Load(const wchar_t* pszFileName) = 0;

    bool IsLoaded() const { return m_module.IsValid(); }
    HMODULE GetModule() const { return m_module.Get(); }

protected:
    // Frees what is held, then loads the file; true when it loaded.
    bool LoadModule(const wchar_t* pszFileName);
    void ReleaseModule() { m_module.Reset(); }
    // The export's address cast to the member's type, or null.
    template <class F>
    F GetExport(const char* pszName) const
    {
        return m_module.IsValid() ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_module.Get(), pszName))) : nullptr;
    }

private:
    CModuleHandle m_module;
};
