/*
 * Leads from system handles to framework objects. Permanent windows and menus are in process-wide
 * maps under one lock; temporary wrappers belong to the thread that made them. A window look-up
 * asks the thread's own cache first and goes to the locked map when the cache is out of date or
 * lacks the handle. Binding or unbinding a window raises the map's version, which makes the other
 * copies out of date without touching them.
 */
#include "Platform/Afx/AfxState.h"

#include "Platform/Afx/DC.h"
#include "Platform/Afx/ImageList.h"
#include "Platform/Afx/Menu.h"
#include "Platform/Afx/Wnd.h"

CObject* AFX_TEMP_MAPS::Find(const Key& key) const
{
    auto it = m_objects.find(key);
    return it == m_objects.end() ? nullptr : it->second.first;
}

// The key must not be in the map yet, which AfxTempObject ensures by calling Find first: a key
// listed twice in m_made would be looked up again in DeleteSince after its entry had gone.
void AFX_TEMP_MAPS::Add(const Key& key, CObject* pObject, PFN_RELEASE pfnRelease)
{
    m_objects[key] = std::make_pair(pObject, pfnRelease);
    m_made.push_back(key);
}

// Works backwards from the newest: with five wrappers made and a mark of 2, the fifth, fourth and
// third go and the first two stay.
void AFX_TEMP_MAPS::DeleteSince(size_t nMark)
{
    // Each wrapper leaves the map before it is deleted: a destructor may
    // ask for a new one, which the loop then deletes too.
    while (m_made.size() > nMark) {
        auto it = m_objects.find(m_made.back());
        m_made.pop_back();
        // Copied out because erasing the entry ends the iterator.
        std::pair<CObject*, PFN_RELEASE> temp = it->second;
        m_objects.erase(it);
        temp.second(temp.first);
    }
}

// Writes the member directly, so a temporary wrapper does not enter the permanent map. On release
// null is written before the delete, and the destructor finds no handle to act on.
void AfxSetTempHandle(CWnd* pWnd, HWND hWnd)
{
    pWnd->m_hWnd = hWnd;
}

void AfxSetTempHandle(CDC* pDC, HDC hDC)
{
    // Both handles change together, so that output and attribute calls refer to the same device
    // context.
    pDC->m_hDC = pDC->m_hAttribDC = hDC;
}

void AfxSetTempHandle(CGdiObject* pObject, HGDIOBJ hObject)
{
    pObject->m_hObject = hObject;
}

void AfxSetTempHandle(CMenu* pMenu, HMENU hMenu)
{
    pMenu->m_hMenu = hMenu;
}

void AfxSetTempHandle(CImageList* pImageList, HIMAGELIST hImageList)
{
    pImageList->m_hImageList = hImageList;
}

namespace {
void NTAPI DeleteThreadState(void* pState)
{
    // Wrappers the thread still holds are deleted with it, by the destructor of AFX_TEMP_MAPS.
    delete static_cast<AFX_THREAD_STATE*>(pState);
}

DWORD ThreadStateSlot()
{
    // One slot index serves all threads; the static makes sure it is allocated once, even when two
    // threads come first together.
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
        // The first call on a thread makes its state; later ones find it in the slot.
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
    // Relaxed order is enough here: the version changes only under the lock held now, so the
    // version and the entry read below belong together.
    unsigned nVersion = pState->m_nWndsVersion.load(std::memory_order_relaxed);
    if (pThread->m_nWndCacheVersion != nVersion || pThread->m_wndCache.size() >= kMaxCachedWnds) {
        pThread->m_wndCache.clear();
        pThread->m_nWndCacheVersion = nVersion;
    }
    auto it = pState->m_wnds.find(hWnd);
    CWnd* pWnd = it == pState->m_wnds.end() ? nullptr : it->second;
    // A miss is stored as null, so that repeated messages for a foreign window do not take the
    // lock each time.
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
    // Pairs with the release in the functions that change the map. An equal version means the
    // cached answers, null ones included, still hold.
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
    // Raised after the change and still under the lock; without it other threads would go on
    // answering from their old copies.
    pState->m_nWndsVersion.fetch_add(1, std::memory_order_release);
}

void AfxRemovePermanentWnd(HWND hWnd, CWnd* pWnd)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    auto it = pState->m_wnds.find(hWnd);
    // Removes the entry only while it still names this object: the handle may have been bound to
    // another one since, and that binding must stay. When nothing is removed the version stays as
    // well.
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
    // Menus have no cache per thread, so each look-up takes the lock.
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
    // As with windows, a binding that now belongs to another object is left alone.
    if (it != pState->m_menus.end() && it->second == pMenu)
        pState->m_menus.erase(it);
}

void AfxDeleteTempObjects()
{
    // A mark of 0 reaches past every open scope on this thread, so no temporary wrapper obtained
    // earlier may be used afterwards.
    AfxGetThreadState()->m_temp.DeleteSince(0);
}

size_t AfxGetTempObjectCount()
{
    return AfxGetThreadState()->m_temp.Count();
}
