/*
 * Builds a member list for a discussion group and sends it to the server, either as a new group or
 * as additions to an existing one; a nonzero m_dwGroupID selects the second. OnInitDialog prepares
 * the name box, the contact tree and the fixed rows, in that order, and the user then moves people
 * between tree and list. RoomLeft and TakeLeaf supply the limit and the row for such a move.
 * m_list is the shared state: the counter, the size checks and both requests read it. OnConfirm
 * picks the request and closes the dialog only when that request returns true.
 */
#include "IM/DiscussGroup/SelectContactPersonDlg.h"

#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CSelectContactPersonDlg, CContactChooserDlg)

BEGIN_MESSAGE_MAP(CSelectContactPersonDlg, CContactChooserDlg)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_SELECT_ADD, OnAdd)
    ON_BN_CLICKED(IDC_SELECT_DEL, OnDel)
    ON_BN_CLICKED(IDC_SELECT_OK, OnConfirm)
    ON_BN_CLICKED(IDC_SELECT_CANCEL, OnCancelButton)
    ON_CBN_SELCHANGE(IDC_SELECT_RANGE, OnRangeChange)
    ON_NOTIFY(NM_DBLCLK, IDC_SELECT_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

namespace {
// The positions in OnInitDialog and OnSize are fixed numbers made for this size: the list ends at
// x 503 and the lower buttons at y 430 + 22 = 452. Change them together.
const int kWidth = 515;
const int kHeight = 460;
// A COLORREF holds blue, green, red from the high byte down, so this is red 0xEC, green 0xE9, blue
// 0xD8.
const COLORREF kReadOnlyBack = 0xD8E9EC;
// The first of two consecutive ids: the tree's frame takes 1407 and the list's 1408.
const UINT kFrameID = 1407;
const wchar_t kTitle[] = L"讨论组——邀请联系人";

using im_context::MyID;
using im_context::IsOffline;

// The manager's 16-pixel user heads, made first when needed.
CImageList* HeadList()
{
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads)
        return nullptr;
    pHeads->InitUserHeadLists();
    return pHeads->GetUserHeadList16();
}

std::wstring ShownName(uint32_t dwUserID)
{
    return CContactChooser::NameWithID(CNameStringHelper::GetUIShowName(dwUserID), dwUserID);
}

// A first column of marks: the own user, a preset user and the group's
// members stay; OK takes 3 people; an add that took a part keeps the
// selections.
const CContactChooserDlg::stListSide kListSide = {
    {true, L"受邀请的成员列表", 170, "it!=m_addedUserList.end()"}, CSelectContactPersonDlg::MIN_MEMBERS, true};

// Every contact but the own user, a chosen flock's people at the top,
// each node's people sorted.
CContactChooser::stConfig ChooserConfig()
{
    CContactChooser::stConfig config;
    config.bSortLeaves = true;
    config.offered = [](uint32_t dwUserID) { return dwUserID != MyID(); };
    return config;
}

void Send(const std::vector<uint8_t>& record)
{
    im_context::SendToServer(record.data(), record.size());
}

// Lays the head and the member entries end to end in one buffer by plain byte copy, so both types
// must stay trivially copyable and keep the layout the server reads. The caller sets the head's
// count beforehand; nothing here derives it from the vector.
template <class THead>
std::vector<uint8_t> BuildRecord(const THead& head, const std::vector<stDisGrpMemberEntry>& members)
{
    std::vector<uint8_t> record(sizeof(THead) + members.size() * sizeof(stDisGrpMemberEntry));
    memcpy(record.data(), &head, sizeof(THead));
    // An empty vector may give a null data pointer, which memcpy must not receive even for 0
    // bytes.
    if (!members.empty())
        memcpy(record.data() + sizeof(THead), members.data(), members.size() * sizeof(stDisGrpMemberEntry));
    return record;
}
} // namespace

// The base is constructed before the members, so at this point it may only keep the references to
// m_cmbRange and m_btnOK, not use the controls.
CSelectContactPersonDlg::CSelectContactPersonDlg(CWnd* pParent)
    : CContactChooserDlg(IDD_SELECT_CONTACT_PERSON, pParent, ExitButton, m_cmbRange, m_btnOK, ChooserConfig(), kListSide)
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
    CContactChooserDlg::DoDataExchange(pDX);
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
    // The base call leads to DoDataExchange, which attaches the controls; everything below needs
    // them attached.
    CContactChooserDlg::OnInitDialog();
    SetCaptionText(kTitle);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_edtName.UseDefaultImages();
    m_cmbRange.UseDefaultImages();
    m_edtName.EnableWindow(TRUE);
    // The edit cuts every text before it knows its limit.
    m_edtName.SetLimitChars(NAME_CHARS);
    if (IsInvite()) {
        CRelationManager* pRelation = CRelationManager::GetSingleton();
        if (const CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(m_dwGroupID) : nullptr)
            m_strGroupName = appFieldToWide(pGroup->m_name, sizeof(pGroup->m_name), CP_OEMCP);
        m_edtName.SetWindowText(m_strGroupName.c_str());
        m_edtName.SendMessage(EM_SETREADONLY, TRUE, 0);
        m_edtName.m_crBack = kReadOnlyBack;
        // The old brush has to go first: CreateSolidBrush attaches a new handle and expects the
        // object to hold none.
        m_edtName.m_brBack.DeleteObject();
        m_edtName.m_brBack.CreateSolidBrush(kReadOnlyBack);
    }
    m_chooser.FillSources();
    // The tree control has to exist before FillTree can put nodes in it; OnRangeChange later calls
    // FillTree alone.
    m_chooser.CreateTree(*this, CRect(12, 97, 206, 420), IDC_SELECT_TREE, HeadList());
    m_chooser.FillTree();
    CreateList();
    const CRect kFramed[2] = {CRect(12, 97, 206, 420), CRect(307, 59, 503, 420)};
    for (int i = 0; i < 2; ++i)
        m_frames[i].CreateFrameAround(kFramed[i], this, kFrameID + i);
    m_btnOK.EnableWindow(FALSE);
    if (m_dwPresetUser) {
        // The preset person gets a fixed row with flock 0. Together with the own row that makes 2,
        // still under MIN_MEMBERS, so a new group needs at least one more person.
        InviteOne(m_dwPresetUser, nullptr, false, 0);
        EnableOKWhenEnough();
    }
    UpdateCount();
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CSelectContactPersonDlg::OnSize(UINT nType, int cx, int cy)
{
    CContactChooserDlg::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the window is being created, before DDX_Control has attached the
    // buttons; moving them then would fail.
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
    return CContactChooserDlg::OnCtlColor(pDC, pWnd, nCtlColor);
}

