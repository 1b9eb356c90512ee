/*
 * Keeps a map from flock ID to open settings window, so that a flock has at most one. An opening
 * runs through three steps: find or make the window, set its tabs, then show the wanted page; each
 * needs the one before, and a null window ends it. CFlockWindows passes calls made through the
 * IFlockWindows interface on to this manager and to the transfer dialog, so its callers need not
 * know the dialog classes.
 */
#include "IM/Flock/Settings/FlockSettingDlgManager.h"

#include "IM/Flock/Notices/FlockDisposeDlgs.h"
#include "IM/Flock/Settings/FlockSettingDlg.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/WindowLifeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

namespace {
using im_context::IsOffline;
} // namespace

CFlockSettingDlg* CFlockSettingDlgManager::AddFlockSettingDlg(uint32_t dwFlockID)
{
    // Tested before the lookup, so being offline also keeps an already open window from being
    // shown again.
    if (IsOffline())
        return nullptr;
    const auto found = m_dialogs.find(dwFlockID);
    if (found != m_dialogs.end()) {
        if (!found->second) {
            appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return nullptr;
        }
        found->second->ShowWindow(SW_SHOW);
        return found->second;
    }
    CFlockSettingDlg* pDlg = new CFlockSettingDlg;
    pDlg->SetFlockID(dwFlockID);
    if (!pDlg->Create(CFlockSettingDlg::IDD, CWnd::FromHandle(::GetDesktopWindow()))) {
        delete pDlg;
        return nullptr;
    }
    // Entered only after Create succeeded, so a failed window leaves no entry and the next call
    // tries afresh.
    m_dialogs[dwFlockID] = pDlg;
    // The window closes with the flock when it is dismissed or left.
    if (CWindowLifeManager* pLives = CWindowLifeManager::GetSingleton())
        pLives->AddWindow(dwFlockID, pDlg->GetSafeHwnd());
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CFlockSettingDlg* CFlockSettingDlgManager::FindFlockSettingDlg(uint32_t dwFlockID) const
{
    const auto found = m_dialogs.find(dwFlockID);
    return found != m_dialogs.end() ? found->second : nullptr;
}

// Only forgets the pointer and deletes nothing; an unknown flock is no error. A left-over entry
// would make the next opening show a destroyed window.
void CFlockSettingDlgManager::RemoveFlockSettingDlg(uint32_t dwFlockID)
{
    m_dialogs.erase(dwFlockID);
}

void CFlockSettingDlgManager::OpenFlockSetting(uint32_t dwFlockID, bool bMember, IFlockWindows::EPage page)
{
    CFlockSettingDlgManager* pManager = GetSingleton();
    CFlockSettingDlg* pDlg = pManager ? pManager->AddFlockSettingDlg(dwFlockID) : nullptr;
    if (!pDlg)
        return;
    pDlg->InitTab(bMember);
    switch (page) {
    case IFlockWindows::PAGE_BASE: pDlg->ShowBaseSetPage(); break;
    case IFlockWindows::PAGE_MEMBERS: pDlg->ShowMemberManagePage(); break;
    case IFlockWindows::PAGE_CARD: pDlg->ShowCardSetPage(); break;
    case IFlockWindows::PAGE_NOTIFY: pDlg->ShowNotifySetPage(); break;
    }
}

// -- how the other areas reach the flock's windows ------------------------------------------------

namespace {
class CFlockWindows : public IFlockWindows {
public:
    void OpenFlockSetting(uint32_t dwFlockID, bool bMember, EPage page) override
    {
        CFlockSettingDlgManager::OpenFlockSetting(dwFlockID, bMember, page);
    }
    void OpenFlockTransfer(uint32_t dwFlockID) override { CFlockDisposeDlg::Open(dwFlockID); }
    void UpdateFlockUser(uint32_t dwFlockID, uint32_t dwUserID) override
    {
        CFlockSettingDlgManager* pManager = CFlockSettingDlgManager::GetSingleton();
        CFlockSettingDlg* pDlg = pManager ? pManager->FindFlockSettingDlg(dwFlockID) : nullptr;
        // Only a window that is already open is refreshed; a member's change does not open one.
        if (pDlg && pDlg->GetSafeHwnd())
            pDlg->UpdateFlockUser(dwUserID);
    }
};
} // namespace

IFlockWindows& FlockAreaWindows()
{
    static CFlockWindows s_windows;
    return s_windows;
}
