#include "IM/DiscussGroup/SelectContactPersonDlg.h"

#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "FreeUI/FreeUIHelper.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

IMPLEMENT_DYNAMIC(CSelectContactPersonDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CSelectContactPersonDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_SELECT_ADD, OnAdd)
    ON_BN_CLICKED(IDC_SELECT_DEL, OnDel)
    ON_BN_CLICKED(IDC_SELECT_OK, OnConfirm)
    ON_BN_CLICKED(IDC_SELECT_CANCEL, OnCancelButton)
    ON_CBN_SELCHANGE(IDC_SELECT_RANGE, OnRangeChange)
    ON_MESSAGE(WM_GROUPSELECT_CLICK, OnTreeClick)
    ON_MESSAGE(WM_GROUPSELECT_RCLICK, OnTreeRightClick)
    ON_MESSAGE(WM_GROUPSELECT_DBLCLK, OnTreeDoubleClick)
    ON_MESSAGE(WM_DISGRPSELECT_CLICK, OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_SELECT_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

namespace {
const int kWidth = 515;
const int kHeight = 460;
const COLORREF kReadOnlyBack = 0xD8E9EC;
const wchar_t kTitle[] = L"讨论组——邀请联系人";
// The images of group nodes: the flock icon, then the friend group's open
// and closed arrows.
const int kFlockNodeImage = 0, kGroupOpenImage = 1, kGroupClosedImage = 2;

uint32_t OwnID()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? pSelf->m_id : 0;
}

using im_context::IsOffline;

// Away, online, busy and the further online states show the head in
// colour; every other state greyed.
uint16_t HeadState(uint16_t wState)
{
    return wState >= 4 && wState <= 7 ? 6 : 1;
}

int HeadIndex(uint32_t dwUserID, uint16_t wState)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    return pHeads ? pHeads->GetUserHeadIndex(dwUserID, wState) : 0;
}

// The manager's 16-pixel user heads, made first when needed.
CImageList* HeadList()
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads)
        return nullptr;
    pHeads->InitUserHeadLists();
    return pHeads->GetUserHeadList16();
}

// "name(id)", the id alone when the name is empty.
std::wstring NameWithID(const std::wstring& name, uint32_t dwUserID)
{
    wchar_t szID[16];
    swprintf(szID, 16, L"%u", dwUserID);
    wchar_t szTail[24];
    swprintf(szTail, 24, L"(%u)", dwUserID);
    return (name.empty() ? std::wstring(szID) : name) + szTail;
}

std::wstring ShownName(uint32_t dwUserID)
{
    return NameWithID(CNameStringHelper::GetUIShowName(dwUserID), dwUserID);
}

void Send(const std::vector<uint8_t>& record)
{
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<int>(record.size()));
}

template <class THead>
std::vector<uint8_t> BuildRecord(const THead& head, const std::vector<stDisGrpMemberEntry>& members)
{
    std::vector<uint8_t> record(sizeof(THead) + members.size() * sizeof(stDisGrpMemberEntry));
    memcpy(record.data(), &head, sizeof(THead));
    if (!members.empty())
        memcpy(record.data() + sizeof(THead), members.data(), members.size() * sizeof(stDisGrpMemberEntry));
    return record;
}
} // namespace

CSelectContactPersonDlg::CSelectContactPersonDlg(CWnd* pParent)
    : CSkinDialog(IDD_SELECT_CONTACT_PERSON, pParent, ExitButton)
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CSelectContactPersonDlg::~CSelectContactPersonDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
}

void CSelectContactPersonDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECT_RANGE, m_cmbRange);
    DDX_Control(pDX, IDC_SELECT_NAME, m_edtName);
    DDX_Control(pDX, IDC_SELECT_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_SELECT_DEL, m_btnDel);
    DDX_Control(pDX, IDC_SELECT_OK, m_btnOK);
    DDX_Control(pDX, IDC_SELECT_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_SELECT_COUNT, m_stcCount);
    DDX_Control(pDX, IDC_SELECT_NAME_LABEL, m_stcNameLabel);
}

