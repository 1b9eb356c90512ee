#include "IM/Flock/Invite/InviteFriendToFlockDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/Notices/FlockInforNotifyDlg.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/FriendGroup.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <set>

IMPLEMENT_DYNAMIC(CInviteFriendToFlockDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CInviteFriendToFlockDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_INVITE_ADD, OnAdd)
    ON_BN_CLICKED(IDC_INVITE_DEL, OnDel)
    ON_BN_CLICKED(IDC_INVITE_OK, OnInvite)
    ON_CONTROL(CBN_SELCHANGE, IDC_INVITE_SOURCE, OnSourceChange)
    ON_MESSAGE(WM_GROUPSELECT_CLICK, OnTreeClick)
    ON_MESSAGE(WM_GROUPSELECT_RCLICK, OnTreeRightClick)
    ON_MESSAGE(WM_GROUPSELECT_DBLCLK, OnTreeDoubleClick)
    ON_MESSAGE(WM_GROUPSELECTLIST_CLICK, OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_INVITE_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

namespace {
const wchar_t kTitle[] = L"群——邀请联系人";
const wchar_t kCaption[] = L"Vorna提示";
const int kIconNotice = 4;
// The root images: the dialog's icon for flocks, then a friend group's open
// and closed folders.
const int kFlockRootImage = 0, kGroupOpenImage = 1, kGroupClosedImage = 2;
// The kind of the notice of a flock that takes nobody.
const uint32_t kNoticeNobody = 0;

CRelationManager* Relations()
{
    return CRelationManager::GetSingleton();
}

uint32_t OwnID()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? pSelf->m_id : 0;
}

std::wstring RootText(const std::wstring& name)
{
    return name.empty() ? std::wstring(L"未命名") : name;
}

// The groups the source rows and the tree show: no strangers, no black
// list, none without people.
bool IsShownGroup(uint16_t wGroupID, const CFriendGroup& group)
{
    return wGroupID != RELATIONGROUPID_SYSTEM_STRANGER && wGroupID != RELATIONGROUPID_SYSTEM_BLACKLIST && !group.GetUsers().empty();
}

int HeadIndex(uint32_t dwUserID, uint16_t wState)
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    return pHeads ? pHeads->GetUserHeadIndex(dwUserID, wState >= 4 && wState <= 7 ? 6 : 1) : 0;
}

CImageList* HeadList()
{
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        pHeads->InitUserHeadLists();
    CFlockHeadImageManager* pFlockHeads = CFlockHeadImageManager::GetSingleton();
    return pFlockHeads ? pFlockHeads->GetImageList(false) : nullptr;
}

void Send(const void* pRecord, size_t nLength)
{
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), static_cast<int>(nLength));
}
} // namespace

std::vector<uint8_t> BuildFlockInvitation(uint32_t dwFlockID, const std::vector<uint32_t>& users)
{
    const uint32_t dwCount = static_cast<uint32_t>(std::min<size_t>(users.size(), stInviteMembersGroupUserCmd::kMaxInvited));
    std::vector<uint8_t> buffer(sizeof(stInviteMembersGroupUserCmd) + stInviteMembersGroupUserCmd::kMaxInvited * sizeof(uint32_t));
    stInviteMembersGroupUserCmd head;
    head.dwFlockID = dwFlockID;
    head.dwCount = dwCount;
    memcpy(buffer.data(), &head, sizeof(head));
    if (dwCount)
        memcpy(buffer.data() + sizeof(head), users.data(), dwCount * sizeof(uint32_t));
    buffer.resize(sizeof(head) + dwCount * sizeof(uint32_t));
    return buffer;
}

CInviteFriendToFlockDlg::CInviteFriendToFlockDlg() : CSkinDialog(IDD, nullptr, ExitButton | MinimizeButton) {}

CInviteFriendToFlockDlg::~CInviteFriendToFlockDlg() = default;

CInviteFriendToFlockDlg* CInviteFriendToFlockDlg::ShowFor(uint32_t dwFlockID)
{
    CInviteFriendToFlockDlg* pDlg = GetSingleDialogAndShowIt(CWnd::GetDesktopWindow());
    if (!pDlg)
        return nullptr;
    pDlg->m_dwFlockID = dwFlockID;
    pDlg->LoadFlockContacts();
    return pDlg;
}

void CInviteFriendToFlockDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVITE_SOURCE, m_cmbSource);
    DDX_Control(pDX, IDC_INVITE_SOURCE_LABEL, m_stcSource);
    DDX_Control(pDX, IDC_INVITE_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_INVITE_DEL, m_btnDel);
    DDX_Control(pDX, IDC_INVITE_OK, m_btnInvite);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CInviteFriendToFlockDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(kTitle);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_cmbSource.UseDefaultImages();
    m_btnAdd.EnableWindow(FALSE);
    m_btnDel.EnableWindow(FALSE);
    m_stcSource.MoveWindow(12, 44, 64, 15);
    m_cmbSource.MoveWindow(76, 40, 130, 20);
    // The buttons keep the size of their pictures.
    const struct {
        CFreeUIButton* pButton;
        POINT pt;
    } kButtons[] = {{&m_btnAdd, {219, 200}}, {&m_btnDel, {219, 240}}, {&m_btnInvite, {346, 430}}, {&m_btnCancel, {428, 430}}};
    for (const auto& place : kButtons) {
        CRect rc;
        place.pButton->GetWindowRect(&rc);
        place.pButton->MoveWindow(place.pt.x, place.pt.y, rc.Width(), rc.Height());
    }

    m_tree.m_metrics.nImageWidth = m_tree.m_metrics.nImageHeight = 16;
    m_tree.CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(12, 67, 206, 420), this,
                    IDC_INVITE_TREE);
    m_tree.m_hNotifyWnd = m_hWnd;
    m_tree.SetImageList(&m_rootImages);
    m_tree.m_pImageList = HeadList();

    m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(312, 67, 504, 420), this, IDC_INVITE_LIST);
    m_list.m_nRowHeight = 16;
    m_list.m_pImageList = HeadList();
    m_list.m_hNotifyWnd = m_hWnd;
    stCOLUMN column;
    column.strText = L"即将邀请联系人列表";
    column.nWidth = 187;
    column.nPosition = 0;
    column.nType = CFreeFlexBaseItem::KIND_IMAGE_TEXT;
    m_list.InsertColumn(&column);
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CInviteFriendToFlockDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    if (!m_btnInvite.GetSafeHwnd())
        return;
    for (CFreeUIButton* pButton : {&m_btnAdd, &m_btnDel, &m_btnInvite, &m_btnCancel})
        LoadPushButtonImages(*pButton);
    m_rootImages.DeleteImageList();
    m_rootImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
    m_rootImages.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(480)));
    CFreeUIHelper::AddImageListBitmap(&m_rootImages, g_AppResources.hPixbank, 338);
    CFreeUIHelper::AddImageListBitmap(&m_rootImages, g_AppResources.hPixbank, 337);
    if (m_tree.GetSafeHwnd())
        m_tree.SetImageList(&m_rootImages);
}

void CInviteFriendToFlockDlg::OnDrawClient()
{
    m_stcSource.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
}

// -- the sources and the tree ----------------------------------------------------------------

void CInviteFriendToFlockDlg::AddSource(const std::wstring& text, uint32_t dwID, uint32_t dwKind)
{
    if (m_cmbSource.AddString(text.c_str()) < 0) {
        Refuse(L"插入分组异常！");
        return;
    }
    m_sources.push_back({dwID, dwKind});
}

void CInviteFriendToFlockDlg::LoadFlockContacts()
{
    m_sources.clear();
    m_cmbSource.ResetContent();
    AddSource(L"<全部>", 0, SOURCE_ALL);
    AddSource(L"<所有好友列表>", 0, SOURCE_ALL_FRIENDS);
    AddSource(L"<所有群列表>", 0, SOURCE_ALL_FLOCKS);
    if (CRelationManager* pRelations = Relations()) {
        for (const auto& group : pRelations->GetFriendGroups()) {
            if (IsShownGroup(group.first, group.second))
                AddSource(appFieldToWide(group.second.m_name, sizeof(group.second.m_name), CP_OEMCP), group.first, SOURCE_FRIEND_GROUP);
        }
        for (const auto& flock : pRelations->GetFlocks()) {
            if (flock.first != m_dwFlockID)
                AddSource(appFieldToWide(flock.second.m_name, sizeof(flock.second.m_name), CP_OEMCP), flock.first, SOURCE_FLOCK);
        }
    }
    m_list.DeleteAllItems();
    m_vecAddedUser.clear();
    m_cmbSource.SetCurSel(0);
    RefreshTree();
    m_btnInvite.EnableWindow(FALSE);
    CenterWindow(CWnd::GetDesktopWindow());
    SetForegroundWindow();
}

void CInviteFriendToFlockDlg::OnSourceChange()
{
    RefreshTree();
}

