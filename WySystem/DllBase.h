#pragma once
// Base of the run-time bindings of libraries that the client loads by name,
// shared by every layer. A subclass's Load resolves each export into a
// function-pointer member (null when the export is missing); the module is
// freed when the binding is destroyed. Libraries are taken by full path
// only (WySystem/LibraryLoader.h), never from the search order.
#include "WySystem/WySystemDef.h"

#include <windows.h>

class WYSYSTEM_API CDllBase {
public:
    virtual bool Load(const wchar_t* pszFileName) = 0;
    virtual ~CDllBase();

    HMODULE GetModule() const { return m_hModule; }
    bool IsLoaded() const { return m_hModule != nullptr; }

protected:
    CDllBase() = default;
    CDllBase(const CDllBase&) = delete;
    CDllBase& operator=(const CDllBase&) = delete;

    // Frees a held module and loads the named one: a bare name from the
    // program folder, an absolute path as it is. False when it fails.
    bool LoadModule(const wchar_t* pszFileName);
    // The same for a library of the system, from the system folder.
    bool LoadSystemModule(const wchar_t* pszFileName);
    void ReleaseModule();
    template <class T>
    bool Resolve(T& pfn, const char* pszExport) const
    {
        pfn = m_hModule ? reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(m_hModule, pszExport))) : nullptr;
        return pfn != nullptr;
    }

    HMODULE m_hModule = nullptr;
};