BOOL CSelectContactPersonDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(kTitle);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_edtName.UseDefaultImages();
    m_cmbRange.UseDefaultImages();
    m_edtName.EnableWindow(TRUE);
    m_btnDel.EnableWindow(FALSE);
    m_btnAdd.EnableWindow(FALSE);
    // The edit cuts every text before it knows its limit.
    m_edtName.SetLimitChars(NAME_CHARS);
    if (IsInvite()) {
        CRelationManager* pRelation = CRelationManager::GetSingleton();
        if (const CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(m_dwGroupID) : nullptr)
            m_strGroupName = appFieldToWide(pGroup->m_name, sizeof(pGroup->m_name), CP_OEMCP);
        m_edtName.SetWindowText(m_strGroupName.c_str());
        m_edtName.SendMessage(EM_SETREADONLY, TRUE, 0);
        m_edtName.m_crBack = kReadOnlyBack;
        m_edtName.m_brBack.DeleteObject();
        m_edtName.m_brBack.CreateSolidBrush(kReadOnlyBack);
    }
    FillRange();
    CreateTree();
    FillTree();
    CreateList();
    m_btnOK.EnableWindow(FALSE);
    if (m_dwPresetUser)
        InviteOne(m_dwPresetUser, nullptr, false, 0);
    UpdateCount();
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CSelectContactPersonDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    if (!m_btnOK.GetSafeHwnd())
        return;
    for (CFreeUIButton* pButton : {&m_btnAdd, &m_btnDel, &m_btnOK, &m_btnCancel})
        LoadPushButtonImages(*pButton);
    m_nodeImages.DeleteImageList();
    m_nodeImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
    m_nodeImages.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(480)));
    CFreeUIHelper::AddImageListBitmap(&m_nodeImages, g_AppResources.hPixbank, 338);
    CFreeUIHelper::AddImageListBitmap(&m_nodeImages, g_AppResources.hPixbank, 337);
    if (m_tree.GetSafeHwnd())
        m_tree.SetImageList(&m_nodeImages);
}

void CSelectContactPersonDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    if (!m_btnOK.GetSafeHwnd())
        return;
    m_stcNameLabel.MoveWindow(12, 46, 80, 14);
    m_edtName.MoveWindow(92, 42, 114, 22);
    m_cmbRange.MoveWindow(12, 70, 194, 20);
    m_stcCount.MoveWindow(440, 40, 60, 14);
    m_btnAdd.MoveWindow(218, 200, 77, 22);
    m_btnDel.MoveWindow(218, 240, 77, 22);
    m_btnOK.MoveWindow(346, 430, 77, 22);
    m_btnCancel.MoveWindow(428, 430, 77, 22);
}

HBRUSH CSelectContactPersonDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC && pWnd && (pWnd == &m_stcCount || pWnd == &m_stcNameLabel)) {
        if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
            return hBrush;
    }
    return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// -- the range and the tree ------------------------------------------------------------------

void CSelectContactPersonDlg::FillRange()
{
    m_ranges = {{0, RANGE_ALL}, {0, RANGE_ALL_FRIENDS}, {0, RANGE_ALL_FLOCKS}};
    m_cmbRange.ResetContent();
    m_cmbRange.AddString(L"<全部>");
    m_cmbRange.AddString(L"<所有好友列表>");
    m_cmbRange.AddString(L"<所有群列表>");
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (pRelation) {
        for (const auto& group : pRelation->GetFriendGroups()) {
            if (group.first == RELATIONGROUPID_SYSTEM_STRANGER || group.first == RELATIONGROUPID_SYSTEM_BLACKLIST ||
                group.second.GetUsers().empty())
                continue;
            m_cmbRange.AddString(appFieldToWide(group.second.m_name, sizeof(group.second.m_name), CP_OEMCP).c_str());
            m_ranges.push_back({group.first, RANGE_FRIEND_GROUP});
        }
        for (const auto& flock : pRelation->GetFlocks()) {
            m_cmbRange.AddString(appFieldToWide(flock.second.m_name, sizeof(flock.second.m_name), CP_OEMCP).c_str());
            m_ranges.push_back({flock.first, RANGE_FLOCK});
        }
    }
    m_cmbRange.SetCurSel(0);
}

