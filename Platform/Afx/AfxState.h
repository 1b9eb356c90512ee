#pragma once
// The framework's own state; not part of the library's interface.
#include "Platform/Afx/AfxDef.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

class CDC;
class CGdiObject;
class CImageList;
class CMenu;

// Wrappers that FromHandle made for handles nobody holds: owned here,
// detached and deleted at idle time or when the thread ends.
struct AFX_TEMP_MAPS {
    std::unordered_map<HWND, CWnd*> m_wnds;
    std::unordered_map<HDC, CDC*> m_dcs;
    std::map<std::pair<HGDIOBJ, const std::type_info*>, CGdiObject*> m_gdi;
    std::unordered_map<HMENU, CMenu*> m_menus;
    std::unordered_map<HIMAGELIST, CImageList*> m_imageLists;

    ~AFX_TEMP_MAPS();
    void DeleteAll();
};

struct AFX_THREAD_STATE {
    // The message the window procedure is handling now (Default sends it on).
    MSG m_lastSentMsg{};
    // The last message the pump took.
    MSG m_msgCur{};
    // The object whose window is being created, bound at HCBT_CREATEWND.
    CWnd* m_pWndInit = nullptr;
    HHOOK m_hHookCbt = nullptr;
    int m_nCbtNesting = 0;
    AFX_TEMP_MAPS m_temp;
    // What this thread has looked up in the permanent window map, misses
    // included; good while m_nWndCacheVersion is the map's version, so the
    // window procedure finds its object without taking the map's lock.
    std::unordered_map<HWND, CWnd*> m_wndCache;
    unsigned m_nWndCacheVersion = 0;
};

AFX_THREAD_STATE* AfxGetThreadState();

// State shared by every thread and every module of the process.
struct AFX_MODULE_STATE {
    std::recursive_mutex m_lock;
    std::unordered_map<HWND, CWnd*> m_wnds;
    // Changes with every change of m_wnds (made under m_lock); starts above
    // the threads' initial copy so that their first look-up takes the lock.
    std::atomic<unsigned> m_nWndsVersion{1};
    std::unordered_map<HMENU, CMenu*> m_menus;
    CWinApp* m_pApp = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hResource = nullptr;
    std::vector<HINSTANCE> m_resourceModules;
};

AFX_MODULE_STATE* AfxGetModuleState();

// Reports a caller's mistake through the hook of AfxSetReportHook.
void AfxReport(const char* pszExpr, const char* pszFunction, const char* pszFile, int nLine);

// The permanent object of a window or menu, null when none. Windows are
// bound and unbound under the map's lock; a look-up takes it only when the
// map changed since this thread's last one.
CWnd* AfxFindPermanentWnd(HWND hWnd);
void AfxSetPermanentWnd(HWND hWnd, CWnd* pWnd);
void AfxRemovePermanentWnd(HWND hWnd, CWnd* pWnd);
CMenu* AfxFindPermanentMenu(HMENU hMenu);
void AfxSetPermanentMenu(HMENU hMenu, CMenu* pMenu);
void AfxRemovePermanentMenu(HMENU hMenu, CMenu* pMenu);

// The temporary wrapper of a GDI handle for class T, made on first use.
template <class T>
T* AfxTempGdiObject(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    auto& map = AfxGetThreadState()->m_temp.m_gdi;
    auto key = std::make_pair(h, &typeid(T));
    auto it = map.find(key);
    if (it != map.end())
        return static_cast<T*>(it->second);
    T* p = new T;
    p->m_hObject = h;
    map[key] = p;
    return p;
}
