/*
 * Keeps the rows of a list in step with the microphone queue of my sub-channel. InitMicList
 * rebuilds them from the model; the add, remove and update calls then change single rows, found by
 * the user id that FillRow stores as row data. Icon and name are looked up in the model at the
 * time of the fill, so a changed member shows only after another fill. Clicks go on to the pane,
 * which holds the selection.
 */
#include "IM/VoiceChannel/Mic/ChannelMicList.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Tree/MemberMenuRules.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

BEGIN_MESSAGE_MAP(CChannelMicList, CFreeFlexListCtrl)
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
const size_t kNickChars = 32;

using channel_context::ChannelModel;
using channel_context::MyRoom;

// Cuts the nickname to 32 characters. Without a member or a name the id stands in for it, so user
// 5 reads "5(5)".
std::wstring RowText(const ChannelMember* pMember, uint32_t dwUserID)
{
    std::wstring nick;
    if (pMember)
        nick = appFieldToWide(pMember->szNickName, ChannelMember::kNickBytes, CP_OEMCP);
    if (nick.size() > kNickChars)
        nick.resize(kNickChars);
    if (nick.empty())
        nick = std::to_wstring(dwUserID);
    wchar_t sz[96] = {};
    swprintf(sz, 96, L"%ls(%u)", nick.c_str(), dwUserID);
    return sz;
}
} // namespace

BOOL CChannelMicList::CreateList(CWnd* pParent, UINT nID)
{
    // The empty rectangle is enough, as the pane's LayOut gives the list its size.
    if (!Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nID))
        return FALSE;
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        m_pImageList = pHeads->GetVoiceMemberIconList();
    m_bShowHeader = false;
    // Columns are inserted just once, even if the list window is created again.
    if (m_vecColumnContent.empty()) {
        const struct {
            const wchar_t* pszTitle;
            int nWidth;
            int nKind;
        } kColumns[] = {{L"麦序", 30, CFreeFlexBaseItem::KIND_TEXT}, {L"用户", 170, CFreeFlexBaseItem::KIND_IMAGE_TEXT}};
        for (int i = 0; i < 2; ++i) {
            stCOLUMN column;
            column.strText = kColumns[i].pszTitle;
            column.nWidth = kColumns[i].nWidth;
            column.nPosition = i;
            column.nType = kColumns[i].nKind;
            InsertColumn(&column);
        }
    }
    return TRUE;
}

bool CChannelMicList::IsQueueMode()
{
    const SubChannel* pRoom = MyRoom();
    return pRoom && pRoom->byMicMode == SubChannel::MIC_QUEUE;
}

// Outside queue mode the list is left empty and the answer is false. A room from MyRoom is taken
// to mean that the model and my member exist too, so neither is checked.
bool CChannelMicList::InitMicList()
{
    DeleteAllItems();
    const SubChannel* pRoom = MyRoom();
    if (!pRoom || pRoom->byMicMode != SubChannel::MIC_QUEUE)
        return false;
    const uint32_t dwMe = ChannelModel()->GetMyMember()->dwUserID;
    bool bQueued = false;
    for (uint32_t dwUserID : pRoom->micQueue) {
        AddMicItem(dwUserID);
        bQueued = bQueued || dwUserID == dwMe;
    }
    return bQueued;
}

void CChannelMicList::AddMicItem(uint32_t dwUserID)
{
    const int nRow = InsertItem(CreateItem(CFreeFlexBaseItem::KIND_TEXT), -1, COL_POSITION);
    if (nRow < 0)
        return;
    SetPositionText(nRow);
    FillRow(nRow, dwUserID, true);
}

void CChannelMicList::SetPositionText(int nRow)
{
    wchar_t sz[16] = {};
    swprintf(sz, 16, L"%d>", nRow + 1);
    SetItemText(nRow, COL_POSITION, sz, 0);
}

