/*
 * Lets the creator and the administrators of a flock remove members, appoint or dismiss
 * administrators and invite users. InitPowerSetting derives the buttons from the user's own rights
 * and the member selected in the list, and must run again when either changes. The middle button's
 * text is shared state: it decides which way a click goes and which icon is painted. A click
 * checks the flock again, since it may have changed after the buttons were set. The handlers only
 * send commands; changed members reach the list through UpdateFlockUser.
 */
#include "IM/Flock/Settings/FlockMemberManageDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Helpers/NameStringHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/Log.h"

#include <cwchar>
#include <string>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const wchar_t kAppoint[] = L"设置管理员";
const wchar_t kDismiss[] = L"取消管理员";
const wchar_t kNoMember[] = L"该用户已不是群成员，请重新打开成员管理界面。";
const int kBoxQuestion = 2;
const int kBoxNotice = 4;
const COLORREF kBorder = RGB(200, 233, 242);
// Also the base of the border in OnPaint, which must lie just outside the list.
const CRect kListRect(16, 13, 366, 325);
const int kIconSize = 16;
// Positions in m_hIcons; the resource array in OnInitDialog must follow the same order.
enum { ICON_REMOVE, ICON_APPOINT, ICON_DISMISS, ICON_INVITE };

void Notice(CWnd* pParent, const std::wstring& text)
{
    SysMsgBox(text, pParent, kBoxNotice, kCaption, CSysMsgDlg::BUTTONS_OK);
}

// Any result but OK counts as a refusal.
bool Confirmed(CWnd* pParent, const std::wstring& text)
{
    return SysMsgBox(text, pParent, kBoxQuestion, kCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) == IDOK;
}

// The format with the member's name in the flock (his id when it has
// none) and his id.
std::wstring MemberText(const wchar_t* pszFormat, uint32_t dwFlockID, uint32_t dwUserID)
{
    // The format must take a wide string and then an integer. For user 1234 without a name,
    // "%ls(%d)" gives "1234(1234)".
    std::wstring name = CNameStringHelper::GetFlockShowName(dwFlockID, dwUserID);
    if (name.empty())
        name = std::to_wstring(dwUserID);
    wchar_t szText[256] = {};
    swprintf(szText, 256, pszFormat, name.c_str(), static_cast<int>(dwUserID));
    return szText;
}

// OnSetAdmin passes FLOCKMASK_ADMIN to appoint and 0 to dismiss.
void SendMask(uint32_t dwFlockID, uint32_t dwUserID, uint32_t dwMask)
{
    stSetFlockUserMaskGroupUserCmd cmd;
    cmd.dwFlockID = dwFlockID;
    cmd.dwUserID = dwUserID;
    cmd.dwMask = dwMask;
    CFlockSetPageDlg::Send(cmd, sizeof(cmd));
}

using im_context::IsOffline;
} // namespace

BEGIN_MESSAGE_MAP(CFlockMemberManageDlg, CFlockSetPageDlg)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CFlockMemberManageDlg::CFlockMemberManageDlg() : CFlockSetPageDlg(IDD) {}

// The icons were loaded without LR_SHARED, so the page owns them and must destroy them. An entry
// is null when its icon did not load.
CFlockMemberManageDlg::~CFlockMemberManageDlg()
{
    for (HICON hIcon : m_hIcons)
        if (hIcon)
            ::DestroyIcon(hIcon);
}

void CFlockMemberManageDlg::DoDataExchange(CDataExchange* pDX)
{
    CFlockSetPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCKMEMBER_REMOVE, m_btnRemove);
    DDX_Control(pDX, IDC_FLOCKMEMBER_ADMIN, m_btnAdmin);
    DDX_Control(pDX, IDC_FLOCKMEMBER_INVITE, m_btnInvite);
}

BOOL CFlockMemberManageDlg::OnInitDialog()
{
    CFlockSetPageDlg::OnInitDialog();
    // The list is created here and not bound in DoDataExchange. It gets its flock before its
    // window is made and its members are added.
    m_list.m_dwFlockID = m_dwFlockID;
    m_list.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kListRect, this, IDC_FLOCKMEMBER_LIST);
    m_list.InitColumns();
    PlaceControls({{IDC_FLOCKMEMBER_REMOVE, 56, 334, 52, 16},
                   {IDC_FLOCKMEMBER_ADMIN, 164, 334, 64, 16},
                   {IDC_FLOCKMEMBER_INVITE, 284, 334, 52, 16}},
                  {});
    const UINT icons[] = {IDI_FLOCKMEMBER_REMOVE, IDI_FLOCKMEMBER_APPOINT, IDI_FLOCKMEMBER_DISMISS, IDI_FLOCKMEMBER_INVITE};
    for (size_t i = 0; i < 4; ++i)
        m_hIcons[i] = static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(icons[i]), IMAGE_ICON,
                                                      kIconSize, kIconSize, 0));
    // Hands each button the caption its window already has, as the text it keeps itself.
    for (CWordButton* pButton : {&m_btnRemove, &m_btnAdmin, &m_btnInvite}) {
        CString text;
        pButton->GetWindowText(text);
        pButton->SetText(text);
        pButton->m_crBack = BackColour();
        pButton->SetFont(g_pDefaultFont);
    }
    m_list.InternalAddFlockUser();
    // Must follow the loop above, which would otherwise put the middle button's first caption back
    // over the text chosen here.
    InitPowerSetting();
    return TRUE;
}