void CSelectContactPersonDlg::CreateTree()
{
    m_tree.m_metrics.nImageWidth = m_tree.m_metrics.nImageHeight = 16;
    m_tree.CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(12, 97, 206, 420), this,
                    IDC_SELECT_TREE);
    m_tree.m_hNotifyWnd = m_hWnd;
    m_tree.SetImageList(&m_nodeImages);
    m_tree.m_pImageList = HeadList();
}

void CSelectContactPersonDlg::ClearTree()
{
    m_tree.DeleteAllNodes();
    m_itemMap.clear();
    m_records.clear();
}

void CSelectContactPersonDlg::FillTree()
{
    ClearTree();
    const int nSel = m_cmbRange.GetCurSel();
    if (nSel < 0 || nSel >= static_cast<int>(m_ranges.size()))
        return;
    const stRange range = m_ranges[nSel];
    switch (range.kind) {
    case RANGE_FRIEND_GROUP:
        AddFriendGroupLeaves(CTI_ROOT, static_cast<uint16_t>(range.dwID));
        break;
    case RANGE_FLOCK:
        AddFlockLeaves(CTI_ROOT, range.dwID);
        break;
    case RANGE_ALL_FRIENDS:
        AddFriendGroupNodes();
        break;
    case RANGE_ALL_FLOCKS:
        AddFlockNodes();
        break;
    case RANGE_ALL:
        AddFriendGroupNodes();
        AddFlockNodes();
        break;
    }
    m_tree.Invalidate();
}

void CSelectContactPersonDlg::AddFriendGroupLeaves(wyCommonTreeCtrlItem* hParent, uint16_t wGroupID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CFriendGroup* pGroup = pRelation ? pRelation->GetFriendGroup(wGroupID) : nullptr;
    if (!pGroup)
        return;
    for (const auto& user : pGroup->GetUsers())
        AddUserToTree(hParent, user.second);
    m_tree.m_bFlockMode = false;
    m_tree.SortChildrenCB(hParent, CGroupSelectTree::S_TreeCompare);
}

void CSelectContactPersonDlg::AddFlockLeaves(wyCommonTreeCtrlItem* hParent, uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CFlock* pFlock = pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
    if (!pFlock)
        return;
    for (const auto& member : pFlock->GetMembers())
        AddUserToTree(hParent, &member.second, dwFlockID);
    m_tree.m_bFlockMode = true;
    m_tree.m_dwFlockID = dwFlockID;
    m_tree.SortChildrenCB(hParent, CGroupSelectTree::S_TreeCompare);
}

void CSelectContactPersonDlg::AddFriendGroupNodes()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    for (const auto& group : pRelation->GetFriendGroups()) {
        if (group.first == RELATIONGROUPID_SYSTEM_STRANGER || group.first == RELATIONGROUPID_SYSTEM_BLACKLIST ||
            group.second.GetUsers().empty())
            continue;
        wyCommonTreeCtrlItem* hNode = m_tree.InsertRootItem(appFieldToWide(group.second.m_name, sizeof(group.second.m_name), CP_OEMCP).c_str(),
                                                            kGroupOpenImage, kGroupClosedImage, CTI_ROOT);
        if (hNode)
            AddFriendGroupLeaves(hNode, group.first);
    }
}

void CSelectContactPersonDlg::AddFlockNodes()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    for (const auto& flock : pRelation->GetFlocks()) {
        wyCommonTreeCtrlItem* hNode = m_tree.InsertRootItem(appFieldToWide(flock.second.m_name, sizeof(flock.second.m_name), CP_OEMCP).c_str(),
                                                            kFlockNodeImage, kFlockNodeImage, CTI_ROOT);
        if (hNode)
            AddFlockLeaves(hNode, flock.first);
    }
}

void CSelectContactPersonDlg::AddUserToTree(wyCommonTreeCtrlItem* hParent, const CIMUser* pUser)
{
    if (!pUser || pUser->m_id == OwnID())
        return;
    InsertLeaf(hParent, ShownName(pUser->m_id), HeadIndex(pUser->m_id, HeadState(pUser->m_state)), pUser->m_id, 0);
}

void CSelectContactPersonDlg::AddUserToTree(wyCommonTreeCtrlItem* hParent, const stFlockUser* pMember, uint32_t dwFlockID)
{
    if (!pMember || !pMember->pUser || pMember->pUser->m_id == OwnID())
        return;
    const uint32_t dwUserID = pMember->pUser->m_id;
    InsertLeaf(hParent, NameWithID(CNameStringHelper::GetFlockShowName(dwFlockID, dwUserID), dwUserID),
               HeadIndex(dwUserID, HeadState(pMember->pUser->m_state)), dwUserID, dwFlockID);
}

