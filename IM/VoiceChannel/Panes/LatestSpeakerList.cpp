/*
 * Keeps a short list of recent speakers in step with a map that ages them. UpdateSpeakerItem puts
 * a speaker in row 0 and marks his map entry fresh; the timer turns fresh entries stale and
 * removes those already stale, together with their rows and speaking marks. Rows carry the user id
 * as item data, and members are looked up in the channel model again whenever a tick or a menu
 * needs them. Menu commands and double clicks are passed on to the channel window's member tree.
 */
#include "IM/VoiceChannel/Panes/LatestSpeakerList.h"

#include "FreeUI/SkinMenu.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <cwchar>

namespace {
const int kCell = 0;

using channel_context::ChannelModel;

CChannelMemberTree* WindowTree()
{
    // Null covers both a window that cannot be used now and a tree without a window handle, so
    // callers need a single test.
    IChannelWindowEvents* pDlg = UsableChannelWindowEvents();
    return pDlg && pDlg->MemberTree().GetSafeHwnd() ? &pDlg->MemberTree() : nullptr;
}

std::wstring RowText(const ChannelMember& member)
{
    const std::wstring nick =
        appFieldToWide(member.szNickName, sizeof(member.szNickName), CP_OEMCP);
    // The longest id, "(4294967295)", takes 12 characters and the terminator, so 16 are enough.
    wchar_t szID[16];
    swprintf(szID, 16, L"(%u)", member.dwUserID);
    return nick + szID;
}

void TrackAtPoint(CSkinMenu& menu, CWnd& owner, POINT pt)
{
    // The commands belong to the first popup of the loaded menu; without one nothing opens.
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, &owner);
}
} // namespace

BEGIN_MESSAGE_MAP(CLatestSpeakerList, CFreeFlexListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_COMMAND_RANGE(33151, 33423, OnMemberCommand)
END_MESSAGE_MAP()

BOOL CLatestSpeakerList::Create(CWnd* pParent, const RECT& rc, UINT nID)
{
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        m_pImageList = pHeads->GetVoiceMemberIconList();
    return CFreeFlexListCtrl::Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rc, pParent, nID);
}

CLatestSpeakerList* CLatestSpeakerList::InWindow(CWnd* pWindow)
{
    if (!pWindow || !pWindow->GetSafeHwnd())
        return nullptr;
    struct stFind {
        HWND hFound = nullptr;
        static BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam)
        {
            // EnumChildWindows also visits nested children, so the list is found inside a pane.
            // Returning FALSE stops the search at the first match.
            if (::GetDlgCtrlID(hWnd) != IDC_LATEST_SPEAKERS)
                return TRUE;
            reinterpret_cast<stFind*>(lParam)->hFound = hWnd;
            return FALSE;
        }
    } find;
    ::EnumChildWindows(pWindow->GetSafeHwnd(), &stFind::Visit, reinterpret_cast<LPARAM>(&find));
    // FromHandlePermanent gives just a CWnd object already attached to the handle, not a temporary
    // one, and the cast rejects another control that happens to use the same id.
    return find.hFound ? dynamic_cast<CLatestSpeakerList*>(CWnd::FromHandlePermanent(find.hFound)) : nullptr;
}

void CLatestSpeakerList::MySpeakingChanged(CWnd* pWindow)
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Falling silent does nothing here: the row stays until the timer ages it out.
    CLatestSpeakerList* pList = pMe && pMe->bySpeaking ? InWindow(pWindow) : nullptr;
    if (pList)
        pList->UpdateSpeakerItem(*pMe, false);
}

int CLatestSpeakerList::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFreeFlexListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetTimer(TIMER_FRESH, kFreshMs, nullptr);
    return 0;
}

void CLatestSpeakerList::OnDestroy()
{
    KillTimer(TIMER_FRESH);
    m_speakers.clear();
    CFreeFlexListCtrl::OnDestroy();
}

void CLatestSpeakerList::EnsureColumn()
{
    // The column is made with the first speaker and not at creation, so its width comes from the
    // client area at that moment: 220 pixels give a column of 200.
    if (!m_vecColumnContent.empty())
        return;
    CRect rc;
    GetClientRect(&rc);
    stCOLUMN column;
    column.strText = L"最近发言列表";
    column.nWidth = rc.Width() - 20;
    column.nPosition = 0;
    column.nType = CFreeFlexBaseItem::KIND_IMAGE_TEXT;
    InsertColumn(&column);
}