// The word buttons are not among the returned targets, so they get the new background here, as a
// side effect of the call.
std::vector<IColourTarget*> CFlockMemberManageDlg::ColouredControls()
{
    for (CWordButton* pButton : {&m_btnRemove, &m_btnAdmin, &m_btnInvite}) {
        pButton->m_crBack = BackColour();
        pButton->Invalidate();
    }
    return {&m_list};
}

// Sets the window's enabled state and the button's own flag together, so that the two agree.
void CFlockMemberManageDlg::ShowButton(CWordButton& button, bool bShow, bool bEnable)
{
    button.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    button.EnableWindow(bEnable ? TRUE : FALSE);
    button.SetEnabled(bEnable);
}

// An ordinary member gets no buttons. An administrator may remove and invite, but his middle
// button stays disabled. The creator may use all three. Without a selection, or with the creator
// selected, only inviting is enabled.
void CFlockMemberManageDlg::InitPowerSetting()
{
    const CFlock* pFlock = Flock();
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const uint32_t dwOwnID = im_context::MyID();
    const bool bCreator = pFlock->IsCreator(dwOwnID);
    if (!bCreator && !pFlock->IsAdmin(dwOwnID)) {
        for (CWordButton* pButton : {&m_btnRemove, &m_btnAdmin, &m_btnInvite})
            pButton->ShowWindow(SW_HIDE);
        m_btnAdmin.SetText(kAppoint);
        m_nPower = POWER_NONE;
        Invalidate();
        return;
    }
    const uint32_t dwSelected = m_list.GetSelectedUser();
    const bool bUsable = dwSelected != 0 && !pFlock->IsCreator(dwSelected);
    ShowButton(m_btnRemove, true, bUsable);
    ShowButton(m_btnInvite, true, true);
    ShowButton(m_btnAdmin, true, bCreator && bUsable);
    // Only the creator is offered a dismissal. If he selects himself the text says so too, but the
    // button is disabled because bUsable is false.
    const bool bManagerSelected = dwSelected != 0 && (pFlock->IsAdmin(dwSelected) || pFlock->IsCreator(dwSelected));
    m_btnAdmin.SetText(bCreator && bManagerSelected ? kDismiss : kAppoint);
    m_nPower = bCreator ? POWER_CREATOR : POWER_ADMIN;
    // The icons are painted on the page beside the buttons, so the page must be redrawn when the
    // text or the power changes.
    Invalidate();
}

// The change may concern the selected member or the user himself, so the buttons are worked out
// again after the list.
void CFlockMemberManageDlg::UpdateFlockUser(const stFlockUser* pMember)
{
    m_list.UpdateUser(pMember, true);
    InitPowerSetting();
}

// Each refusal has its own text, and the first that applies ends the call. The creator is tested
// before the user himself, so a creator who selected himself reads the text about the creator.
// Only the creator may remove an administrator.
void CFlockMemberManageDlg::OnRemoveMember()
{
    const uint32_t dwUserID = m_list.GetSelectedUser();
    if (dwUserID == 0)
        return;
    const CFlock* pFlock = Flock();
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    const uint32_t dwOwnID = im_context::MyID();
    if (!pFlock->HasUser(dwUserID)) {
        Notice(this, kNoMember);
        return;
    }
    if (pFlock->IsCreator(dwUserID)) {
        Notice(this, L"不能删除群主。");
        return;
    }
    if (dwUserID == dwOwnID) {
        Notice(this, L"不能删除您自己。");
        return;
    }
    if (pFlock->IsAdmin(dwUserID) && !pFlock->IsCreator(dwOwnID)) {
        Notice(this, L"您的权限不能删除管理员。");
        return;
    }
    if (!Confirmed(this, MemberText(L"是否真的删除成员%ls(%d)？", m_dwFlockID, dwUserID)))
        return;
    // The text is made before the send: the reply may take the name away.
    const std::wstring done = MemberText(L"%ls(%d)已被移出本群！", m_dwFlockID, dwUserID);
    stRemoveFlockUserGroupUserCmd cmd;
    cmd.dwFlockID = m_dwFlockID;
    cmd.dwUserID = dwUserID;
    Send(cmd, sizeof(cmd));
    Notice(this, done);
}

// Compares the text that InitPowerSetting set, so kAppoint and kDismiss must stay different.
bool CFlockMemberManageDlg::IsDismissal() const
{
    return m_btnAdmin.m_strText == kDismiss;
}

