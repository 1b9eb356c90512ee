#include "WySystem/DllBase.h"

CDllBase::~CDllBase()
{
    ReleaseModule();
}

bool CDllBase::LoadModule(const wchar_t* pszFileName)
{
    ReleaseModule();
    m_hModule = pszFileName ? ::LoadLibraryW(pszFileName) : nullptr;
    return m_hModule != nullptr;
}

void CDllBase::ReleaseModule()
{
    if (m_hModule)
        ::FreeLibrary(m_hModule);
    m_hModule = nullptr;
}