wyCommonTreeCtrlItem* CSelectContactPersonDlg::InsertLeaf(wyCommonTreeCtrlItem* hParent, const std::wstring& text, int nHead,
                                                          uint32_t dwUserID, uint32_t dwFlockID)
{
    wyCommonTreeCtrlItem* hItem = m_tree.InsertItem(COMMONTREE_MASK_HEAD | COMMONTREE_MASK_TEXT, text.c_str(), 0, nHead,
                                                    hParent != CTI_ROOT, hParent);
    if (!WY_CHECK(hItem, "hItem"))
        return nullptr;
    m_records.emplace_back(new stGroupSelectRecord{dwUserID, dwFlockID});
    hItem->m_dwData = reinterpret_cast<DWORD_PTR>(m_records.back().get());
    m_itemMap[hItem] = *m_records.back();
    return hItem;
}

void CSelectContactPersonDlg::OnRangeChange()
{
    FillTree();
}

// -- the invited list ------------------------------------------------------------------------

void CSelectContactPersonDlg::CreateList()
{
    m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(307, 59, 503, 420), this, IDC_SELECT_LIST);
    m_list.m_nRowHeight = 16;
    m_list.m_pImageList = HeadList();
    m_list.m_hNotifyWnd = m_hWnd;
    stCOLUMN mark;
    mark.nWidth = 7;
    mark.nPosition = CDisGrpSelectList::COLUMN_MARK;
    mark.nType = CFreeFlexBaseItem::KIND_TEXT;
    m_list.InsertColumn(&mark);
    stCOLUMN name;
    name.strText = L"受邀请的成员列表";
    name.nWidth = 170;
    name.nPosition = CDisGrpSelectList::COLUMN_NAME;
    name.nType = CFreeFlexBaseItem::KIND_IMAGE_TEXT;
    m_list.InsertColumn(&name);
    AddOwnRow();
    if (IsInvite())
        AddGroupMembers();
}

void CSelectContactPersonDlg::AddOwnRow()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (!pSelf)
        return;
    const std::wstring name = appFieldToWide(pSelf->m_nickName, sizeof(pSelf->m_nickName), CP_OEMCP);
    m_list.AddRow(pSelf->m_id, NameWithID(name, pSelf->m_id).c_str(), HeadIndex(pSelf->m_id, 6), false);
    m_addedUserList[pSelf->m_id] = {pSelf->m_id, 0};
}

void CSelectContactPersonDlg::AddGroupMembers()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(m_dwGroupID) : nullptr;
    if (!pGroup)
        return;
    for (const auto& member : pGroup->GetMembers()) {
        if (!IsInvited(member.first))
            InviteOne(member.first, nullptr, false, 0);
    }
    m_list.Sort();
}

void CSelectContactPersonDlg::InviteOne(uint32_t dwUserID, wyCommonTreeCtrlItem* hItem, bool bRemovable, uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr;
    if (!pUser || dwUserID == OwnID())
        return;
    const std::wstring text = hItem && bRemovable ? std::wstring(static_cast<LPCWSTR>(hItem->m_strText)) : ShownName(dwUserID);
    m_list.AddRow(dwUserID, text.c_str(), HeadIndex(dwUserID, HeadState(pUser->m_state)), bRemovable);
    m_addedUserList[dwUserID] = {dwUserID, dwFlockID};
    UpdateCount();
    if (m_list.GetItemCount() >= MIN_MEMBERS)
        m_btnOK.EnableWindow(TRUE);
}

void CSelectContactPersonDlg::UpdateCount()
{
    wchar_t szCount[32];
    swprintf(szCount, 32, L"%u/%u", static_cast<unsigned>(m_list.GetItemCount()), static_cast<unsigned>(MAX_MEMBERS));
    m_stcCount.SetWindowText(szCount);
    CRect rc;
    m_stcCount.GetWindowRect(&rc);
    ScreenToClient(&rc);
    InvalidateRect(&rc);
}