int CLatestSpeakerList::RowOf(uint32_t dwUserID) const
{
    // A linear search is enough, as UpdateSpeakerItem keeps the list to kMaxRows rows.
    for (int nRow = 0; nRow < GetItemCount(); ++nRow)
        if (static_cast<uint32_t>(const_cast<CLatestSpeakerList*>(this)->GetItemData(nRow, kCell)) == dwUserID)
            return nRow;
    return -1;
}

std::vector<uint32_t> CLatestSpeakerList::RowMembers() const
{
    std::vector<uint32_t> out;
    for (int nRow = 0; nRow < GetItemCount(); ++nRow)
        out.push_back(static_cast<uint32_t>(const_cast<CLatestSpeakerList*>(this)->GetItemData(nRow, kCell)));
    return out;
}

void CLatestSpeakerList::ShowMember(int nRow, const ChannelMember& member)
{
    SetItemText(nRow, kCell, RowText(member).c_str(), 0);
    if (const CMainVoiceChannel* pModel = ChannelModel())
        SetItemImage(nRow, kCell, CChannelMemberTree::RoleIcon(*pModel, member, false), 0);
}

void CLatestSpeakerList::UpdateSpeakerItem(const ChannelMember& member, bool bRefreshOnly)
{
    // A refresh leaves the map alone, so a changed name or icon does not prolong a member's stay.
    if (bRefreshOnly) {
        const int nRow = RowOf(member.dwUserID);
        if (nRow >= 0) {
            ShowMember(nRow, member);
            Invalidate(FALSE);
        }
        return;
    }
    EnsureColumn();
    // A member already on top needs no row change; only his ageing starts over, which spares a
    // repaint while he goes on speaking.
    if (GetItemCount() > 0 && RowOf(member.dwUserID) == 0) {
        m_speakers[member.dwUserID] = ENTRY_FRESH;
        return;
    }
    // His old row goes first, so a member moving up from row 2 of a full list frees a place
    // himself and nobody is pushed out.
    DeleteSpeaker(member.dwUserID);
    // With four other speakers the row at index 3 goes. Its map entry stays, so a later tick can
    // still clear that member's speaking mark.
    if (GetItemCount() >= kMaxRows)
        DeleteItem(GetItemCount() - 1);
    // On failure the member has neither a row nor a map entry, since DeleteSpeaker removed both.
    if (InsertItem(CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT), 0, kCell) < 0)
        return;
    const int nRow = 0;
    SetItemData(nRow, member.dwUserID, kCell);
    ShowMember(nRow, member);
    m_speakers[member.dwUserID] = ENTRY_FRESH;
    Invalidate(FALSE);
}

void CLatestSpeakerList::DeleteSpeaker(uint32_t dwUserID)
{
    const int nRow = RowOf(dwUserID);
    if (nRow >= 0)
        DeleteItem(nRow);
    // The entry is erased even without a row, as happens for a member pushed off the list earlier.
    m_speakers.erase(dwUserID);
    if (nRow >= 0)
        Invalidate(FALSE);
}

void CLatestSpeakerList::ClearSpeakers()
{
    DeleteAllItems();
    m_speakers.clear();
    Invalidate(FALSE);
}

void CLatestSpeakerList::ClearSpeakingMark(ChannelMember& member)
{
    // The mark is cleared before the tree and the queue are told, because the queue gets just the
    // user id and cannot learn the new value from the call.
    member.bySpeaking = 0;
    if (CChannelMemberTree* pTree = WindowTree())
        pTree->UpdateMemberItem(member, false);
    IChannelWindowEvents* pDlg = UsableChannelWindowEvents();
    if (CChannelMicListDlg* pMic = pDlg ? pDlg->MicPane() : nullptr)
        pMic->UpdateMicItemInfo(member.dwUserID);
}