void CChannelMicList::FillRow(int nRow, uint32_t dwUserID, bool bSpeakingVariant)
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwUserID) : nullptr;
    const int nIcon = pMember ? CChannelMemberTree::RoleIcon(*pModel, *pMember, bSpeakingVariant) : kUnknownIcon;
    SetItemImage(nRow, COL_USER, nIcon, 0);
    SetItemText(nRow, COL_USER, RowText(pMember, dwUserID).c_str(), 0);
    // RowOf and UserAt rely on this id; a row filled without it could not be updated or removed
    // later.
    SetItemData(nRow, static_cast<INT_PTR>(dwUserID), -1);
}

int CChannelMicList::RowOf(uint32_t dwUserID)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (UserAt(i) == dwUserID)
            return i;
    return -1;
}

// Negative row data counts as no user and gives 0, which the pane also treats as no selection.
uint32_t CChannelMicList::UserAt(int nRow)
{
    const INT_PTR nData = GetItemData(nRow, -1);
    return nData < 0 ? 0 : static_cast<uint32_t>(nData);
}

void CChannelMicList::RemoveMicItem(uint32_t dwUserID)
{
    const int nRow = RowOf(dwUserID);
    if (nRow < 0)
        return;
    DeleteItem(nRow);
    // The rows below the deleted one moved up and still show their old numbers: with row 1 of
    // three gone, "3>" has to become "2>".
    for (int i = 0; i < GetItemCount(); ++i)
        SetPositionText(i);
    Invalidate();
}

void CChannelMicList::UpdateMicItemInfo(uint32_t dwUserID)
{
    const int nRow = RowOf(dwUserID);
    if (nRow >= 0)
        FillRow(nRow, dwUserID, true);
}

void CChannelMicList::UpdateMicItemInfo(const ChannelMember& member)
{
    UpdateMicItemInfo(member.dwUserID);
}

void CChannelMicList::UpdateItemsInRange(uint32_t dwFrom, uint32_t dwTo)
{
    const SubChannel* pRoom = MyRoom();
    if (!pRoom || pRoom->byMicMode != SubChannel::MIC_QUEUE || pRoom->micQueue.empty())
        return;
    // Clamps to the shorter of queue and list, since the two may differ for a while: 5 queued
    // users and 4 rows give 3 as the last index.
    const uint32_t dwLast = static_cast<uint32_t>(std::min<size_t>(pRoom->micQueue.size(), GetItemCount())) - 1;
    for (uint32_t i = dwFrom; i <= std::min(dwTo, dwLast); ++i)
        FillRow(static_cast<int>(i), pRoom->micQueue[i], true);
    Invalidate();
}

// Refills the row with the other icon variant; a later UpdateMicItemInfo brings the speaking
// variant back.
void CChannelMicList::ResetMicItemSpeakState(uint32_t dwUserID)
{
    const int nRow = RowOf(dwUserID);
    if (nRow >= 0)
        FillRow(nRow, dwUserID, false);
}

void CChannelMicList::ResetMicAllItemsSpeakState(const std::vector<uint32_t>& recentSpeakers)
{
    for (uint32_t dwUserID : recentSpeakers)
        ResetMicItemSpeakState(dwUserID);
}

void CChannelMicList::OnRButtonDown(UINT nFlags, CPoint point)
{
    CFreeFlexListCtrl::OnRButtonDown(nFlags, point);
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // Stealthed staff get the base class's click handling but neither a selection nor a menu.
    if (!pMe || IsStealthedStaff(*pModel, *pMe))
        return;
    SetFocus();
    const int nRow = ItemFromPoint(point);
    if (nRow < 0) {
        m_pane.SendMessage(WM_MIC_ROW_SELECTED, 0, 0);
        return;
    }
    ClearSelVec();
    SetCurSel(nRow);
    Invalidate();
    // SendMessage returns after the pane has stored user and row. OpenRowMenu below depends on
    // that, as it does nothing without a selected user.
    m_pane.SendMessage(WM_MIC_ROW_SELECTED, UserAt(nRow), nRow);
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    m_pane.OpenRowMenu(ptScreen);
}

void CChannelMicList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CFreeFlexListCtrl::OnLButtonDblClk(nFlags, point);
    const int nRow = ItemFromPoint(point);
    if (nRow >= 0)
        m_pane.LocateInTree(UserAt(nRow));
}
