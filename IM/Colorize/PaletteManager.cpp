/*
 * Spreads a colour or brightness change over the open windows. SetColorize and SetBright serve the
 * buddy list directly, keep the values in the members and call Restart, which collects the other
 * windows' handles and starts the timer. Each tick then serves one handle through ServeLast and
 * Apply, while ColorizeAllWindows serves the rest in one loop. SetShader stands apart: it switches
 * images immediately and uses neither the list nor the timer.
 */
#include "IM/Colorize/PaletteManager.h"

#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMLib/Logon/MainCharacter.h"

namespace {
void SaveUserSettings()
{
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton())
        SaveMainCharSetting(*pMainChar);
}

// Children are drawn over by the invalidation too.
void RepaintWhole(HWND hWnd)
{
    // InvalidateRect leaves child windows out while the parent has WS_CLIPCHILDREN, so the style
    // is lifted for the call and put back only where it was set.
    const bool bClip = (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CLIPCHILDREN) != 0;
    if (bClip)
        CWnd::ModifyStyle(hWnd, WS_CLIPCHILDREN, 0, 0);
    ::InvalidateRect(hWnd, nullptr, TRUE);
    if (bClip)
        CWnd::ModifyStyle(hWnd, 0, WS_CLIPCHILDREN, 0);
}

IPaletteBuddyList* LiveBuddyList(IPaletteWindowSource* pSource)
{
    IPaletteBuddyList* pBuddy = pSource ? pSource->GetBuddyList() : nullptr;
    return pBuddy && ::IsWindow(pBuddy->GetBuddyListHwnd()) ? pBuddy : nullptr;
}

void AppendLive(std::vector<HWND>& windows, CFreeUIDialog* pDlg)
{
    if (pDlg && ::IsWindow(pDlg->GetSafeHwnd()))
        windows.push_back(pDlg->GetSafeHwnd());
}
} // namespace

CFreeUIDialog* CPaletteManager::LiveDialog(HWND hWnd)
{
    if (!::IsWindow(hWnd))
        return nullptr;
    // Looks only in the permanent handle map, so no temporary CWnd is made; a handle without an
    // entry, or one of another class, gives null.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return DYNAMIC_DOWNCAST(CFreeUIDialog, pWnd);
}

void CPaletteManager::SetColorize(HWND hTimerWnd, BYTE byHue, BYTE bySaturation, float fAmount)
{
    SaveUserSettings();
    if (IPaletteBuddyList* pBuddy = LiveBuddyList(m_pSource)) {
        pBuddy->SetColorize(byHue, bySaturation, fAmount);
        pBuddy->SetChildrenColorize(byHue, bySaturation, fAmount);
        RepaintWhole(pBuddy->GetBuddyListHwnd());
    }
    // The values are stored because Apply needs them at later ticks, after this call has returned.
    m_nPendingKind = PENDING_COLORIZE;
    m_byHue = byHue;
    m_bySaturation = bySaturation;
    m_fAmount = fAmount;
    Restart(hTimerWnd);
}

void CPaletteManager::SetBright(HWND hTimerWnd, int nBright)
{
    if (IPaletteBuddyList* pBuddy = LiveBuddyList(m_pSource)) {
        pBuddy->SetBright(nBright, 0);
        pBuddy->SetChildrenBright(nBright, 0);
        RepaintWhole(pBuddy->GetBuddyListHwnd());
    }
    // No settings file is written on this path; ColorizeAllWindows writes it.
    m_nPendingKind = PENDING_BRIGHT;
    m_nBright = nBright;
    m_nContrast = 0;
    Restart(hTimerWnd);
}

void CPaletteManager::Restart(HWND hTimerWnd)
{
    ::KillTimer(hTimerWnd, kTimerID);
    ::SetTimer(hTimerWnd, kTimerID, kTimerMs, nullptr);
    CollectWindows();
}

void CPaletteManager::CollectWindows()
{
    // Handles left from an earlier change are dropped. As the list is served from its end, chats A
    // and B, voice window V and dialogs D1 and D2 are recoloured in the order D2, D1, V, B, A.
    m_windows.clear();
    if (m_pSource) {
        for (CFreeUIDialog* pChat : m_pSource->GetChatWindows())
            AppendLive(m_windows, pChat);
        AppendLive(m_windows, m_pSource->GetVoiceChannelWindow());
    }
    if (CCommonDlgManager* pDialogs = CCommonDlgManager::GetSingleton()) {
        for (CSkinDialog* pDlg : pDialogs->GetDialogList())
            AppendLive(m_windows, pDlg);
    }
}

void CPaletteManager::Apply(CFreeUIDialog& dlg) const
{
    if (m_nPendingKind == PENDING_BRIGHT) {
        dlg.SetBright(m_nBright, m_nContrast);
        dlg.SetChildrenBright(m_nBright, m_nContrast);
    } else if (m_nPendingKind == PENDING_COLORIZE) {
        dlg.SetColorize(m_byHue, m_bySaturation, m_fAmount);
        dlg.SetChildrenColorize(m_byHue, m_bySaturation, m_fAmount);
    }
}

bool CPaletteManager::ServeLast()
{
    // The list must not be empty here; both callers test that first.
    CFreeUIDialog* pDlg = LiveDialog(m_windows.back());
    m_windows.pop_back();
    if (!pDlg)
        return false;
    Apply(*pDlg);
    pDlg->Repaint();
    return true;
}

void CPaletteManager::ColorizeNextWindow(HWND hTimerWnd)
{
    // Also ends a spread whose last handle was dead: ServeLast returned false then, and the timer
    // was left for this tick to stop.
    if (m_windows.empty()) {
        ::KillTimer(hTimerWnd, kTimerID);
        return;
    }
    if (ServeLast() && m_windows.empty())
        ::KillTimer(hTimerWnd, kTimerID);
}

void CPaletteManager::ColorizeAllWindows(HWND hTimerWnd)
{
    SaveUserSettings();
    // The result can be ignored, since every call removes one entry and so the loop ends.
    while (!m_windows.empty())
        ServeLast();
    ::KillTimer(hTimerWnd, kTimerID);
}

void CPaletteManager::SetShader(int nIndex)
{
    if (!m_pSource)
        return;
    // The index is not checked here and must be 0 to 8, or the three image ranges run into each
    // other. Index 3 gives 1003 for the buddy list, 1012 for chats and 1021 for the voice window.
    HMODULE hSkin = g_AppResources.hVeneer;
    if (IPaletteBuddyList* pBuddy = LiveBuddyList(m_pSource))
        pBuddy->SetBkImage(hSkin, 1000 + nIndex);
    for (CFreeUIDialog* pChat : m_pSource->GetChatWindows()) {
        if (pChat)
            pChat->SetCaptionImage(hSkin, 1009 + nIndex);
    }
    CFreeUIDialog* pVoice = m_pSource->GetVoiceChannelWindow();
    if (pVoice && ::IsWindow(pVoice->GetSafeHwnd()))
        pVoice->SetCaptionImage(hSkin, 1018 + nIndex);
}
