#pragma once
// Run-time binding of a library by file name: the subclass's Load resolves
// each export into a function pointer (null when missing). The module is
// freed when the binding is destroyed.
#include <windows.h>

class CDllBase {
public:
    virtual bool Load(const wchar_t* pszFileName) = 0;
    virtual ~CDllBase();

    HMODULE GetModule() const { return m_hModule; }

protected:
    CDllBase() = default;
    CDllBase(const CDllBase&) = delete;
    CDllBase& operator=(const CDllBase&) = delete;

    // Frees a held module and loads the named one; false when it fails.
    bool LoadModule(const wchar_t* pszFileName);
    void ReleaseModule();
    template <class T>
    bool Resolve(T& pfn, const char* pszExport) const
    {
        pfn = m_hModule ? reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(m_hModule, pszExport))) : nullptr;
        return pfn != nullptr;
    }

    HMODULE m_hModule = nullptr;
};
