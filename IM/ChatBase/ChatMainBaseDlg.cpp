/*
 * Turns the many ways of closing, sending and resizing a chat window into a few virtual calls that
 * a derived window fills in. The caption buttons, WM_CLOSE, the shortcuts and the keys posted by
 * the records viewer end in Close(1) or SendMsg, while Esc first passes OnCloseChat, which may ask
 * the user. Size changes end in ReLayOut, from which a derived window can call PlacePanes; that
 * reads m_bRightPaneShown and the skin positions. Those positions must be loaded before LoadSkin,
 * which hands them to the caption buttons. Picture failures are passed on to the left pane's
 * record view, if there is one.
 */
#include "IM/ChatBase/ChatMainBaseDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/ChatClock.h"
#include "IM/ChatBase/ChatKeys.h"
#include "IM/ChatBase/ChatLeftBaseDlg.h"
#include "IM/ChatBase/ChatRecordTab.h"
#include "IM/ChatBase/CloseChatNotifyDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Protocol/NoticeFaces.h"
#include "IMLib/TempFile/ImageSendFacade.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CChatMainBaseDlg, CFreeUIDialog)

BEGIN_MESSAGE_MAP(CChatMainBaseDlg, CFreeUIDialog)
    ON_COMMAND(CChatMainBaseDlg::IDC_MIN_BUTTON, OnMinButton)
    ON_COMMAND(CChatMainBaseDlg::IDC_CLOSE_BUTTON, OnCloseButton)
    ON_COMMAND(CChatMainBaseDlg::IDC_MAX_BUTTON, OnMaxButton)
    ON_WM_CLOSE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_MESSAGE(WM_RECORD_CLOSE_KEY, OnRecordCloseKey)
    ON_MESSAGE(WM_RECORD_SEND_KEY, OnRecordSendKey)
    ON_MESSAGE(WM_IM_WAIT_IMAGE_FAIL, OnWaitImageFail)
    ON_MESSAGE(WM_IM_SEND_IMAGE_FAIL, OnSendImageFail)
END_MESSAGE_MAP()

namespace {
const int kFillStretch = 3;
// The notice face of a message that failed.
const UINT kFrameParts[CFreeUIDialog::PartCount] = {284, 285, 286, 281, 282, 283, 278, 279, 280};
// The caption pictures have consecutive ids, one for each colour scheme: index 0 gives 1009 and
// index 8 gives 1017. A further scheme needs both the next id and a higher kCaptionCount.
const UINT kCaptionBase = 1009;
const int kCaptionCount = 9;
// Normal, hover, pressed, disabled.
const UINT kMaximizeIds[4] = {202, 203, 201, 202};
const UINT kRestoreIds[4] = {205, 206, 204, 205};

// The section name is a lookup key and has to match the skin file letter for letter, odd spelling
// included.
int Pos(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetSkinPosValue(L"ChatMainCommom", pszKey);
}

// The user's colour scheme, a value out of range set back to the first.
int ShaderIndex()
{
    CUserParameter* pParam = CUserParameter::GetSingleton();
    if (!pParam)
        return 0;
    // The correction is written back to the shared parameter, not just returned: a stored 9
    // becomes 0 for every later reader too.
    if (pParam->m_nShaderIndex < 0 || pParam->m_nShaderIndex >= kCaptionCount)
        pParam->m_nShaderIndex = 0;
    return pParam->m_nShaderIndex;
}
} // namespace

CChatMainBaseDlg::CChatMainBaseDlg(UINT nIDTemplate, CWnd* pParent)
    : CFreeUIDialog(nIDTemplate, pParent, TRUE, kCaptionButtons)
{
}

CChatMainBaseDlg::~CChatMainBaseDlg() = default;

BOOL CChatMainBaseDlg::OnInitDialog()
{
    CFreeUIDialog::OnInitDialog();
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    // The positions come first because LoadSkin passes them to the buttons, and the buttons are
    // created before LoadSkin gives them their pictures.
    LoadSkinPos();
    LoadSkinColor();
    const DWORD kChild = WS_CHILD | WS_VISIBLE;
    if (m_nTitleButton & ExitButton)
        m_btnClose.Create(L"", kChild, CRect(0, 0, 0, 0), this, IDC_CLOSE_BUTTON);
    if (m_nTitleButton & MaximizeButton)
        m_btnMax.Create(L"", kChild, CRect(0, 0, 0, 0), this, IDC_MAX_BUTTON);
    if (m_nTitleButton & MinimizeButton)
        m_btnMin.Create(L"", kChild, CRect(0, 0, 0, 0), this, IDC_MIN_BUTTON);
    m_stcCaption.Create(L"", kChild | SS_OWNERDRAW | SS_NOPREFIX, CRect(0, 0, 0, 0), this, IDC_CAPTION_LABEL);
    m_stcCaption.m_pFont = g_pDefaultFont;
    LoadSkin();
    return TRUE;
}

