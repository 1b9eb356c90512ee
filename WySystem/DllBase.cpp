#include "WySystem/DllBase.h"

CDllBase::~CDllBase() = default;

bool CDllBase::LoadModule(const wchar_t* pszFileName)
{
    m_module.Reset();
    if (pszFileName && *pszFileName)
        m_module.Reset(LoadLibraryW(pszFileName));
    return m_module.IsValid();
}
