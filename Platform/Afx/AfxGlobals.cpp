/*
 * Implements the framework's free functions over the process-wide module state: resource look-up,
 * message boxes, class registration and the message pump. Handles that were never set fall back to
 * the executable's. The message functions go to the application object when there is one, so its
 * overrides apply, and otherwise work on the calling thread's state alone. The list of resource
 * modules is used under the module state's lock, while the two hooks are atomics and need none.
 */
#include "Platform/Afx/AfxState.h"
#include "Platform/Afx/WinApp.h"
#include "Platform/Afx/Wnd.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>

namespace {
std::atomic<AFX_MESSAGEBOX_HOOK> g_pfnMessageBoxHook{nullptr};
std::atomic<AFX_REPORT_HOOK> g_pfnReportHook{nullptr};
} // namespace

CWinApp* AfxGetApp()
{
    return AfxGetModuleState()->m_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    HINSTANCE hInst = AfxGetModuleState()->m_hInstance;
    // Until an instance is set this is the module of the process's executable, even when the code
    // runs inside a library.
    return hInst ? hInst : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE hRes = AfxGetModuleState()->m_hResource;
    return hRes ? hRes : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hResource)
{
    AfxGetModuleState()->m_hResource = hResource;
}

void AfxAddResourceModule(HINSTANCE hModule)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    auto& list = pState->m_resourceModules;
    // Null and duplicates are ignored, so one AfxRemoveResourceModule undoes any number of
    // additions.
    if (hModule && std::find(list.begin(), list.end(), hModule) == list.end())
        list.push_back(hModule);
}

void AfxRemoveResourceModule(HINSTANCE hModule)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    auto& list = pState->m_resourceModules;
    list.erase(std::remove(list.begin(), list.end(), hModule), list.end());
}

// Searches the resource handle, then the added modules in order, then the executable. The lock is
// held through the loop so that no other thread changes the list under it.
HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType)
{
    HINSTANCE hResource = AfxGetResourceHandle();
    if (::FindResourceW(hResource, lpszName, lpszType))
        return hResource;
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    for (HINSTANCE hModule : pState->m_resourceModules) {
        if (::FindResourceW(hModule, lpszName, lpszType))
            return hModule;
    }
    HINSTANCE hExe = AfxGetInstanceHandle();
    // Skipped when the executable is the resource handle, which was searched first.
    if (hExe != hResource && ::FindResourceW(hExe, lpszName, lpszType))
        return hExe;
    // Nothing holds the resource; the caller still gets a usable module handle, and its own load
    // then fails in the ordinary way.
    return hResource;
}

CWnd* AfxGetMainWnd()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetMainWnd() : nullptr;
}

void AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

AFX_MESSAGEBOX_HOOK AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK pfnHook)
{
    return g_pfnMessageBoxHook.exchange(pfnHook);
}

int AfxShowMessageBox(HWND hWndOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType)
{
    // Loaded once, so that a hook taken away by another thread between the test and the call
    // cannot turn it into a call through null.
    AFX_MESSAGEBOX_HOOK pfnHook = g_pfnMessageBoxHook.load();
    if (pfnHook)
        return pfnHook(hWndOwner, lpszText, lpszCaption, nType);
    return ::MessageBoxW(hWndOwner, lpszText, lpszCaption, nType);
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT)
{
    CWinApp* pApp = AfxGetApp();
    HWND hWndOwner = CWnd::GetSafeHwnd(CWnd::GetSafeOwner());
    // Goes through AfxShowMessageBox so that the hook sees this box too. Without an application
    // the caption is null, for which MessageBoxW shows its default title.
    return AfxShowMessageBox(hWndOwner, lpszText, pApp ? pApp->m_pszAppName : nullptr, nType);
}

AFX_REPORT_HOOK AfxSetReportHook(AFX_REPORT_HOOK pfnHook)
{
    return g_pfnReportHook.exchange(pfnHook);
}

void AfxReport(const char* pszExpr, const char* pszFunction, const char* pszFile, int nLine)
{
    AFX_REPORT_HOOK pfnHook = g_pfnReportHook.load();
    if (pfnHook) {
        pfnHook(pszExpr, pszFunction, pszFile, nLine);
        return;
    }
    char szText[512];
    // Longer text is cut to 511 characters and still terminated.
    snprintf(szText, sizeof(szText), "%s(%d): %s: %s\n", pszFile, nLine, pszFunction, pszExpr);
    ::OutputDebugStringA(szText);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}

BOOL AfxRegisterClass(WNDCLASSW* lpWndClass)
{
    WNDCLASSW existing{};
    // A class already registered under the name counts as success and keeps its own attributes;
    // those passed in are not compared.
    if (::GetClassInfoW(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassW(lpWndClass) != 0;
}

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex s_lock;
    static std::set<std::wstring> s_names;
    HINSTANCE hInst = AfxGetInstanceHandle();
    wchar_t szName[96];
    // The name is built from all the attributes, so equal arguments lead to one shared class and
    // different ones never meet.
    swprintf(szName, 96, L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInst), nClassStyle, static_cast<void*>(hCursor),
             static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    std::lock_guard<std::mutex> guard(s_lock);
    // The set is static and nothing is erased from it, and its nodes do not move, so the returned
    // pointer stays valid after later calls.
    LPCWSTR lpszName = s_names.insert(szName).first->c_str();
    WNDCLASSW wc{};
    wc.style = nClassStyle;
    // Windows of the class reach their object without a further subclass.
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = lpszName;
    AfxRegisterClass(&wc);
    return lpszName;
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp)
        return pApp->PreTranslateMessage(pMsg);
    // A message posted to the thread has no window to walk up from and is left to the dispatch.
    return pMsg->hwnd ? CWnd::WalkPreTranslateTree(nullptr, pMsg) : FALSE;
}

BOOL AfxPumpMessage()
{
    // The application's own pump, so its overrides apply in modal loops too.
    CWinApp* pApp = AfxGetApp();
    if (pApp)
        return pApp->PumpMessage();
    MSG* pMsg = &AfxGetThreadState()->m_msgCur;
    if (!::GetMessageW(pMsg, nullptr, 0, 0))
        return FALSE;
    // A message taken by pre-translation must not be dispatched as well, or it would be handled
    // twice.
    if (!AfxPreTranslateMessage(pMsg)) {
        ::TranslateMessage(pMsg);
        ::DispatchMessageW(pMsg);
    }
    return TRUE;
}

BOOL AfxIsIdleMessage(MSG* pMsg)
{
    static thread_local POINT t_ptLast = {-1, -1};
    static thread_local UINT t_nLastMsg = 0;
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Windows also sends mouse moves when the pointer stands still. Of two WM_MOUSEMOVE at
        // (10, 20) the first answers TRUE and the second FALSE; one at (11, 20) answers TRUE
        // again. Other messages in between do not reset the remembered position, which each thread
        // keeps for itself.
        if (pMsg->message == t_nLastMsg && pMsg->pt.x == t_ptLast.x && pMsg->pt.y == t_ptLast.y)
            return FALSE;
        t_ptLast = pMsg->pt;
        t_nLastMsg = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}
