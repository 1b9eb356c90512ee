/*
 * Adds the flock's parts to the common chat pane: its tool-bar buttons and tips, the receive-mode
 * toggle, the magic-face picker and the text line beside the bar. The flock is found through the
 * owner window's chat target whenever it is needed, and no pointer to it is kept. The toggle
 * button only mirrors the flock's m_msgSetting: a click sets the new mode through CFlockCmdHelper
 * and then redraws the button from the flock. After a change made elsewhere, UpdateShieldMsgBar
 * has to be called for the button to follow.
 */
#include "IM/Flock/Chat/FlockChatLeftDlg.h"

#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/Face/ShowGlimmerDlg.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace {
const int kIconNotice = 2055;
const uint16_t kStateOffline = 1;
const int kSeparatorWidth = 15;
const int kTextLineGap = 16;
// The flock's middle tool-bar buttons; ids the private pane shares keep
// their numbers.
const UINT kMagicFace = 33003;
const UINT kSeparator = 32795;
const UINT kSendPicture = 32853;
const UINT kCapture = 32789;
const UINT kRecords = 32790;

// The capture button has no row here; OnNotify hands its id to FillToolTip separately.
const stChatToolTip kToolTips[] = {
    {ID_CHAT_FONT, L"设置字体"},         {ID_CHAT_FACE, L"发送表情"},  {kMagicFace, L"魔法表情"},
    {kSendPicture, L"发送图片"},         {ID_FLOCK_RECV_MODE, L"接收但不提示信息"},
    {kRecords, L"查看聊天记录"},
};

CFlock* FindFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    return pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
}
} // namespace

BEGIN_MESSAGE_MAP(CFlockChatLeftDlg, CChatLeftBaseDlg)
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_COMMAND(kMagicFace, OnMagicCommand)
    ON_COMMAND(kSendPicture, OnPicture)
    ON_COMMAND(kCapture, OnCapture)
    ON_COMMAND(ID_FLOCK_RECV_MODE, OnShieldCommand)
END_MESSAGE_MAP()

CFlockChatLeftDlg::CFlockChatLeftDlg() : CChatLeftBaseDlg(IDD, nullptr) {}

CFlockChatLeftDlg::~CFlockChatLeftDlg() = default;

BOOL CFlockChatLeftDlg::OnInitDialog()
{
    // The brush has to exist before the text line is first painted, because OnCtlColor hands it
    // out.
    m_textLineBrush.CreateSolidBrush(kTextLineColour);
    CChatLeftBaseDlg::OnInitDialog();
    // The words the member list's tips give the same roles.
    m_richChat.SetIconTip(IDI_FLOCK_CREATOR_LINE, L"创建者");
    m_richChat.SetIconTip(IDI_FLOCK_ADMIN_LINE, L"管理员");
    // Has to follow the base's OnInitDialog, as it does nothing while the tool bar has no window.
    UpdateShieldMsgBar();
    ReLayOut();
    return TRUE;
}

// Gives 0 without an owner; callers then go by whether a flock is found.
uint32_t CFlockChatLeftDlg::FlockID() const
{
    return m_pOwner ? m_pOwner->GetChatTarget() : 0;
}