// My own mark goes on every tick: the window's speaking poll sets it again
// while I still speak.
void CLatestSpeakerList::OnFreshTick()
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Without my own member the tick changes nothing, so entries do not age meanwhile.
    if (!pMe)
        return;
    const uint32_t dwMe = pMe->dwUserID;
    // Stale ids are collected first, because DeleteSpeaker erases from m_speakers and would
    // invalidate the iterator of the running loop.
    std::vector<uint32_t> stale;
    for (auto& entry : m_speakers) {
        // Someone who last spoke 3 seconds before a tick turns stale at that tick and is removed
        // at the next, 13 seconds after speaking. A row thus lasts between about 10 and 20
        // seconds.
        if (entry.second == ENTRY_STALE)
            stale.push_back(entry.first);
        else
            entry.second = ENTRY_STALE;
        // GetMyMember is used through a const pointer, so the member is fetched again for writing.
        ChannelMember* pMember = entry.first == dwMe ? pModel->FindMember(dwMe) : nullptr;
        if (pMember && pModel->IsMemberSpeaking(pMember))
            ClearSpeakingMark(*pMember);
    }
    for (uint32_t dwUserID : stale) {
        DeleteSpeaker(dwUserID);
        // The member may have left the channel since he spoke; then just the row and entry go. For
        // one who is silenced or forbidden to speak, bySpeaking is left as it is.
        ChannelMember* pMember = pModel->FindMember(dwUserID);
        if (pMember && pMember->byState != MEMBER_STATE_SILENCED && pMember->byState != MEMBER_STATE_VOICE_FORBIDDEN &&
            pMember->bySpeaking)
            ClearSpeakingMark(*pMember);
    }
}

void CLatestSpeakerList::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_FRESH)
        OnFreshTick();
    CFreeFlexListCtrl::OnTimer(nIDEvent);
}

// A left click takes the focus and may start a column resize; it selects
// no row.
void CLatestSpeakerList::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    if (ItemFromPoint(point) < 0)
        CFreeFlexListCtrl::OnLButtonDown(nFlags, point);
    // The capture brings the button release here even when the cursor has left the list.
    SetCapture();
}

void CLatestSpeakerList::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Another window may have taken the capture meanwhile, and it must not lose it here.
    if (GetCapture() == this)
        ReleaseCapture();
    CFreeFlexListCtrl::OnLButtonUp(nFlags, point);
}

void CLatestSpeakerList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CFreeFlexListCtrl::OnLButtonDblClk(nFlags, point);
    const int nRow = ItemFromPoint(point);
    CChannelMemberTree* pTree = WindowTree();
    // The row only supplies the id; the tree does the search.
    if (nRow >= 0 && pTree)
        pTree->LocateMember(static_cast<uint32_t>(GetItemData(nRow, kCell)));
}

void CLatestSpeakerList::OnRButtonDown(UINT, CPoint point)
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe || IsStealthedStaff(*pModel, *pMe))
        return;
    SetFocus();
    const int nRow = ItemFromPoint(point);
    if (nRow < 0)
        return;
    ClearSelVec();
    SetCurSel(nRow);
    const ChannelMember* pTarget = pModel->FindMember(static_cast<uint32_t>(GetItemData(nRow, kCell)));
    // The row can outlast the member's stay in the channel; it is then selected, but no menu
    // opens.
    if (!pTarget)
        return;
    // The chosen command arrives later as a message that carries just the command id, so the
    // member is remembered here for OnMemberCommand.
    m_dwMenuMember = pTarget->dwUserID;
    CSkinMenu menu;
    if (!CChannelMemberTree::LoadMemberMenu(menu))
        return;
    CChannelMemberTree::ApplyLook(menu, LatestSpeakerMenuLook(*pModel, *pMe, *pTarget));
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (m_trackMenu)
        m_trackMenu(menu, *this, ptScreen);
    else
        TrackAtPoint(menu, *this, ptScreen);
}

// The member tree does what its own menu would for the same member.
void CLatestSpeakerList::OnMemberCommand(UINT nID)
{
    CChannelMemberTree* pTree = WindowTree();
    if (!pTree || !m_dwMenuMember)
        return;
    // The target has to be set before the command runs, since OnMenuCommand is given no member.
    pTree->SetMenuTarget(0, m_dwMenuMember);
    pTree->OnMenuCommand(nID);
}