void CChatMainBaseDlg::LoadSkin()
{
    HMODULE hSkin = g_AppResources.hVeneer;
    SetFrameImages(hSkin, kFrameParts, kFillStretch);
    SetCaptionImage(hSkin, kCaptionBase + ShaderIndex());
    if (m_nTitleButton & ExitButton)
        SetCloseButton(hSkin, 199, 200, 198, 199, m_nCloseX, m_nCloseY, 0);
    if (m_nTitleButton & MaximizeButton) {
        SetMaxButton(hSkin, m_nMaxX, m_nMaxY);
        SetMaxButtonLook();
    }
    if (m_nTitleButton & MinimizeButton)
        SetMinButton(hSkin, 208, 209, 207, 208, m_nMinX, m_nMinY, FREEUI_KEY_COLOR);
}

void CChatMainBaseDlg::LoadSkinPos()
{
    m_nCloseX = Pos(L"CloseBtnX");
    m_nCloseY = Pos(L"CloseBtnY");
    m_nMaxX = Pos(L"MaxBtnX");
    m_nMaxY = Pos(L"MaxBtnY");
    m_nMinX = Pos(L"MinBtnX");
    m_nMinY = Pos(L"MinBtnY");
    m_nLeftDlgX = Pos(L"LeftDlgX");
    m_nLeftDlgY = Pos(L"LeftDlgY");
    m_nLeftDlgToBottomY = Pos(L"LeftDlgToBottomY");
    m_nLeftDlgToRightX = Pos(L"LeftDlgToRightX");
    m_nRightDlgY = Pos(L"RightDlgY");
    m_nTopMargin = Pos(L"TopMargin");
    // The skin files have always spelt the key with a trailing blank.
    m_nBottomMargin = Pos(L"BottomMargin ");
    m_nLeftMargin = Pos(L"LeftMargin");
    m_nRightMargin = Pos(L"RightMargin");
    m_nTopLeftShadeY = Pos(L"TopLeftShadeY");
    m_nTopLeftShadeXToRight = Pos(L"TopLeftShadeXToRight");
}

BOOL CChatMainBaseDlg::PreTranslateMessage(MSG* pMsg)
{
    // MFC offers a message to the parents of the focused control as well, so these keys also work
    // while the focus is inside a pane. TRUE stops the key from going further. Alt+C goes straight
    // to Close(1); only Esc takes the path that may show the notice.
    switch (ChatKeyOf(*pMsg)) {
    case CHAT_KEY_ALT_S:
        SendMsg();
        return TRUE;
    case CHAT_KEY_ALT_C:
        Close(1);
        return TRUE;
    case CHAT_KEY_ESCAPE:
        OnCloseChat();
        return TRUE;
    default:
        return CFreeUIDialog::PreTranslateMessage(pMsg);
    }
}

void CChatMainBaseDlg::OnCloseChat()
{
    // The notice appears only if there is typed text and the user has not switched the question
    // off.
    if (IsInputEmpty() || CCloseChatNotifyDlg::IsSuppressed()) {
        Close(1);
        return;
    }
    CCloseChatNotifyDlg notice(this);
    if (notice.DoModal() == IDOK) {
        Close(1);
        return;
    }
    // The notice runs its own message loop, during which the window may have been destroyed, so
    // the handle is tested before the focus is set.
    if (m_hWnd)
        SetFocus();
}

void CChatMainBaseDlg::OnMinButton()
{
    ShowWindow(SW_MINIMIZE);
}

void CChatMainBaseDlg::OnCloseButton()
{
    Close(1);
}

void CChatMainBaseDlg::OnClose()
{
    // The base handler is not called, so WM_CLOSE does not destroy the window by itself; that is
    // left to the derived Close.
    Close(1);
}

void CChatMainBaseDlg::OnMaxButton()
{
    ToggleMaximize();
}

void CChatMainBaseDlg::ToggleMaximize()
{
    ShowWindow(IsZoomed() ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
    // The look follows IsZoomed, so it must be set after ShowWindow has changed the state.
    SetMaxButtonLook();
}

void CChatMainBaseDlg::SetMaxButtonLook()
{
    const UINT* ids = IsZoomed() ? kRestoreIds : kMaximizeIds;
    m_btnMax.SetImageID(g_AppResources.hVeneer, ids[0], ids[1], ids[2], ids[3], FALSE);
    // Invalidate needs a real window, and the button has none when the caption was set up without
    // MaximizeButton.
    if (m_btnMax.m_hWnd)
        m_btnMax.Invalidate(FALSE);
}

void CChatMainBaseDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    ToggleMaximize();
    CFreeUIDialog::OnLButtonDblClk(nFlags, point);
}

void CChatMainBaseDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The full-screen metrics give the client area of a maximised window, so frame and caption are
    // added back. With a client height of 1017, a frame of 3 and a caption of 23, the height is
    // 1043.
    lpMMI->ptMaxSize.x = ::GetSystemMetrics(SM_CXFULLSCREEN) + ::GetSystemMetrics(SM_CXFIXEDFRAME);
    lpMMI->ptMaxSize.y =
        ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYFIXEDFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
    lpMMI->ptMinTrackSize.x = kMinWidth;
    lpMMI->ptMinTrackSize.y = kMinHeight;
}

void CChatMainBaseDlg::OnSize(UINT nType, int cx, int cy)
{
    // Minimising reports a size of 0 by 0. Returning here keeps the panes at their last layout
    // instead of squeezing them to nothing.
    if (cx == 0 && cy == 0)
        return;
    CFreeUIDialog::OnSize(nType, cx, cy);
    ReLayOut();
}

LRESULT CChatMainBaseDlg::OnRecordCloseKey(WPARAM, LPARAM)
{
    Close(1);
    return 0;
}

LRESULT CChatMainBaseDlg::OnRecordSendKey(WPARAM, LPARAM)
{
    SendMsg();
    return 0;
}

void CChatMainBaseDlg::SwitchRightDlg()
{
    // The flag is flipped before the resize because the layout that follows reads it. With a pane
    // of 200, a window 700 wide grows to 900 when the pane appears and returns to 700 when it
    // goes.
    m_bRightPaneShown = !m_bRightPaneShown;
    const int nPane = GetRightPaneWidth();
    ResizeBy(m_bRightPaneShown ? nPane : -nPane);
}

void CChatMainBaseDlg::ResizeBy(int nBy)
{
    // A maximised window keeps its size, so the panes share the existing width.
    if (IsZoomed()) {
        ReLayOut();
        return;
    }
    CRect rc;
    GetWindowRect(&rc);
    SetWindowPos(nullptr, 0, 0, rc.Width() + nBy, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos brings a layout through OnSize only if the size really changes. This call
    // covers the other case, such as a pane width of 0, where the flag has changed but the size
    // has not.
    ReLayOut();
}

void CChatMainBaseDlg::ShowRightPane()
{
    if (!m_bRightPaneShown)
        SwitchRightDlg();
    else
        ReLayOut();
}

void CChatMainBaseDlg::PlacePanes(CWnd& left, CWnd& right, int nHiddenGap)
{
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    const int nLeftHeight = H - m_nLeftDlgToBottomY - m_nLeftDlgY;
    if (!m_bRightPaneShown) {
        left.MoveWindow(m_nLeftDlgX, m_nLeftDlgY, std::max(0, W - nHiddenGap - m_nLeftDlgX), nLeftHeight);
        // The hidden pane is shrunk to 0 by 0, not hidden with ShowWindow, so the next layout with
        // the flag set brings it back by size alone.
        right.MoveWindow(W - m_nRightMargin, FromEdge(m_nRightDlgY, H), 0, 0);
        return;
    }
    const int nPane = GetRightPaneWidth();
    // A negative skin value is measured from the bottom: -300 in a height of 480 gives 180.
    const int y = FromEdge(m_nRightDlgY, H);
    // The two panes meet without a gap. With W 800, both LeftDlgX and RightMargin 5 and a pane of
    // 200, the right pane starts at 595; the left one starts at 5 and is 590 wide, ending at 595
    // too.
    right.MoveWindow(W - m_nRightMargin - nPane, y, nPane, std::max(0, H - m_nBottomMargin - y));
    // SW_SHOWNA shows the pane without activating it, so typing in the input box is not
    // interrupted.
    right.ShowWindow(SW_SHOWNA);
    left.MoveWindow(m_nLeftDlgX, m_nLeftDlgY, std::max(0, W - m_nRightMargin - nPane - m_nLeftDlgX), nLeftHeight);
}

LRESULT CChatMainBaseDlg::OnWaitImageFail(WPARAM, LPARAM lParam)
{
    CChatLeftBaseDlg* pLeft = GetLeftPane();
    // LPARAM is a pointer to the picture's name and must still be valid when the message is
    // handled. A null name or a window without a left pane is ignored, and this handler does not
    // free the name.
    if (lParam && pLeft)
        pLeft->m_richChat.OnWaitImageFail(reinterpret_cast<const wchar_t*>(lParam));
    return 0;
}

LRESULT CChatMainBaseDlg::OnSendImageFail(WPARAM, LPARAM)
{
    if (CChatLeftBaseDlg* pLeft = GetLeftPane())
        pLeft->m_richChat.AddSysMsg(L"消息发送失败" + ChatClockText(ChatServerNow()), kFaceFailed);
    return 0;
}
