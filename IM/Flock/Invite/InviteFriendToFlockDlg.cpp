/*
 * Lets the user pick contacts and invites them into one flock, in two steps: OnInvite asks the
 * server for the flock's join rule, and RecvFlockVerifyType, given the answer, sends the
 * invitation or shows a refusal. The single dialog is hidden rather than destroyed, so ShowFor
 * sets the flock and reloads sources, tree and list each time. People come from the tree in
 * m_chooser and go into m_list, where TakeLeaf adds the rows and RoomLeft works out how many more
 * the flock can hold.
 */
#include "IM/Flock/Invite/InviteFriendToFlockDlg.h"

#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/Notices/FlockInforNotifyDlg.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/FlockJoinCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CInviteFriendToFlockDlg, CContactChooserDlg)

BEGIN_MESSAGE_MAP(CInviteFriendToFlockDlg, CContactChooserDlg)
    ON_BN_CLICKED(IDC_INVITE_ADD, OnAdd)
    ON_BN_CLICKED(IDC_INVITE_DEL, OnDel)
    ON_BN_CLICKED(IDC_INVITE_OK, OnInvite)
    ON_CONTROL(CBN_SELCHANGE, IDC_INVITE_SOURCE, OnSourceChange)
    ON_NOTIFY(NM_DBLCLK, IDC_INVITE_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

namespace {
const wchar_t kTitle[] = L"群——邀请联系人";
const UINT kFrameID = 1445;
// The kind of the notice of a flock that takes nobody.
const uint32_t kNoticeNobody = 0;

using im_context::Model;
using im_context::MyID;

// Returns null when there is no flock head manager; the tree and the list are then created without
// pictures.
CImageList* HeadList()
{
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        pHeads->InitUserHeadLists();
    CFlockHeadImageManager* pFlockHeads = CFlockHeadImageManager::GetSingleton();
    return pFlockHeads ? pFlockHeads->GetImageList(false) : nullptr;
}

// No source or node of the flock itself, another flock as a node; its
// members are never offered: they cannot be invited twice.
CContactChooser::stConfig ChooserConfig(const uint32_t& dwFlockID)
{
    CContactChooser::stConfig config;
    config.bFlockAsNode = true;
    // The id is captured by reference on purpose: the configuration is made once, in the
    // constructor, while ShowFor changes the flock later. A copy would keep testing against the
    // first value. The predicate must not outlive the variable it refers to. If the flock is
    // unknown, nobody is offered.
    config.offered = [&dwFlockID](uint32_t dwUserID) {
        const CFlock* pTarget = Model() ? Model()->GetFlock(dwFlockID) : nullptr;
        return pTarget && !pTarget->GetMember(dwUserID);
    };
    return config;
}

// One column of names, every row removable; "确定" takes one person; an add
// that took a part ends as a whole one does.
const CContactChooserDlg::stListSide kListSide = {{false, L"即将邀请联系人列表", 187, "it!=m_vecAddedUser.end()"}, 1, false};

using im_context::SendToServer;
} // namespace

// Returns the command head followed directly by the user ids, four bytes each: three users give
// sizeof(head) + 12 bytes. Users beyond kMaxInvited are left out silently, and dwCount tells how
// many were written.
std::vector<uint8_t> BuildFlockInvitation(uint32_t dwFlockID, const std::vector<uint32_t>& users)
{
    const uint32_t dwCount = static_cast<uint32_t>(std::min<size_t>(users.size(), stInviteMembersGroupUserCmd::kMaxInvited));
    std::vector<uint8_t> buffer(sizeof(stInviteMembersGroupUserCmd) + stInviteMembersGroupUserCmd::kMaxInvited * sizeof(uint32_t));
    stInviteMembersGroupUserCmd head;
    head.dwFlockID = dwFlockID;
    head.dwCount = dwCount;
    memcpy(buffer.data(), &head, sizeof(head));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (dwCount)
        memcpy(buffer.data() + sizeof(head), users.data(), dwCount * sizeof(uint32_t));
    buffer.resize(sizeof(head) + dwCount * sizeof(uint32_t));
    return buffer;
}

// ChooserConfig gets m_dwFlockID before that member is initialised. That works because just its
// reference is stored here and its value is first read later.
CInviteFriendToFlockDlg::CInviteFriendToFlockDlg()
    : CContactChooserDlg(IDD, nullptr, ExitButton | MinimizeButton, m_cmbSource, m_btnInvite, ChooserConfig(m_dwFlockID), kListSide)
{
}

CInviteFriendToFlockDlg::~CInviteFriendToFlockDlg() = default;

CInviteFriendToFlockDlg* CInviteFriendToFlockDlg::ShowFor(uint32_t dwFlockID)
{
    CInviteFriendToFlockDlg* pDlg = GetSingleDialogAndShowIt(CWnd::GetDesktopWindow());
    if (!pDlg)
        return nullptr;
    // The id comes before the loading, because the sources, the tree and the filter on offered
    // people depend on it. When the dialog was already open, this switches it to the new flock and
    // discards the people listed so far.
    pDlg->m_dwFlockID = dwFlockID;
    pDlg->LoadFlockContacts();
    return pDlg;
}

void CInviteFriendToFlockDlg::DoDataExchange(CDataExchange* pDX)
{
    CContactChooserDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVITE_SOURCE, m_cmbSource);
    DDX_Control(pDX, IDC_INVITE_SOURCE_LABEL, m_stcSource);
    DDX_Control(pDX, IDC_INVITE_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_INVITE_DEL, m_btnDel);
    DDX_Control(pDX, IDC_INVITE_OK, m_btnInvite);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CInviteFriendToFlockDlg::OnInitDialog()
{
    CContactChooserDlg::OnInitDialog();
    SetCaptionText(kTitle);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_cmbSource.UseDefaultImages();
    m_stcSource.MoveWindow(12, 44, 64, 15);
    m_cmbSource.MoveWindow(76, 40, 130, 20);
    // The buttons keep the size of their pictures.
    const struct {
        CFreeUIButton* pButton;
        POINT pt;
    } kButtons[] = {{&m_btnAdd, {219, 200}}, {&m_btnDel, {219, 240}}, {&m_btnInvite, {346, 430}}, {&m_btnCancel, {428, 430}}};
    // The size is read from the window rectangle, whose position is in screen coordinates; just
    // its width and height are used.
    for (const auto& place : kButtons) {
        CRect rc;
        place.pButton->GetWindowRect(&rc);
        place.pButton->MoveWindow(place.pt.x, place.pt.y, rc.Width(), rc.Height());
    }

    m_chooser.CreateTree(*this, CRect(12, 67, 206, 420), IDC_INVITE_TREE, HeadList());

    m_list.CreateIn(*this, CRect(312, 67, 504, 420), IDC_INVITE_LIST, HeadList());
    // The same rectangles as those of the tree and the list above; when one is moved, its frame
    // has to move with it. The frames get the ids 1445 and 1446.
    const CRect kFramed[2] = {CRect(12, 67, 206, 420), CRect(312, 67, 504, 420)};
    for (int i = 0; i < 2; ++i)
        m_frames[i].CreateFrameAround(kFramed[i], this, kFrameID + i);
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CInviteFriendToFlockDlg::OnDrawClient()
{
    m_stcSource.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CContactChooserDlg::OnDrawClient();
}

// -- the sources and the tree ----------------------------------------------------------------

void CInviteFriendToFlockDlg::LoadFlockContacts()
{
    // Comes before FillSources, so that the flock is already excluded when the sources are listed.
    m_chooser.SkipFlock(m_dwFlockID);
    // A failure is shown to the user, but the dialog still opens with the sources it has.
    if (!m_chooser.FillSources())
        Refuse(L"插入分组异常！");
    // Also removes the rows that CancelInvite leaves behind.
    m_list.Clear();
    RefreshTree();
    // The list has just been emptied, so there is nobody to invite yet.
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
    CRelationManager* pRelations = Model();
    // If the flock has gone, the tree is emptied so that it does not go on offering people for it.
    if (!WY_CHECK(pRelations && pRelations->GetFlock(m_dwFlockID), "pCurFlock")) {
        m_chooser.ClearTree();
        return;
    }
    m_chooser.FillTree();
}

// -- choosing --------------------------------------------------------------------------------

bool CInviteFriendToFlockDlg::RoomLeft(size_t& nRoom)
{
    const CFlock* pFlock = Model() ? Model()->GetFlock(m_dwFlockID) : nullptr;
    if (!WY_CHECK(pFlock, "pFlock"))
        return false;
    const size_t nTaken = pFlock->GetMembers().size() + m_list.People().size();
    // With a limit of 100, 95 members and 3 people listed, 2 places are left. The comparison
    // guards the unsigned subtraction, which would wrap to a huge number if the count were above
    // the limit.
    nRoom = nTaken < pFlock->m_memberLimit ? pFlock->m_memberLimit - nTaken : 0;
    return true;
}

void CInviteFriendToFlockDlg::TakeLeaf(wyCommonTreeCtrlItem* pItem, const stGroupSelectRecord& record)
{
    const CIMUser* pUser = Model()->GetUser(record.dwUserID);
    // The row takes its text from the tree item. A user the model does not know gets the head for
    // state 1.
    m_list.AddRow(record.dwUserID, static_cast<LPCWSTR>(pItem->m_strText), CContactChooser::HeadIndex(record.dwUserID, pUser ? pUser->m_state : 1),
                  true, record.dwFlockID);
}

// -- inviting --------------------------------------------------------------------------------

void CInviteFriendToFlockDlg::OnInvite()
{
    if (im_context::IsOffline()) {
        Refuse(L"您目前处于离线状态，无法发起邀请，请上线后再次尝试。");
        return;
    }
    if (m_list.GetItemCount() == 0)
        return;
    // The request names the flock alone. The chosen people stay in the list and are read from it
    // when the answer comes.
    stRequestFlockVerifyTypeGroupUserCmd cmd;
    cmd.dwFlockID = m_dwFlockID;
    SendToServer(&cmd, sizeof(cmd));
    m_bWaiting = true;
}

void CInviteFriendToFlockDlg::RecvFlockVerifyType(uint32_t dwFlockID, uint8_t byRule)
{
    // Cleared before the checks, so that the early returns below do not leave the dialog waiting.
    m_bWaiting = false;
    const CFlock* pFlock = Model() ? Model()->GetFlock(dwFlockID) : nullptr;
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const uint32_t dwOwnID = MyID();
    // The rule that nobody may join does not bind the creator and the admins; their invitations go
    // out all the same.
    if (byRule == protocol::FLOCK_JOIN_NOBODY && !pFlock->IsCreator(dwOwnID) && !pFlock->IsAdmin(dwOwnID)) {
        // One notice per flock is enough: repeated tries do not pile up windows. The invite dialog
        // stays open with its rows.
        if (!CFlockInforNotifyDlg::IsShowing(dwFlockID, kNoticeNobody)) {
            if (CFlockInforNotifyDlg* pNotice = CFlockInforNotifyDlg::CreateDlg(nullptr)) {
                pNotice->SetInfomation(L"该群不允许任何人加入！", kNoticeNobody, dwFlockID);
                pNotice->ShowWindow(SW_SHOW);
            }
        }
        return;
    }
    // The list is read again because the user can empty it between the request and the answer;
    // then nothing is sent and the dialog just closes.
    if (m_list.GetItemCount() > 0) {
        std::vector<uint32_t> users;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            users.push_back(m_list.UserOf(i));
        const std::vector<uint8_t> record = BuildFlockInvitation(m_dwFlockID, users);
        SendToServer(record.data(), record.size());
        m_list.Clear();
    }
    ShowWindow(SW_HIDE);
}

void CInviteFriendToFlockDlg::CancelInvite()
{
    GreyMoveButtons();
    // The rows stay until the next opening clears them.
    m_list.ForgetPeople();
    ShowWindow(SW_HIDE);
}

void CInviteFriendToFlockDlg::CloseForFlock(uint32_t dwFlockID)
{
    // Reads the pointer directly, since GetSingleDialogAndShowIt would bring up a dialog just to
    // close it. A dialog that is hidden or shows another flock is left alone.
    CInviteFriendToFlockDlg* pDlg = s_tSingleDialog;
    if (pDlg && pDlg->GetSafeHwnd() && pDlg->IsWindowVisible() && pDlg->m_dwFlockID == dwFlockID)
        pDlg->CancelInvite();
}

// Enter would invite without the button: only "确定" asks.
void CInviteFriendToFlockDlg::OnOK() {}

// Escape and the close button hide the dialog through the same path as CloseForFlock, so the next
// ShowFor finds it in the same state.
void CInviteFriendToFlockDlg::OnCancel()
{
    CancelInvite();
}