void CInviteFriendToFlockDlg::RefreshTree()
{
    m_tree.DeleteAllNodes();
    m_records.clear();
    CRelationManager* pRelations = Relations();
    if (!WY_CHECK(pRelations && pRelations->GetFlock(m_dwFlockID), "pCurFlock"))
        return;
    const int nSel = m_cmbSource.GetCurSel();
    if (nSel < 0 || nSel >= static_cast<int>(m_sources.size()))
        return;
    const stSource source = m_sources[nSel];
    switch (source.dwKind) {
    case SOURCE_FRIEND_GROUP: AddFriendGroupUsers(CTI_ROOT, static_cast<uint16_t>(source.dwID)); break;
    case SOURCE_FLOCK: {
        const CFlock* pFlock = pRelations->GetFlock(source.dwID);
        if (!pFlock)
            break;
        wyCommonTreeCtrlItem* hRoot = m_tree.InsertRootItem(RootText(appFieldToWide(pFlock->m_name, sizeof(pFlock->m_name), CP_OEMCP)).c_str(),
                                                            kFlockRootImage, kFlockRootImage, CTI_ROOT);
        if (hRoot)
            AddFlockUsers(hRoot, source.dwID);
        break;
    }
    case SOURCE_ALL_FRIENDS: AddFriendGroupRoots(); break;
    case SOURCE_ALL_FLOCKS: AddFlockRoots(); break;
    case SOURCE_ALL:
        AddFriendGroupRoots();
        AddFlockRoots();
        break;
    default: break;
    }
    m_tree.Invalidate();
}

void CInviteFriendToFlockDlg::AddFriendGroupRoots()
{
    for (const auto& group : Relations()->GetFriendGroups()) {
        if (!IsShownGroup(group.first, group.second))
            continue;
        wyCommonTreeCtrlItem* hRoot = m_tree.InsertRootItem(RootText(appFieldToWide(group.second.m_name, sizeof(group.second.m_name), CP_OEMCP)).c_str(),
                                                            kGroupOpenImage, kGroupClosedImage, CTI_ROOT);
        if (hRoot)
            AddFriendGroupUsers(hRoot, group.first);
    }
}

void CInviteFriendToFlockDlg::AddFlockRoots()
{
    for (const auto& flock : Relations()->GetFlocks()) {
        if (flock.first == m_dwFlockID)
            continue;
        wyCommonTreeCtrlItem* hRoot = m_tree.InsertRootItem(RootText(appFieldToWide(flock.second.m_name, sizeof(flock.second.m_name), CP_OEMCP)).c_str(),
                                                            kFlockRootImage, kFlockRootImage, CTI_ROOT);
        if (hRoot)
            AddFlockUsers(hRoot, flock.first);
    }
}

void CInviteFriendToFlockDlg::AddFriendGroupUsers(wyCommonTreeCtrlItem* hParent, uint16_t wGroupID)
{
    const CFriendGroup* pGroup = Relations()->GetFriendGroup(wGroupID);
    if (!pGroup)
        return;
    for (const auto& user : pGroup->GetUsers()) {
        const CIMUser* pUser = user.second;
        if (!pUser)
            continue;
        std::wstring name = CNameStringHelper::GetUIShowName(pUser->m_id);
        if (name.empty())
            name = std::to_wstring(pUser->m_id);
        InsertUser(hParent, pUser->m_id, 0, name, pUser->m_state);
    }
}

void CInviteFriendToFlockDlg::AddFlockUsers(wyCommonTreeCtrlItem* hParent, uint32_t dwFlockID)
{
    const CFlock* pFlock = Relations()->GetFlock(dwFlockID);
    if (!pFlock)
        return;
    for (const auto& member : pFlock->GetMembers()) {
        if (!member.second.pUser)
            continue;
        const uint32_t dwUserID = member.second.pUser->m_id;
        InsertUser(hParent, dwUserID, dwFlockID, CNameStringHelper::GetFlockShowName(dwFlockID, dwUserID), member.second.pUser->m_state);
    }
}

void CInviteFriendToFlockDlg::InsertUser(wyCommonTreeCtrlItem* hParent, uint32_t dwUserID, uint32_t dwFromFlock,
                                         const std::wstring& name, uint16_t wState)
{
    // Members are never offered: they cannot be invited twice.
    const CFlock* pTarget = Relations()->GetFlock(m_dwFlockID);
    if (!pTarget || pTarget->GetMember(dwUserID))
        return;
    wchar_t szID[16];
    swprintf(szID, 16, L"(%u)", dwUserID);
    wyCommonTreeCtrlItem* hItem = m_tree.InsertItem(COMMONTREE_MASK_HEAD | COMMONTREE_MASK_TEXT, (name + szID).c_str(), 0,
                                                    HeadIndex(dwUserID, wState), hParent != CTI_ROOT, hParent);
    if (!WY_CHECK(hItem, "hItem"))
        return;
    m_records.emplace_back(new stGroupSelectRecord{dwUserID, dwFromFlock});
    hItem->m_dwData = reinterpret_cast<DWORD_PTR>(m_records.back().get());
}