void CSelectContactPersonDlg::ClearListSelection()
{
    m_list.ClearSelVec();
    m_list.Invalidate(FALSE);
}

// -- adding and removing ---------------------------------------------------------------------

bool CSelectContactPersonDlg::HasUninvitedChild(wyCommonTreeCtrlItem* hNode)
{
    for (wyCommonTreeCtrlItem* pChild : hNode->m_listItems) {
        const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pChild);
        if (pRecord && !IsInvited(pRecord->dwUserID))
            return true;
    }
    return false;
}

LRESULT CSelectContactPersonDlg::OnTreeClick(WPARAM wParam, LPARAM lParam)
{
    m_btnDel.EnableWindow(FALSE);
    m_btnAdd.EnableWindow(FALSE);
    ClearListSelection();
    bool bAddable = false;
    if (lParam == 1) {
        bAddable = !IsInvited(static_cast<uint32_t>(wParam));
        for (wyCommonTreeCtrlItem* pItem : m_tree.m_vecSelItems) {
            const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pItem);
            bAddable = bAddable || (pRecord && !IsInvited(pRecord->dwUserID));
        }
    } else if (wParam == static_cast<WPARAM>(-1)) {
        const std::vector<wyCommonTreeCtrlItem*> items = m_tree.SelectedItems();
        bAddable = !items.empty() && HasUninvitedChild(items.front());
    }
    m_btnAdd.EnableWindow(bAddable ? TRUE : FALSE);
    m_tree.Invalidate();
    return 0;
}

LRESULT CSelectContactPersonDlg::OnTreeRightClick(WPARAM, LPARAM)
{
    m_btnAdd.EnableWindow(FALSE);
    m_btnDel.EnableWindow(FALSE);
    Invalidate(FALSE);
    return 0;
}

LRESULT CSelectContactPersonDlg::OnTreeDoubleClick(WPARAM, LPARAM)
{
    AddSelection(false);
    return 0;
}

LRESULT CSelectContactPersonDlg::OnListClick(WPARAM wParam, LPARAM)
{
    m_btnAdd.EnableWindow(FALSE);
    m_btnDel.EnableWindow(wParam ? TRUE : FALSE);
    m_tree.ClearSelection();
    return 0;
}

void CSelectContactPersonDlg::OnListDoubleClick(NMHDR*, LRESULT* pResult)
{
    DelSelectedUser();
    if (pResult)
        *pResult = 0;
}

void CSelectContactPersonDlg::OnAdd()
{
    AddSelection(true);
}

void CSelectContactPersonDlg::OnDel()
{
    DelSelectedUser();
}

void CSelectContactPersonDlg::AddSelection(bool bExpandNodes)
{
    if (m_list.GetItemCount() >= MAX_MEMBERS) {
        Refuse(L"添加失败，已经达到最大人数！");
        return;
    }
    std::vector<wyCommonTreeCtrlItem*> candidates;
    for (wyCommonTreeCtrlItem* pItem : m_tree.SelectedItems()) {
        if (pItem->m_bRoot) {
            if (bExpandNodes) {
                for (wyCommonTreeCtrlItem* pChild : pItem->m_listItems) {
                    const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pChild);
                    if (pRecord && !IsInvited(pRecord->dwUserID))
                        candidates.push_back(pChild);
                }
            }
            break;
        }
        const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pItem);
        if (pRecord && !IsInvited(pRecord->dwUserID))
            candidates.push_back(pItem);
    }
    // One person shown in two flocks is invited once, from the first.
    std::set<uint32_t> seen;
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](wyCommonTreeCtrlItem* pItem) {
                                        const uint32_t dwUserID = CGroupSelectTree::RecordOf(pItem)->dwUserID;
                                        return IsInvited(dwUserID) || !seen.insert(dwUserID).second;
                                    }),
                     candidates.end());
    const size_t nRoom = MAX_MEMBERS - static_cast<size_t>(m_list.GetItemCount());
    for (size_t i = 0; i < candidates.size() && i < nRoom; ++i) {
        const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(candidates[i]);
        InviteOne(pRecord->dwUserID, candidates[i], true, pRecord->dwFlockID);
    }
    if (candidates.size() > nRoom) {
        Refuse(L"部分成员添加失败，已经达到最大人数！");
        return;
    }
    m_btnAdd.EnableWindow(FALSE);
    m_tree.ClearSelection();
    ClearListSelection();
    Invalidate(FALSE);
}