void CFlockChatLeftDlg::CreateMidToolBar()
{
    // The base holds images 0 and 1 (490 and 478); the flock's follow as 2
    // to 7.
    CChatLeftBaseDlg::CreateMidToolBar();
    // The order of the icons fixes the image numbers used below: send picture's 2 is icon 539 and
    // magic face's 6 is icon 499. A new icon belongs at the end.
    for (UINT nIcon : {539u, 463u, 541u, 454u, 499u, 542u})
        m_midToolBarImages.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nIcon)));
    const BYTE kAuto = BTNS_AUTOSIZE;
    // In a separator's row the first number is its width in pixels and not an image.
    TBBUTTON buttons[7] = {
        {6, kMagicFace, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {kSeparatorWidth, kSeparator, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {2, kSendPicture, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {3, kCapture, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_DROPDOWN), {}, 0, 0},
        {kSeparatorWidth, kSeparator, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
        {IMAGE_NOTIFY, ID_FLOCK_RECV_MODE, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {5, kRecords, TBSTATE_ENABLED, static_cast<BYTE>(kAuto | BTNS_SHOWTEXT), {}, 0, reinterpret_cast<INT_PTR>(L"聊天记录")},
    };
    m_midToolBar.AddButtons(7, buttons);
    m_midToolBar.SendMessage(TB_AUTOSIZE);
    // With TTS_ALWAYSTIP the tips also show while the window is not the active one.
    if (HWND hTips = reinterpret_cast<HWND>(m_midToolBar.SendMessage(TB_GETTOOLTIPS)))
        ::SetWindowLongPtrW(hTips, GWL_STYLE, ::GetWindowLongPtrW(hTips, GWL_STYLE) | TTS_ALWAYSTIP);
}

void CFlockChatLeftDlg::ReLayOut()
{
    // The base lays out first, since the text line is measured against the tool bar's position.
    CChatLeftBaseDlg::ReLayOut();
    CWnd* pLine = GetDlgItem(IDC_FLOCK_TEXT_LINE);
    if (!pLine || !m_midToolBar.m_hWnd || !m_midToolBar.IsWindowVisible())
        return;
    // The text line takes the tool-bar row's width left of the bar.
    CRect rcBar;
    m_midToolBar.GetWindowRect(&rcBar);
    ScreenToClient(&rcBar);
    // The width ends a gap of 16 before the bar: with the line at 10 and the bar at 200 it is 174.
    // With the bar at 20 it would be -6 and is held at 0.
    pLine->MoveWindow(m_nMidToolBarX, rcBar.top, std::max(0, static_cast<int>(rcBar.left) - kTextLineGap - m_nMidToolBarX),
                      rcBar.Height());
}

HBRUSH CFlockChatLeftDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_FLOCK_TEXT_LINE) {
        // The colour fills the background behind the characters, the brush the rest of the
        // control, so both must be the same. The brush stays the pane's own.
        pDC->SetBkColor(kTextLineColour);
        return static_cast<HBRUSH>(m_textLineBrush.GetSafeHandle());
    }
    return CChatLeftBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CFlockChatLeftDlg::OnSetFocus(CWnd*)
{
    // The pane passes the focus on to the input box, so that typing goes there.
    if (m_richSend.m_hWnd)
        m_richSend.SetFocus();
}

void CFlockChatLeftDlg::OnDestroy()
{
    // The picker is not deleted here. Clearing the pointer keeps OnMagicFace from using the old
    // one again.
    m_pGlimmer = nullptr;
    CChatLeftBaseDlg::OnDestroy();
}

// -- the receive-mode toggle -----------------------------------------------------------
int CFlockChatLeftDlg::ShieldImageFor(uint32_t dwKindFlags)
{
    // Only the second bit without the first gives the no-notice image: flags of 2 do, while 0, 1
    // and 3 give the notify image.
    const bool bNotify = (dwKindFlags & 1) != 0;
    const bool bNoNotice = (dwKindFlags & 2) != 0;
    return !bNotify && bNoNotice ? IMAGE_NO_NOTICE : IMAGE_NOTIFY;
}

int CFlockChatLeftDlg::GetShieldImage() const
{
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE;
    // GetButtonInfo returns a negative number when the bar has no such button, which becomes -1
    // here.
    if (m_midToolBar.GetButtonInfo(ID_FLOCK_RECV_MODE, &info) < 0)
        return -1;
    return info.iImage;
}

void CFlockChatLeftDlg::UpdateShieldMsgBar()
{
    const CFlock* pFlock = FindFlock(FlockID());
    if (!WY_CHECK(pFlock, "pFlock") || !m_midToolBar.m_hWnd)
        return;
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE;
    info.iImage = ShieldImageFor(pFlock->m_msgSetting);
    m_midToolBar.SetButtonInfo(ID_FLOCK_RECV_MODE, &info);
    m_midToolBar.Invalidate();
}

void CFlockChatLeftDlg::OnClickedShieldMsgBar()
{
    CFlock* pFlock = FindFlock(FlockID());
    if (!WY_CHECK(pFlock, "pFlock"))
        return;
    // The new mode is the opposite of what the button shows, so a setting with neither bit also
    // turns to receiving without notice.
    const int nMode = ShieldImageFor(pFlock->m_msgSetting) == IMAGE_NOTIFY ? FLOCKMSG_RECV_NOT_NOTIFY : FLOCKMSG_RECV_AND_NOTIFY;
    CFlockCmdHelper::SetReceiveMode(pFlock->m_id, nMode);
    // Reads the setting from the flock again, so the button shows what the helper stored and not
    // what was asked for.
    UpdateShieldMsgBar();
}

// -- animated emoticons ------------------------------------------------------------------
void CFlockChatLeftDlg::OnMagicFace()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (!pSelf || pSelf->m_state == kStateOffline) {
        m_richChat.AddSysMsg(L" 您目前处于离线状态，无法发送魔法表情，请上线后再次尝试。", kIconNotice);
        return;
    }
    // The picker is made at the first use and kept for later ones. After a failed creation the
    // pointer goes back to null, so the next click tries again.
    if (!m_pGlimmer) {
        m_pGlimmer = new CShowGlimmerDlg;
        if (!m_pGlimmer->CreatePicker(this)) {
            m_pGlimmer = nullptr;
            return;
        }
    }
    // The ids are set at each opening, because the kept picker still holds those of the last one.
    if (CGlimmerView* pView = m_pGlimmer->GetView()) {
        pView->SetUserID(pSelf->m_id);
        pView->SetFlockID(FlockID());
        pView->SetSendMode(true);
    }
    CRect rc;
    GetWindowRect(&rc);
    m_pGlimmer->OpenOver(rc, &m_richChat);
}

// -- chat records --------------------------------------------------------------------------
void CFlockChatLeftDlg::ToggleRecords()
{
    // Does nothing until a callback has been set.
    if (m_toggleRecords)
        m_toggleRecords();
}

// -- tool tips and the capture arrow ---------------------------------------------------------
BOOL CFlockChatLeftDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (pHeader && pHeader->code == TTN_NEEDTEXTW && FillToolTip(pHeader, kCapture, kToolTips, std::size(kToolTips)))
        return TRUE;
    if (pHeader && pHeader->code == TBN_DROPDOWN && pHeader->idFrom == IDC_CHAT_MID_TOOLBAR) {
        const NMTOOLBARW* pBar = reinterpret_cast<const NMTOOLBARW*>(lParam);
        if (pBar->iItem == static_cast<int>(kCapture)) {
            CRect rc;
            // GetItemRect wants a position and not a command id, hence the conversion. The menu
            // opens at the button's lower left corner in screen coordinates.
            m_midToolBar.GetItemRect(m_midToolBar.CommandToIndex(kCapture), &rc);
            m_midToolBar.ClientToScreen(&rc);
            ShowCatchScreenMenu(rc.left, rc.bottom);
        }
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CChatLeftBaseDlg::OnNotify(wParam, lParam, pResult);
}