// -- choosing --------------------------------------------------------------------------------

bool CInviteFriendToFlockDlg::IsInvited(uint32_t dwUserID) const
{
    return std::find(m_vecAddedUser.begin(), m_vecAddedUser.end(), dwUserID) != m_vecAddedUser.end();
}

void CInviteFriendToFlockDlg::ClearSelections()
{
    m_tree.ClearSelection();
    m_list.ClearSelVec();
    m_list.Invalidate(FALSE);
    m_tree.Invalidate(FALSE);
}

LRESULT CInviteFriendToFlockDlg::OnTreeClick(WPARAM wParam, LPARAM lParam)
{
    m_btnAdd.EnableWindow(FALSE);
    m_btnDel.EnableWindow(FALSE);
    m_list.ClearSelVec();
    m_list.Invalidate(FALSE);
    bool bAddable = false;
    if (lParam == 1) {
        bAddable = !IsInvited(static_cast<uint32_t>(wParam));
        for (wyCommonTreeCtrlItem* pItem : m_tree.m_vecSelItems) {
            const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pItem);
            bAddable = bAddable || (pRecord && !IsInvited(pRecord->dwUserID));
        }
    } else if (wParam == static_cast<WPARAM>(-1)) {
        for (wyCommonTreeCtrlItem* pRoot : m_tree.SelectedItems()) {
            for (wyCommonTreeCtrlItem* pChild : pRoot->m_listItems) {
                const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pChild);
                bAddable = bAddable || (pRecord && !IsInvited(pRecord->dwUserID));
            }
        }
    }
    m_btnAdd.EnableWindow(bAddable ? TRUE : FALSE);
    m_tree.Invalidate();
    return 0;
}

LRESULT CInviteFriendToFlockDlg::OnTreeRightClick(WPARAM, LPARAM)
{
    m_btnAdd.EnableWindow(FALSE);
    return 0;
}

LRESULT CInviteFriendToFlockDlg::OnTreeDoubleClick(WPARAM, LPARAM)
{
    AddSelectedUser(false);
    return 0;
}

LRESULT CInviteFriendToFlockDlg::OnListClick(WPARAM, LPARAM lParam)
{
    m_btnAdd.EnableWindow(FALSE);
    m_btnDel.EnableWindow(lParam == 1 ? TRUE : FALSE);
    m_tree.ClearSelection();
    return 0;
}

void CInviteFriendToFlockDlg::OnListDoubleClick(NMHDR*, LRESULT* pResult)
{
    DelSelectedUser();
    if (pResult)
        *pResult = 0;
}

void CInviteFriendToFlockDlg::OnAdd()
{
    AddSelectedUser(true);
}

void CInviteFriendToFlockDlg::OnDel()
{
    DelSelectedUser();
}

void CInviteFriendToFlockDlg::AddSelectedUser(bool bWholeSubtrees)
{
    const CFlock* pFlock = Relations() ? Relations()->GetFlock(m_dwFlockID) : nullptr;
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const size_t nTaken = pFlock->GetMembers().size() + m_vecAddedUser.size();
    if (nTaken >= pFlock->m_memberLimit) {
        Refuse(L"添加失败，已经达到最大人数！");
        return;
    }
    const size_t nRoom = pFlock->m_memberLimit - nTaken;
    std::vector<wyCommonTreeCtrlItem*> candidates;
    std::set<uint32_t> seen;
    auto take = [&](wyCommonTreeCtrlItem* pItem) {
        const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(pItem);
        if (pRecord && !IsInvited(pRecord->dwUserID) && seen.insert(pRecord->dwUserID).second)
            candidates.push_back(pItem);
    };
    for (wyCommonTreeCtrlItem* pItem : m_tree.SelectedItems()) {
        if (!pItem->m_bRoot) {
            take(pItem);
        } else if (bWholeSubtrees) {
            for (wyCommonTreeCtrlItem* pChild : pItem->m_listItems)
                take(pChild);
        }
    }
    for (size_t i = 0; i < candidates.size() && i < nRoom; ++i) {
        const stGroupSelectRecord* pRecord = CGroupSelectTree::RecordOf(candidates[i]);
        const CIMUser* pUser = Relations()->GetUser(pRecord->dwUserID);
        m_list.AddRow(pRecord->dwUserID, static_cast<LPCWSTR>(candidates[i]->m_strText),
                      HeadIndex(pRecord->dwUserID, pUser ? pUser->m_state : 1));
        m_vecAddedUser.push_back(pRecord->dwUserID);
    }
    if (candidates.size() > nRoom)
        Refuse(L"部分成员添加失败，已经达到最大人数！");
    m_btnInvite.EnableWindow(m_list.GetItemCount() > 0 ? TRUE : FALSE);
    m_btnAdd.EnableWindow(FALSE);
    ClearSelections();
}

