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

AFX_THREAD_STATE* AfxGetThreadState()
{
    static thread_local AFX_THREAD_STATE t_state;
    return &t_state;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    // Never destroyed: windows may still be torn down by static destructors.
    static AFX_MODULE_STATE* s_pState = new AFX_MODULE_STATE;
    return s_pState;
}

CWnd* AfxFindPermanentWnd(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    auto it = pState->m_wnds.find(hWnd);
    return it == pState->m_wnds.end() ? nullptr : it->second;
}

void AfxSetPermanentWnd(HWND hWnd, CWnd* pWnd)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    pState->m_wnds[hWnd] = pWnd;
}

void AfxRemovePermanentWnd(HWND hWnd, CWnd* pWnd)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    std::lock_guard<std::recursive_mutex> guard(pState->m_lock);
    auto it = pState->m_wnds.find(hWnd);
    if (it != pState->m_wnds.end() && it->second == pWnd)
        pState->m_wnds.erase(it);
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