// -- the range and the tree ------------------------------------------------------------------

void CSelectContactPersonDlg::OnRangeChange()
{
    m_chooser.FillTree();
}

// -- the invited list ------------------------------------------------------------------------

void CSelectContactPersonDlg::CreateList()
{
    // The list must exist before rows go in, and the own row is added before the group's members.
    m_list.CreateIn(*this, CRect(307, 59, 503, 420), IDC_SELECT_LIST, HeadList());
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
    m_list.AddRow(pSelf->m_id, CContactChooser::NameWithID(name, pSelf->m_id).c_str(), CContactChooser::HeadIndex(pSelf->m_id, 6), false);
}

void CSelectContactPersonDlg::AddGroupMembers()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CDiscussGroup* pGroup = pRelation ? pRelation->GetDiscussGroup(m_dwGroupID) : nullptr;
    if (!pGroup)
        return;
    for (const auto& member : pGroup->GetMembers()) {
        // The own user is normally among the group's members and already has a row; this test
        // keeps anyone from being listed twice.
        if (!IsInvited(member.first))
            InviteOne(member.first, nullptr, false, 0);
    }
    m_list.Sort();
}

// Adds one row, or nothing when the person is unknown to the relation manager or is the own user.
// A removable row made from a tree leaf keeps the leaf's text; the others get their text from
// ShownName. Since unknown members are passed over, the list can be shorter than the group.
void CSelectContactPersonDlg::InviteOne(uint32_t dwUserID, wyCommonTreeCtrlItem* hItem, bool bRemovable, uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr;
    if (!pUser || dwUserID == MyID())
        return;
    const std::wstring text = hItem && bRemovable ? std::wstring(static_cast<LPCWSTR>(hItem->m_strText)) : ShownName(dwUserID);
    m_list.AddRow(dwUserID, text.c_str(), CContactChooser::HeadIndex(dwUserID, pUser->m_state), bRemovable, dwFlockID);
}

void CSelectContactPersonDlg::UpdateCount()
{
    wchar_t szCount[32];
    swprintf(szCount, 32, L"%u/%u", static_cast<unsigned>(m_list.GetItemCount()), static_cast<unsigned>(MAX_MEMBERS));
    m_stcCount.SetWindowText(szCount);
    // The area under the label is repainted as well, because the label is drawn over the dialog's
    // own background and old digits could show through. InvalidateRect wants client coordinates,
    // hence the conversion.
    CRect rc;
    m_stcCount.GetWindowRect(&rc);
    ScreenToClient(&rc);
    InvalidateRect(&rc);
}

// -- adding ------------------------------------------------------------------------------------

bool CSelectContactPersonDlg::RoomLeft(size_t& nRoom)
{
    // Fixed rows use up room too: 18 rows leave 2. Sizes are unsigned, so a list already above 20
    // is answered with 0 instead of a wrapped, huge number.
    const size_t nRows = static_cast<size_t>(m_list.GetItemCount());
    nRoom = nRows < MAX_MEMBERS ? MAX_MEMBERS - nRows : 0;
    return true;
}

void CSelectContactPersonDlg::TakeLeaf(wyCommonTreeCtrlItem* pItem, const stGroupSelectRecord& record)
{
    // Marked removable, which is what later makes AddUserToGroup send this person.
    InviteOne(record.dwUserID, pItem, true, record.dwFlockID);
}

// -- the requests ----------------------------------------------------------------------------

stDisGrpMemberEntry CSelectContactPersonDlg::MemberEntry(uint32_t dwUserID) const
{
    // A person without an entry in People() is sent with flock 0.
    const auto added = m_list.People().find(dwUserID);
    return {dwUserID, added != m_list.People().end() ? added->second.dwFlockID : 0};
}

// Checks the connection, the name and the row count in turn, then sends every row, the own and
// preset ones included. True means the request was handed over; the server's answer is not
// awaited.
bool CSelectContactPersonDlg::CreateNewGroup()
{
    if (IsOffline()) {
        Refuse(L"您目前处于离线状态，无法创建讨论组，请上线后再次尝试。");
        SetFocus();
        return false;
    }
    CString name;
    m_edtName.GetWindowText(name);
    // A name made only of blanks becomes empty here and is refused below.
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
    for (int i = 0; i < nRows && i < static_cast<int>(MAX_MEMBERS); ++i)
        members.push_back(MemberEntry(m_list.UserOf(i)));
    // The count travels in a single byte; the loop's cap of 20 keeps it in range.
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
        // Fixed rows are the own user and people already in the group, so only the rows added here
        // belong in an invitation.
        if (!m_list.IsRemovable(i))
            continue;
        members.push_back(MemberEntry(m_list.UserOf(i)));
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
    // Ends the dialog directly, since OnCancel is overridden to keep it open.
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
    GreyMoveButtons();
}

