#include "IM/Face/GlimmerManager.h"

#include "WySystem/FileHelper.h"
#include "WySystem/FileNameCheck.h"

#include <shellapi.h>

#include <cwchar>

namespace {
// The player splits its one argument at the first "*".
bool IsMovieName(const std::wstring& name)
{
    return appIsBareFileName(name) && name.find(L'*') == std::wstring::npos;
}

// ShellExecute answers a number above 32 when the program started.
const INT_PTR kShellExecuteFailures = 32;
const size_t kMaxHandleDigits = 16;
} // namespace

int CGlimmerManager::Init()
{
    return Init(CFileHelper::GetModuleDir());
}

int CGlimmerManager::Init(const std::wstring& strProgramFolder)
{
    m_strMagicFolder = strProgramFolder + L"magic\\";
    m_strPlayerPath = strProgramFolder + L"Glimmer.exe";
    return 1;
}

bool CGlimmerManager::RunPlayer(CWnd* pWnd, const std::wstring& strFileName)
{
    if (!m_pTargetWnd)
        m_pTargetWnd = pWnd;
    CWnd* pOver = pWnd ? pWnd : m_pTargetWnd;
    if (!pOver || !IsMovieName(strFileName))
        return false;
    // One argument, not quoted: the player takes the whole line as it is.
    wchar_t szHandle[kMaxHandleDigits] = {};
    swprintf(szHandle, kMaxHandleDigits, L"%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(pOver->GetSafeHwnd())));
    const std::wstring parameters = m_strMagicFolder + strFileName + L"*" + szHandle;
    const HINSTANCE hResult = ::ShellExecuteW(nullptr, L"open", m_strPlayerPath.c_str(), parameters.c_str(), nullptr,
                                              SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(hResult) > kShellExecuteFailures;
}
