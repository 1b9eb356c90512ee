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

class CObject;

// Wrappers that FromHandle made for handles nobody holds, by handle and
// class: owned here, and deleted by the scope that made them. Scopes nest:
// each window procedure call, each message of a message loop, and the
// application's idle time (which deletes them all). A scope deletes only
// what was made since it began, so a wrapper its caller got before it
// stays valid; a wrapper made inside lives until the end of that scope.
struct AFX_TEMP_MAPS {
    typedef std::pair<const void*, const std::type_info*> Key;
    // Takes the handle out of the wrapper and deletes it.
    typedef void (*PFN_RELEASE)(CObject* pObject);

    ~AFX_TEMP_MAPS() { DeleteSince(0); }
    CObject* Find(const Key& key) const;
    void Add(const Key& key, CObject* pObject, PFN_RELEASE pfnRelease);
    size_t Mark() const { return m_made.size(); }
    void DeleteSince(size_t nMark);
    size_t Count() const { return m_objects.size(); }

private:
    std::map<Key, std::pair<CObject*, PFN_RELEASE>> m_objects;
    // The keys in the order made.
    std::vector<Key> m_made;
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

// Put a handle into a temporary wrapper, or null to take it out.
void AfxSetTempHandle(CWnd* pWnd, HWND hWnd);
void AfxSetTempHandle(CDC* pDC, HDC hDC);
void AfxSetTempHandle(CGdiObject* pObject, HGDIOBJ hObject);
void AfxSetTempHandle(CMenu* pMenu, HMENU hMenu);
void AfxSetTempHandle(CImageList* pImageList, HIMAGELIST hImageList);

// The temporary wrapper of a handle as class T, made on first use in this
// thread's innermost scope.
template <class T, class H>
T* AfxTempObject(H h)
{
    if (!h)
        return nullptr;
    AFX_TEMP_MAPS& temps = AfxGetThreadState()->m_temp;
    AFX_TEMP_MAPS::Key key(h, &typeid(T));
    if (CObject* pFound = temps.Find(key))
        return static_cast<T*>(pFound);
    T* p = new T;
    AfxSetTempHandle(p, h);
    temps.Add(key, p, [](CObject* pObject) {
        T* pTemp = static_cast<T*>(pObject);
        AfxSetTempHandle(pTemp, H());
        delete pTemp;
    });
    return p;
}

// A scope of temporary wrappers: what is made during its life is deleted
// at its end.
class CTempScope {
public:
    explicit CTempScope(AFX_TEMP_MAPS& temps) : m_temps(temps), m_nMark(temps.Mark()) {}
    ~CTempScope() { End(); }
    CTempScope(const CTempScope&) = delete;
    CTempScope& operator=(const CTempScope&) = delete;
    // Deletes what was made so far; the scope goes on.
    void End() { m_temps.DeleteSince(m_nMark); }

private:
    AFX_TEMP_MAPS& m_temps;
    size_t m_nMark;
};

// Every tooltip of the calling thread is told the pointer left its tools:
// one shown goes, and one waiting for its delay (the pointer came onto a
// tool and clicked it at once) does not show over the menu or the window
// the click opened. The next move onto a tool starts its wait again.
void AfxDropWaitingTips();