void CInviteFriendToFlockDlg::DelSelectedUser()
{
    std::vector<int> rows;
    for (CFreeFlexListCtrl::POSITION pos = m_list.GetFirstSelectedItemPosition(); pos;) {
        const int nRow = m_list.GetNextSelectedItem(pos);
        if (nRow >= 0)
            rows.push_back(nRow);
    }
    std::sort(rows.begin(), rows.end());
    m_list.ClearSelVec();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        auto added = std::find(m_vecAddedUser.begin(), m_vecAddedUser.end(), m_list.UserOf(*it));
        if (WY_CHECK(added != m_vecAddedUser.end(), "it!=m_vecAddedUser.end()"))
            m_vecAddedUser.erase(added);
        m_list.DeleteItem(*it);
    }
    if (m_list.GetItemCount() == 0)
        m_btnInvite.EnableWindow(FALSE);
    m_btnDel.EnableWindow(FALSE);
    ClearSelections();
}

// -- inviting --------------------------------------------------------------------------------

void CInviteFriendToFlockDlg::Refuse(const wchar_t* pszText)
{
    SysMsgBox(pszText, this, kIconNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
}

void CInviteFriendToFlockDlg::OnInvite()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (!pSelf || pSelf->m_state == IMSTATE_OFFLINE) {
        Refuse(L"您目前处于离线状态，无法发起邀请，请上线后再次尝试。");
        return;
    }
    if (m_list.GetItemCount() == 0)
        return;
    stRequestFlockVerifyTypeGroupUserCmd cmd;
    cmd.dwFlockID = m_dwFlockID;
    Send(&cmd, sizeof(cmd));
    m_bWaiting = true;
}

void CInviteFriendToFlockDlg::RecvFlockVerifyType(uint32_t dwFlockID, uint8_t byRule)
{
    m_bWaiting = false;
    const CFlock* pFlock = Relations() ? Relations()->GetFlock(dwFlockID) : nullptr;
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const uint32_t dwOwnID = OwnID();
    if (byRule == protocol::FLOCK_JOIN_NOBODY && !pFlock->IsCreator(dwOwnID) && !pFlock->IsAdmin(dwOwnID)) {
        if (!CFlockInforNotifyDlg::IsShowing(dwFlockID, kNoticeNobody)) {
            if (CFlockInforNotifyDlg* pNotice = CFlockInforNotifyDlg::CreateDlg(nullptr)) {
                pNotice->SetInfomation(L"该群不允许任何人加入！", kNoticeNobody, dwFlockID);
                pNotice->ShowWindow(SW_SHOW);
            }
        }
        return;
    }
    if (m_list.GetItemCount() > 0) {
        std::vector<uint32_t> users;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            users.push_back(m_list.UserOf(i));
        const std::vector<uint8_t> record = BuildFlockInvitation(m_dwFlockID, users);
        Send(record.data(), record.size());
        m_vecAddedUser.clear();
        m_list.DeleteAllItems();
    }
    ShowWindow(SW_HIDE);
}

void CInviteFriendToFlockDlg::CancelInvite()
{
    m_btnAdd.EnableWindow(FALSE);
    m_btnDel.EnableWindow(FALSE);
    m_vecAddedUser.clear();
    ShowWindow(SW_HIDE);
}

void CInviteFriendToFlockDlg::CloseForFlock(uint32_t dwFlockID)
{
    CInviteFriendToFlockDlg* pDlg = s_tSingleDialog;
    if (pDlg && pDlg->GetSafeHwnd() && pDlg->IsWindowVisible() && pDlg->m_dwFlockID == dwFlockID)
        pDlg->CancelInvite();
}

// Enter would invite without the button: only "确定" asks.
void CInviteFriendToFlockDlg::OnOK() {}

void CInviteFriendToFlockDlg::OnCancel()
{
    CancelInvite();
}

