#include "Platform/Afx/AfxState.h"

#include "Platform/Afx/DC.h"
#include "Platform/Afx/ImageList.h"
#include "Platform/Afx/Menu.h"
#include "Platform/Afx/Wnd.h"

AFX_TEMP_MAPS::~AFX_TEMP_MAPS()
{
    DeleteAll();
}

void AFX_TEMP_MAPS::DeleteAll()
{
    // Swapped out first: a destructor may ask for a new wrapper.
    auto wnds = std::move(m_wnds);
    m_wnds.clear();
    for (auto& entry : wnds) {
        entry.second->m_hWnd = nullptr;
        delete entry.second;
    }
    auto dcs = std::move(m_dcs);
    m_dcs.clear();
    for (auto& entry : dcs) {
        entry.second->m_hDC = nullptr;
        entry.second->m_hAttribDC = nullptr;
        delete entry.second;
    }
    auto gdi = std::move(m_gdi);
    m_gdi.clear();
    for (auto& entry : gdi) {
        entry.second->m_hObject = nullptr;
        delete entry.second;
    }
    auto menus = std::move(m_menus);
    m_menus.clear();
    for (auto& entry : menus) {
        entry.second->m_hMenu = nullptr;
        delete entry.second;
    }
    auto lists = std::move(m_imageLists);
    m_imageLists.clear();
    for (auto& entry : lists) {
        entry.second->m_hImageList = nullptr;
        delete entry.second;
    }
}

namespace {
void NTAPI DeleteThreadState(void* pState)
{
    delete static_cast<AFX_THREAD_STATE*>(pState);
}

DWORD ThreadStateSlot()
{
    static const DWORD s_nSlot = ::FlsAlloc(&DeleteThreadState);
    return s_nSlot;
}
} // namespace

// Kept in a fiber-local slot, which deletes it when the thread ends: the
// compiler's thread_local costs a library call per access, and the window
// procedure asks several times a message.
AFX_THREAD_STATE* AfxGetThreadState()
{
    DWORD nSlot = ThreadStateSlot();
    AFX_THREAD_STATE* pState = static_cast<AFX_THREAD_STATE*>(::FlsGetValue(nSlot));
    if (!pState) {
        pState = new AFX_THREAD_STATE;
        ::FlsSetValue(nSlot, pState);
    }
    return pState;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    // Never destroyed: windows may still be torn down by static destructors.
    static AFX_MODULE_STATE* s_pState = new AFX_MODULE_STATE;
    return s_pState;
}

namespace {
// A thread that looks up many foreign windows between two changes of the
// map starts its copy again rather than let it grow.
const size_t kMaxCachedWnds = 4096;

CWnd* FindPermanentWndLocked(AFX_MODULE_STATE* pState, AFX_THREAD_STATE* pThread, HWND hWnd)
{
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    unsigned nVersion = pState->m_nWndsVersion.load(std::memory_order_relaxed);
    if (pThread->m_nWndCacheVersion != nVersion || pThread->m_wndCache.size() >= kMaxCachedWnds) {
        pThread->m_wndCache.clear();
        pThread->m_nWndCacheVersion = nVersion;
    }
    auto it = pState->m_wnds.find(hWnd);
    CWnd* pWnd = it == pState->m_wnds.end() ? nullptr : it->second;
    pThread->m_wndCache.emplace(hWnd, pWnd);
    return pWnd;
}
} // namespace

CWnd* AfxFindPermanentWnd(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    AFX_THREAD_STATE* pThread = AfxGetThreadState();
    if (pThread->m_nWndCacheVersion == pState->m_nWndsVersion.load(std::memory_order_acquire)) {
        auto it = pThread->m_wndCache.find(hWnd);
        if (it != pThread->m_wndCache.end())
            return it->second;
    }
    return FindPermanentWndLocked(pState, pThread, hWnd);
}

void AfxSetPermanentWnd(HWND hWnd, CWnd* pWnd)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    pState->m_wnds[hWnd] = pWnd;
    pState->m_nWndsVersion.fetch_add(1, std::memory_order_release);
}

void AfxRemovePermanentWnd(HWND hWnd, CWnd* pWnd)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    auto it = pState->m_wnds.find(hWnd);
    if (it == pState->m_wnds.end() || it->second != pWnd)
        return;
    pState->m_wnds.erase(it);
    pState->m_nWndsVersion.fetch_add(1, std::memory_order_release);
}

CMenu* AfxFindPermanentMenu(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    auto it = pState->m_menus.find(hMenu);
    return it == pState->m_menus.end() ? nullptr : it->second;
}

void AfxSetPermanentMenu(HMENU hMenu, CMenu* pMenu)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    pState->m_menus[hMenu] = pMenu;
}

void AfxRemovePermanentMenu(HMENU hMenu, CMenu* pMenu)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    auto it = pState->m_menus.find(hMenu);
    if (it != pState->m_menus.end() && it->second == pMenu)
        pState->m_menus.erase(it);
}

void AfxDeleteTempObjects()
{
    AfxGetThreadState()->m_temp.DeleteAll();
}
