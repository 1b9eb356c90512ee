/*
 * Routes mouse, Enter and timer messages of a channel tree to entering a channel, a context menu
 * or the hover card. Each handler first finds the item, then asks the virtual ItemInfo or
 * ChannelOf what it stands for, so groups and empty space drop out as null or 0. Menus are built
 * and answered by the derived tree, which can hand shared commands back to RunCommonCommand. The
 * hover card's state lives in m_tips, fed by mouse moves, mouse leave and the timer.
 */
#include "IM/VoiceChannel/Panel/ChannelTreeBase.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Panel/ChannelTreeMenus.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Panel/VoicePanelIds.h"
#include "IMLib/Net/ClientNetService.h"
#include "Voice/VoiceChannelInfoManager.h"

BEGIN_MESSAGE_MAP(CChannelTreeBase, wyRichTreeCtrl)
    ON_WM_TIMER()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(WM_FREEUI_RICHTREE_LEAFENTER, OnLeafEnter)
END_MESSAGE_MAP()

CChannelTreeBase::CChannelTreeBase()
{
    m_metrics.nShowChannelInfo = 1;
}

bool CChannelTreeBase::IsOnline() const
{
    if (m_isOnline)
        return m_isOnline();
    return !im_context::IsOffline();
}

void CChannelTreeBase::Send(const void* pCmd, int nLen)
{
    // m_pNet wins over the client's service; with neither the command is dropped silently.
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pCmd), nLen);
}

wyRichTreeCtrlItem* CChannelTreeBase::ItemAt(CPoint point)
{
    return m_hRoot ? GetItemFromPoint(m_hRoot->m_lstChildren, point) : nullptr;
}

uint64_t CChannelTreeBase::ChannelOf(wyRichTreeCtrlItem* pItem)
{
    // Trees whose items carry no VoiceChannelInfo must override this, or none of their items could
    // be entered.
    const VoiceChannelInfo* pInfo = ItemInfo(pItem);
    return pInfo ? pInfo->qwChannelID : 0;
}

void CChannelTreeBase::EnterItem(wyRichTreeCtrlItem* pItem)
{
    if (const uint64_t qwChannelID = ChannelOf(pItem))
        EnterVoiceChannel(qwChannelID, 0);
}

void CChannelTreeBase::SetSmallHeads(bool bSmall)
{
    m_nViewMode = bSmall ? VIEW_SMALL : VIEW_BIG;
    InvalidateEffective();
}

void CChannelTreeBase::GetExtraInfo(wyRichTreeCtrlItem* hItem, void* pExtraInfo)
{
    const VoiceChannelInfo* pInfo = ItemInfo(hItem);
    // pExtraInfo must point to at least two CStrings, since the id and the count are written to
    // consecutive elements.
    if (pExtraInfo && pInfo)
        FillChannelExtraInfo(*pInfo, static_cast<CString*>(pExtraInfo));
}

bool CChannelTreeBase::RunCommonCommand(UINT nID, wyRichTreeCtrlItem* pItem)
{
    // Head-size commands come first because they need no item and also work from a menu opened on
    // empty space.
    if (RunHeadSizeCommand(nID))
        return true;
    const uint64_t qwChannelID = ChannelOf(pItem);
    switch (nID) {
    case ID_CHANNEL_ENTER:
        EnterItem(pItem);
        return true;
    case ID_CHANNEL_COLLECT:
        // The id and the record are looked up separately: a tree may know the id while ItemInfo
        // gives null, and CollectChannel accepts that. Without an id the command still counts as
        // handled.
        if (qwChannelID)
            CollectChannel(qwChannelID, ItemInfo(pItem), m_pNet);
        return true;
    case ID_CHANNEL_SEE_INFO:
        if (qwChannelID)
            RequestChannelInfo(qwChannelID, m_pNet);
        return true;
    default:
        return false;
    }
}

void CChannelTreeBase::OnTimer(UINT_PTR nIDEvent)
{
    // A hovered group has no record and so counts as no item for the card.
    wyRichTreeCtrlItem* pHovered = ItemInfo(m_hHoverItem) ? m_hHoverItem : nullptr;
    CRect rcItem;
    if (pHovered) {
        GetActualClient(pHovered, rcItem);
        // The card is placed in screen coordinates, while the tree gives the item's rectangle in
        // client ones.
        ClientToScreen(&rcItem);
    }
    // Timers that are not the card's go on to the base class, which may run its own.
    if (!m_tips.OnTimer(*this, nIDEvent, pHovered, ItemInfo(pHovered), rcItem, TipsBlocked()))
        wyRichTreeCtrl::OnTimer(nIDEvent);
}

void CChannelTreeBase::OnRButtonDown(UINT, CPoint point)
{
    wyRichTreeCtrlItem* pItem = ItemAt(point);
    if (pItem)
        SelectItem(pItem);
    CMenu menu;
    BuildMenu(pItem, menu);
    // Hidden before tracking, which does not return until the menu closes, so the card does not
    // stay up beside the menu.
    m_tips.Hide();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    const UINT nID = TrackChannelMenu(menu, this, ptScreen);
    if (nID)
        OnMenuCommand(nID, pItem);
}

void CChannelTreeBase::OnLButtonDblClk(UINT, CPoint point)
{
    EnterItem(ItemAt(point));
}

LRESULT CChannelTreeBase::OnLeafEnter(WPARAM wParam, LPARAM)
{
    EnterItem(reinterpret_cast<wyRichTreeCtrlItem*>(wParam));
    return 0;
}

void CChannelTreeBase::OnMouseMove(UINT nFlags, CPoint point)
{
    wyRichTreeCtrl::OnMouseMove(nFlags, point);
    wyRichTreeCtrlItem* pItem = ItemAt(point);
    m_tips.OnHover(*this, ItemInfo(pItem) ? pItem : nullptr);
}

void CChannelTreeBase::OnMouseLeave()
{
    wyRichTreeCtrl::OnMouseLeave();
    // Goes through OnHover rather than OnLeave so that the remembered item is cleared too;
    // otherwise coming back to the same item would look like no change and start no timer.
    m_tips.OnHover(*this, nullptr);
}
