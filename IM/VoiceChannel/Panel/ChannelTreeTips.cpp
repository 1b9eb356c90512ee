/*
 * Shows and hides the channel card with two one-second timers set on the tree's window. OnHover
 * remembers the item and starts the show timer or, through OnLeave, the hide timer; OnTimer then
 * compares that item with the one under the pointer before acting.
 */
#include "IM/VoiceChannel/Panel/ChannelTreeTips.h"

#include "IM/Managers/MainWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"

CRect CChannelTreeTips::PlaceFor(const CRect& rcItem)
{
    // An item from 500 to 700 puts the card at 237 to 502, overlapping it by 2. One from 100 to
    // 300 has no room on the left, so the card starts at 300.
    const int nLeft = rcItem.left < WIDTH ? rcItem.right : rcItem.left - (WIDTH - 2);
    return CRect(nLeft, rcItem.top, nLeft + WIDTH, rcItem.top + HEIGHT);
}

void CChannelTreeTips::OnHover(CWnd& tree, const void* pItem)
{
    if (pItem == m_pItem)
        return;
    m_pItem = pItem;
    if (pItem && GetMainWindowManager().GetMainWindow()) {
        // Setting a running timer again restarts it, so moving from item to item postpones the
        // card until the pointer rests.
        tree.SetTimer(TIMER_SHOW, DELAY_MS, nullptr);
        return;
    }
    OnLeave(tree);
}

void CChannelTreeTips::OnLeave(CWnd& tree)
{
    tree.KillTimer(TIMER_SHOW);
    const CChannelInforTipsDlg* pTips = CChannelInforTipsDlg::GetSingleton();
    if (pTips && pTips->IsShown() && !pTips->ContainsCursor())
        tree.SetTimer(TIMER_HIDE, DELAY_MS, nullptr);
}

bool CChannelTreeTips::OnTimer(CWnd& tree, UINT_PTR nIDEvent, const void* pHovered, const VoiceChannelInfo* pInfo,
                               const CRect& rcItem, bool bBlocked)
{
    if (nIDEvent != TIMER_SHOW && nIDEvent != TIMER_HIDE)
        return false;
    // Windows timers repeat, so each is killed as it fires to act once.
    tree.KillTimer(nIDEvent);
    if (nIDEvent == TIMER_HIDE) {
        // Coming back onto the item does not cancel the hide timer; this test is what keeps the
        // card up then.
        if (!pHovered || pHovered != m_pItem)
            Hide();
        return true;
    }
    CChannelInforTipsDlg* pTips = GetChannelInforTipsDlg();
    if (!pTips || !pInfo || bBlocked || !tree.IsWindowVisible() || pTips->IsShown() || pHovered != m_pItem)
        return true;
    pTips->SetChannelInfo(*pInfo);
    pTips->ShowTips(PlaceFor(rcItem), CChannelInforTipsDlg::MODE_PANEL);
    return true;
}

void CChannelTreeTips::Hide()
{
    if (CChannelInforTipsDlg* pTips = CChannelInforTipsDlg::GetSingleton())
        pTips->HideTips();
}
