/*
 * Runs the application from start-up to exit and keeps its settings in the registry. The
 * constructor records the object in the module state, and AfxWinMain gives up with -1 if AfxGetApp
 * finds none. After InitInstance, Run alternates idle work with PumpMessage, which offers each
 * message to PreTranslateMessage before dispatching it, until WM_QUIT leads to ExitInstance. The
 * profile methods build on SetRegistryKey, whose text and the application name form the registry
 * path.
 */
#include "Platform/Afx/WinApp.h"

#include "Platform/Afx/AfxState.h"
#include "Platform/Afx/Wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(LPCWSTR lpszAppName)
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    CString strPath(szPath);
    // Without a backslash ReverseFind gives -1, so the name starts at 0. Only the last dot is cut:
    // C:\Tools\Edit.v2.exe becomes Edit.v2.
    m_strExeName = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    int nDot = m_strExeName.ReverseFind(L'.');
    if (nDot > 0)
        m_strExeName = m_strExeName.Left(nDot);
    // Points into m_strExeName, so changing that string would leave this pointer stale; the same
    // holds for m_pszAppName and its string.
    m_pszExeName = m_strExeName.GetString();
    m_strAppName = lpszAppName ? CString(lpszAppName) : m_strExeName;
    m_pszAppName = m_strAppName.GetString();
    AfxGetModuleState()->m_pApp = this;
}

CWinApp::~CWinApp()
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    // Another application object may have taken the slot since; it must not be cleared then.
    if (pState->m_pApp == this)
        pState->m_pApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    // When Run ends, m_msgCur is WM_QUIT, whose wParam is the code given to PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    AfxDeleteTempObjects();
    // TRUE asks for another call: count 0 answers TRUE and count 1 FALSE, so an undisturbed idle
    // period has two passes.
    return lCount < 1;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    return AfxIsIdleMessage(pMsg);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg->hwnd)
        return FALSE;
    CWnd* pMainWnd = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(CWnd::GetSafeHwnd(pMainWnd), pMsg))
        return TRUE;
    if (pMainWnd) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        // A window under another top-level window, such as a modeless dialog, still gives the main
        // window a chance at the message once the walk has declined it.
        if (pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinApp::PumpMessage()
{
    // GetMessageW answers zero only for WM_QUIT.
    if (!::GetMessageW(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    // Copied before translation and dispatch, so that handlers reading the thread state find the
    // message being handled.
    AfxGetThreadState()->m_msgCur = m_msgCur;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

int CWinApp::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // What pre-translation makes goes after each message.
    CTempScope temps(AfxGetThreadState()->m_temp);
    for (;;) {
        // Peeking leaves the message in the queue for PumpMessage. The loop ends when a message
        // arrives or OnIdle has no more to do.
        while (bIdle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        // The body runs at least once, so with an empty queue PumpMessage waits in GetMessageW
        // instead of spinning.
        do {
            if (!PumpMessage())
                return ExitInstance();
            temps.End();
            // Only messages that count as idle messages restart the idle passes from 0; the rest
            // leave the idle state as it is.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : L"";
    m_pszRegistryKey = m_strRegistryKey.GetString();
    m_pszProfileName = m_pszAppName;
}

// With key text MyKey and application Edit this opens Software\MyKey\Edit under HKEY_CURRENT_USER,
// creating it if absent, even for a read. The caller must close the key.
HKEY CWinApp::GetAppRegistryKey()
{
    if (m_strRegistryKey.IsEmpty() || !m_pszAppName)
        return nullptr;
    CString path;
    path.Format(L"Software\\%s\\%s", m_strRegistryKey.GetString(), m_pszAppName);
    HKEY hKey = nullptr;
    DWORD dw = 0;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &hKey, &dw) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

HKEY CWinApp::GetSectionKey(LPCWSTR lpszSection)
{
    HKEY hAppKey = GetAppRegistryKey();
    if (!hAppKey)
        return nullptr;
    HKEY hKey = nullptr;
    DWORD dw = 0;
    ::RegCreateKeyExW(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &hKey, &dw);
    ::RegCloseKey(hAppKey);
    return hKey;
}

UINT CWinApp::GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault)
{
    // Without a registry key the number comes from WIN.INI, while GetProfileString answers its
    // default.
    if (m_strRegistryKey.IsEmpty())
        return ::GetProfileIntW(lpszSection, lpszEntry, nDefault);
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return nDefault;
    DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
    LONG lResult = ::RegQueryValueExW(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue), &dwCount);
    ::RegCloseKey(hKey);
    // A value of another type gives the default. A stored -1 comes back as 4294967295, since the
    // result is unsigned.
    return (lResult == ERROR_SUCCESS && dwType == REG_DWORD) ? dwValue : static_cast<UINT>(nDefault);
}

CString CWinApp::GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault)
{
    HKEY hKey = m_strRegistryKey.IsEmpty() ? nullptr : GetSectionKey(lpszSection);
    if (!hKey)
        return CString(lpszDefault);
    DWORD dwType = 0, dwCount = 0;
    // The first query asks only for type and size. The size is in bytes: a stored "Edit" with its
    // terminator is 10 bytes, hence a buffer of 5 characters.
    LONG lResult = ::RegQueryValueExW(hKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
    CString value(lpszDefault);
    if (lResult == ERROR_SUCCESS && dwType == REG_SZ) {
        CString text;
        lResult = ::RegQueryValueExW(hKey, lpszEntry, nullptr, &dwType,
                                     reinterpret_cast<LPBYTE>(text.GetBuffer(dwCount / sizeof(wchar_t))), &dwCount);
        text.ReleaseBuffer();
        if (lResult == ERROR_SUCCESS)
            value = text;
    }
    ::RegCloseKey(hKey);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue)
{
    // Fails unless SetRegistryKey was called with a text that is not empty.
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    DWORD dw = static_cast<DWORD>(nValue);
    LONG lResult = ::RegSetValueExW(hKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), sizeof(dw));
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue)
{
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    LONG lResult;
    // A null value deletes the entry; deleting one that does not exist answers FALSE.
    if (!lpszValue) {
        lResult = ::RegDeleteValueW(hKey, lpszEntry);
    } else {
        // The size counts bytes and includes the terminator: "Edit" gives (4 + 1) * 2 = 10.
        DWORD cb = static_cast<DWORD>((lstrlenW(lpszValue) + 1) * sizeof(wchar_t));
        lResult = ::RegSetValueExW(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue), cb);
    }
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

CWinApp* AfxGetThread()
{
    return AfxGetApp();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    pState->m_hInstance = hInstance;
    // A resource module chosen earlier is kept.
    if (!pState->m_hResource)
        pState->m_hResource = hInstance;
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    // Set before InitInstance, so that it can already read the command line and the show mode.
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    // FALSE skips the message loop, yet ExitInstance still runs and gives the exit code.
    if (!pApp->InitInstance())
        return pApp->ExitInstance();
    return pApp->Run();
}