void CSelectContactPersonDlg::DelSelectedUser()
{
    m_btnDel.EnableWindow(FALSE);
    std::vector<int> rows;
    for (CFreeFlexListCtrl::POSITION pos = m_list.GetFirstSelectedItemPosition(); pos;) {
        const int nRow = m_list.GetNextSelectedItem(pos);
        if (nRow >= 0 && m_list.IsRemovable(nRow))
            rows.push_back(nRow);
    }
    std::sort(rows.begin(), rows.end());
    m_list.ClearSelVec();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        auto added = m_addedUserList.find(m_list.UserOf(*it));
        if (WY_CHECK(added != m_addedUserList.end(), "it!=m_addedUserList.end()"))
            m_addedUserList.erase(added);
        m_list.DeleteItem(*it);
    }
    UpdateCount();
    if (m_list.GetItemCount() < MIN_MEMBERS)
        m_btnOK.EnableWindow(FALSE);
    m_tree.ClearSelection();
    ClearListSelection();
}

// -- the requests ----------------------------------------------------------------------------

void CSelectContactPersonDlg::Refuse(const wchar_t* pszText)
{
    SysMsgBox(pszText, this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}

bool CSelectContactPersonDlg::CreateNewGroup()
{
    if (IsOffline()) {
        Refuse(L"您目前处于离线状态，无法创建讨论组，请上线后再次尝试。");
        SetFocus();
        return false;
    }
    CString name;
    m_edtName.GetWindowText(name);
    name.TrimRight();
    if (name.IsEmpty()) {
        Refuse(L"讨论组名称不能为空！");
        return false;
    }
    const int nRows = m_list.GetItemCount();
    if (nRows < MIN_MEMBERS) {
        Refuse(L"讨论组成员不能少于3人！");
        return false;
    }
    stCreateDisGrpGroupUserCmd head;
    std::vector<stDisGrpMemberEntry> members;
    for (int i = 0; i < nRows && i < static_cast<int>(MAX_MEMBERS); ++i) {
        const uint32_t dwUserID = m_list.UserOf(i);
        auto added = m_addedUserList.find(dwUserID);
        members.push_back({dwUserID, added != m_addedUserList.end() ? added->second.dwFlockID : 0});
    }
    head.byCount = static_cast<uint8_t>(members.size());
    appFillAnsiField(head.szName, sizeof(head.szName), static_cast<LPCWSTR>(name), CP_OEMCP);
    Send(BuildRecord(head, members));
    return true;
}

bool CSelectContactPersonDlg::AddUserToGroup()
{
    if (IsOffline()) {
        Refuse(L"您目前处于离线状态，无法发起邀请，请上线后再次尝试。");
        SetFocus();
        return false;
    }
    std::vector<stDisGrpMemberEntry> members;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        if (!m_list.IsRemovable(i))
            continue;
        const uint32_t dwUserID = m_list.UserOf(i);
        auto added = m_addedUserList.find(dwUserID);
        members.push_back({dwUserID, added != m_addedUserList.end() ? added->second.dwFlockID : 0});
    }
    if (members.empty())
        return true;
    stAddDisGrpUserGroupUserCmd head;
    head.dwGroupID = m_dwGroupID;
    head.dwCount = static_cast<uint32_t>(members.size());
    Send(BuildRecord(head, members));
    return true;
}

// -- ending ----------------------------------------------------------------------------------

void CSelectContactPersonDlg::OnConfirm()
{
    if (IsInvite() ? AddUserToGroup() : CreateNewGroup())
        EndDialog(IDOK);
}

void CSelectContactPersonDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}

void CSelectContactPersonDlg::OnCloseBtn()
{
    EndDialog(IDCANCEL);
}

// Enter would end the dialog without its request: only "确定" sends.
void CSelectContactPersonDlg::OnOK() {}

// Esc and Alt+F4 keep the dialog; they only grey the two move buttons.
void CSelectContactPersonDlg::OnCancel()
{
    m_btnAdd.EnableWindow(FALSE);
    m_btnDel.EnableWindow(FALSE);
}

