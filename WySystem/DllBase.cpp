/*
 * Owns one module handle: both loaders free the held module before loading another, and the
 * destructor frees the last.
 */
#include "WySystem/DllBase.h"

#include "WySystem/LibraryLoader.h"

CDllBase::~CDllBase()
{
    ReleaseModule();
}

bool CDllBase::LoadModule(const wchar_t* pszFileName)
{
    // Function pointers resolved from the old module must not be called after this, even when the
    // new load fails.
    ReleaseModule();
    if (!pszFileName)
        return false;
    const std::wstring name = pszFileName;
    // A backslash anywhere marks a path: "a.dll" is sought in the program folder, "C:\x\a.dll" is
    // loaded as given.
    m_hModule = name.find(L'\\') == std::wstring::npos ? appLoadProgramLibrary(pszFileName) : appLoadLibraryAt(name);
    return m_hModule != nullptr;
}

bool CDllBase::LoadSystemModule(const wchar_t* pszFileName)
{
    ReleaseModule();
    m_hModule = appLoadSystemLibrary(pszFileName);
    return m_hModule != nullptr;
}

void CDllBase::ReleaseModule()
{
    if (m_hModule)
        ::FreeLibrary(m_hModule);
    // Cleared so that a repeated release cannot free the module twice.
    m_hModule = nullptr;
}