// In both directions the refusals form one chain, and the question comes last, so it is asked only
// when nothing speaks against the change. Nothing is sent unless it is confirmed.
void CFlockMemberManageDlg::OnSetAdmin()
{
    const uint32_t dwUserID = m_list.GetSelectedUser();
    const CFlock* pFlock = Flock();
    if (dwUserID == 0 || !pFlock)
        return;
    const uint32_t dwOwnID = im_context::MyID();
    // The button's text tells what the selection offered: a member who
    // left since still meets his refusal.
    if (IsDismissal()) {
        if (!pFlock->HasUser(dwUserID))
            Notice(this, kNoMember);
        else if (!pFlock->IsAdmin(dwUserID))
            Notice(this, L"该用户不是管理员！");
        else if (dwUserID == dwOwnID)
            Notice(this, L"不能取消自己的管理员身份！");
        else if (Confirmed(this, MemberText(L"是否真的取消%ls(%d)的管理员身份？", m_dwFlockID, dwUserID)))
            SendMask(m_dwFlockID, dwUserID, 0);
        return;
    }
    if (dwUserID == dwOwnID)
        Notice(this, L"不能提升自己为管理员！");
    else if (!pFlock->HasUser(dwUserID))
        Notice(this, kNoMember);
    else if (pFlock->IsCreator(dwUserID))
        Notice(this, L"不能提升群主为管理员！");
    else if (pFlock->IsAdmin(dwUserID))
        Notice(this, MemberText(L"%ls(%d)已是本群管理员！", m_dwFlockID, dwUserID));
    else if (Confirmed(this, MemberText(L"是否真的提升%ls(%d)为管理员？", m_dwFlockID, dwUserID)))
        SendMask(m_dwFlockID, dwUserID, FLOCKMASK_ADMIN);
}

void CFlockMemberManageDlg::OnInviteMembers()
{
    if (IsOffline()) {
        Notice(this, L" 您目前处于离线状态，无法发起邀请，请上线后再次尝试。");
        return;
    }
    const CFlock* pFlock = Flock();
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // The flock must be below its limit: with a limit of 100, 99 members still open the invitation
    // and 100 bring the notice.
    if (pFlock->GetMembers().size() < pFlock->m_memberLimit) {
        OpenFlockInvite(m_dwFlockID);
        return;
    }
    wchar_t szText[128] = {};
    swprintf(szText, 128, L"群人数已满%d人，无法继续邀请用户加入群。", static_cast<int>(pFlock->m_memberLimit));
    Notice(this, szText);
}

BOOL CFlockMemberManageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // STN_CLICKED is 0, as is the code of a button click or a menu command, so the control's id
    // decides; other ids go on to the base class.
    if (HIWORD(wParam) == STN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FLOCKMEMBER_REMOVE: OnRemoveMember(); return TRUE;
        case IDC_FLOCKMEMBER_ADMIN: OnSetAdmin(); return TRUE;
        case IDC_FLOCKMEMBER_INVITE: OnInviteMembers(); return TRUE;
        default: break;
        }
    }
    return CFlockSetPageDlg::OnCommand(wParam, lParam);
}

void CFlockMemberManageDlg::OnSize(UINT nType, int cx, int cy)
{
    CFlockSetPageDlg::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has created the list. Afterwards the list is put back
    // to its fixed place, whatever the page's size.
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(&kListRect);
}

void CFlockMemberManageDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPage(dc, {});
    CRect rcBorder = kListRect;
    // Grows to (15, 12, 367, 326), so the one-pixel frame surrounds the list without being covered
    // by it.
    rcBorder.InflateRect(1, 1);
    dc.Draw3dRect(&rcBorder, CFreeUIHelper::ColorizeColor(kBorder), CFreeUIHelper::ColorizeColor(kBorder));
    if (m_nPower == POWER_NONE)
        return;
    // Follows the text, like IsDismissal, so the icon matches what a click will do.
    const HICON hMiddle = m_btnAdmin.m_strText == kAppoint ? m_hIcons[ICON_APPOINT] : m_hIcons[ICON_DISMISS];
    const struct {
        CWordButton* pButton;
        HICON hIcon;
    } marks[] = {{&m_btnRemove, m_hIcons[ICON_REMOVE]}, {&m_btnAdmin, hMiddle}, {&m_btnInvite, m_hIcons[ICON_INVITE]}};
    for (const auto& mark : marks) {
        if (!mark.hIcon || !mark.pButton->IsWindowVisible())
            continue;
        // The button's place is taken in screen coordinates and turned into the page's. The icon
        // goes directly left of it, centred in height: a button at 56, 334 and 16 high gets its
        // icon at 40, 334.
        CRect rc;
        mark.pButton->GetWindowRect(&rc);
        ScreenToClient(&rc);
        ::DrawIconEx(dc.GetSafeHdc(), rc.left - kIconSize, rc.top + (rc.Height() - kIconSize) / 2, mark.hIcon, kIconSize,
                     kIconSize, 0, nullptr, DI_NORMAL);
    }
}
