/*
 * Runs the left pane of a chat window: the record view on top, then the splitter, the tool bar,
 * the input box and the row of buttons. OnInitDialog creates the controls with mostly empty
 * rectangles and ReLayOut places them, deriving the heights from the share of the pane the input
 * box holds. Sending, closing and switching the right pane go to m_pOwner, whether they come from
 * a button or a key; without an owner they do nothing. Typing that reaches the record view is
 * passed on to the input box. One-shot timers delay picture animation, the screen capture and the
 * records toggle.
 */
#include "IM/ChatBase/ChatLeftBaseDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WindowDrag.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/ChatKeys.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IM/CatchScreen/CatchScreen.h"
#include "WySystem/StringConv.h"

IMPLEMENT_DYNAMIC(CChatLeftBaseDlg, CFreeUIDialog)

BEGIN_MESSAGE_MAP(CChatLeftBaseDlg, CFreeUIDialog)
    ON_COMMAND(ID_CHAT_FONT, OnFontBar)
    ON_COMMAND(ID_CHAT_FACE, OnFace)
    ON_COMMAND(IDC_CHAT_SWITCH_RIGHT, OnSwitchRightDlg)
    ON_COMMAND(IDC_CHAT_SEND, OnSend)
    ON_COMMAND(IDC_CHAT_CLOSE, OnCloseChat)
    ON_COMMAND(IDC_CHAT_SEND_KEY, OnSendKeyMenu)
    ON_COMMAND_RANGE(ID_SEND_CTRL_ENTER, ID_SEND_ENTER, OnSendKey)
    ON_COMMAND(ID_CHAT_CATCH_SCREEN, OnCatchScreen)
    ON_COMMAND(ID_CHAT_CATCH_HIDE, OnCatchHide)
    ON_COMMAND(IDC_CHAT_SCROLL_END, OnScrollEnd)
    ON_EN_CHANGE(IDC_CHAT_INPUT, OnInputChange)
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_COMMAND(CChatLeftBaseDlg::ID_RECORDS_BUTTON, OnRecordsCommand)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_FREEUI_RE_CHAR, OnRecordChar)
    ON_MESSAGE(WM_FREEUI_RE_IMECOMPOSITION, OnRecordImeChar)
    ON_MESSAGE(WM_FREEUI_RE_SHOWSCROLLBAR, OnShowScrollBar)
END_MESSAGE_MAP()

namespace {
const int kFillPlain = 0;
const UINT kFrameParts[CFreeUIDialog::PartCount] = {293, 294, 295, 290, 291, 292, 287, 288, 289};
// Normal, hover, pressed; the disabled look is the normal one.
const UINT kSwitchHiddenIds[3] = {297, 298, 296};
const UINT kSwitchShownIds[3] = {300, 301, 299};
const UINT kSendIds[3] = {479, 480, 481};
const UINT kCloseIds[3] = {482, 483, 484};
const UINT kSendKeyIds[3] = {255, 256, 254};
const UINT kScrollEndIds[3] = {246, 247, 245};
const UINT kSafetyIcon = 2055;
// Gaps in pixels for the button row, which PlaceButtons lays out from the right edge leftwards.
const int kSendKeyToEdge = 9;
const int kSendToSendKey = 2;
const int kCloseToSend = 13;
const int kSwitchX = 4;
// Width left free at the right of the record view, so the scroll-to-end button stays clear of the
// scroll bar.
const int kScrollBarRoom = 18;
const int kToolBarIndent = 7;
const int kToolBarIndentAfter = 5;
const COLORREF kToolBarColour0 = RGB(146, 196, 228);
const COLORREF kToolBarColour1 = RGB(188, 231, 236);
// The bar's strip is light: its labels ("聊天记录") are drawn dark.
const COLORREF kToolBarText = RGB(0, 0, 0);

int Pos(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetSkinPosValue(L"ChatLeftCommon", pszKey);
}

void SetLook(CFreeUIButton& button, const UINT (&ids)[3])
{
    button.SetImageID(g_AppResources.hVeneer, ids[0], ids[1], ids[2], ids[0], TRUE);
}

// A negative skin value counts from the bottom edge: -30 in a pane 400 high gives 370. Zero and
// positive values count from the top.
int FromBottom(int nValue, int cy)
{
    return nValue < 0 ? cy + nValue : nValue;
}
} // namespace

CChatLeftBaseDlg::CChatLeftBaseDlg(UINT nIDTemplate, CWnd* pParent)
    : CFreeUIDialog(nIDTemplate, pParent, TRUE, kCaptionButtons)
{
    m_bWindowRgn = false;
    m_bResizable = false;
    // The host list holds a bare pointer to this pane, so the destructor must take it out again.
    AddFacePickerHost(this);
}

CChatLeftBaseDlg::~CChatLeftBaseDlg()
{
    RemoveFacePickerHost(this);
}

// -- start-up ---------------------------------------------------------------
BOOL CChatLeftBaseDlg::OnInitDialog()
{
    CFreeUIDialog::OnInitDialog();
    // The positions come first because CreateMidToolBar already needs the bar height.
    LoadSkinPos();
    CRect rc;
    GetClientRect(&rc);
    // The input share is measured from the bottom: a height of 400 with a share of 0.25 puts the
    // splitter at 300.
    const int nSplit = rc.Height() - static_cast<int>(rc.Height() * m_fInputShare);
    m_splitter.Create(CRect(0, nSplit, rc.Width(), nSplit + 1), this, IDC_CHAT_SPLITTER);
    m_splitter.m_nMin = kSplitterTopRoom;
    m_splitter.m_nMax = rc.Height() - kSplitterBottomRoom;
    CreateEdits();
    CreateMidToolBar();
    // Applying the font can raise a change notice from the input box. With the flag down,
    // OnInputChange does not take it for the user's typing.
    m_bNotifyTyping = false;
    // This temporary bar never gets a window; it only serves to put the stored font setting on the
    // input box.
    CFontBarDlg(&m_richSend).ApplyFontSetting();
    m_bNotifyTyping = true;
    ShowSafetyNotice();
    m_richSend.LimitText(kInputLimit);
    m_richSend.SetBackgroundColor(FALSE, kEditBack);
    m_richChat.SetBackgroundColor(FALSE, kEditBack);
    CreateButtons();
    // Runs after the controls exist, since the tool bar takes its pictures only once it has a
    // window.
    LoadSkin();
    // The table is borrowed from the main character, not copied, so that object must outlive the
    // pane's use of it.
    if (CMainCharacter* pSelf = CMainCharacter::GetSingleton())
        m_pFaceHotKeys = pSelf->m_quickFace;
    // The edits were made with empty rectangles and get their real places here.
    ReLayOut();
    return TRUE;
}

void CChatLeftBaseDlg::CreateEdits()
{
    const DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    m_richSend.Create(L"FreeRichEdit", L"", kStyle, CRect(0, 0, 0, 0), this, IDC_CHAT_INPUT);
    m_richChat.Create(L"FreeRichEdit", L"", kStyle, CRect(0, 0, 0, 0), this, IDC_CHAT_RECORD_VIEW);
    m_richSend.Init(m_hWnd);
    m_richChat.Init(m_hWnd);
}

void CChatLeftBaseDlg::ShowSafetyNotice()
{
    m_richChat.SetReadOnly(TRUE);
    m_richChat.SetUndoLimit(1);
    // The limit is set before the notice goes in, which is the first text of a new record view.
    m_richChat.LimitText(kRecordLimit);
    CString notice;
    notice.LoadString(IDS_CHAT_SAFETY_NOTICE);
    m_richChat.AddSysMsg(static_cast<const wchar_t*>(notice), kSafetyIcon);
    m_richChat.InsertNewLine();
}

void CChatLeftBaseDlg::CreateMidToolBar()
{
    CRect rc;
    GetClientRect(&rc);
    CRect rcSplit;
    m_splitter.GetWindowRect(&rcSplit);
    // The splitter reports screen coordinates; the bar is placed in client ones, directly below
    // it.
    ScreenToClient(&rcSplit);
    const DWORD kStyle = 0x50001944;  // visible child, flat, list, tool tips, no divider, no resize
    m_midToolBar.Create(kStyle, CRect(0, rcSplit.bottom, rc.Width(), rcSplit.bottom + m_nMidToolBarH), this, IDC_CHAT_MID_TOOLBAR);
    m_midToolBar.m_clrBase[0] = kToolBarColour0;
    m_midToolBar.m_clrBase[1] = kToolBarColour1;
    // The label colour goes into both the base and the current table, unlike the two background
    // entries, which are set in the base table alone.
    m_midToolBar.m_clrBase[5] = m_midToolBar.m_clr[5] = kToolBarText;
    m_midToolBar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
    m_midToolBar.SetIndent(kToolBarIndent);
    m_midToolBarImages.Create(18, 18, ILC_COLOR32 | ILC_MASK, 8, 2);
    // The order matters: the first icon becomes image 0 and the second image 1, the indexes the
    // two buttons below use.
    for (UINT nIcon : {490u, 478u})
        m_midToolBarImages.Add(::LoadIconW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nIcon)));
    m_midToolBar.SetImageList(&m_midToolBarImages);
    const BYTE kAuto = BTNS_AUTOSIZE;
    TBBUTTON buttons[2] = {
        {0, ID_CHAT_FONT, TBSTATE_ENABLED, kAuto, {}, 0, 0},
        {1, ID_CHAT_FACE, TBSTATE_ENABLED, kAuto, {}, 0, 0},
    };
    m_midToolBar.AddButtons(2, buttons);
    m_midToolBar.SendMessage(TB_AUTOSIZE);
    // The wider indent applies while the bar sizes itself; the narrower one stays afterwards.
    m_midToolBar.SetIndent(kToolBarIndentAfter);
}

void CChatLeftBaseDlg::CreateButtons()
{
    m_tooltip.Create(this);
    const DWORD kStyle = WS_CHILD | WS_VISIBLE;
    m_btnSwitchRight.Create(L"", kStyle, CRect(0, 0, 0, 0), this, IDC_CHAT_SWITCH_RIGHT);
    m_btnSend.Create(L"发送(S)", kStyle, CRect(0, 0, 0, 0), this, IDC_CHAT_SEND);
    m_btnClose.Create(L"关闭(C)", kStyle, CRect(0, 0, 0, 0), this, IDC_CHAT_CLOSE);
    // Created without WS_VISIBLE: OnShowScrollBar shows it when the record view gets a scroll bar.
    m_btnScrollEnd.Create(L"", WS_CHILD, CRect(0, 0, 0, 0), this, IDC_CHAT_SCROLL_END);
    m_btnSendKey.Create(L"", kStyle, CRect(0, 0, 0, 0), this, IDC_CHAT_SEND_KEY);
    for (CFreeUIButton* pButton : {&m_btnSend, &m_btnClose})
        pButton->m_crText = RGB(0, 0, 0);
}

// -- skin ---------------------------------------------------------------------
void CChatLeftBaseDlg::LoadSkinPos()
{
    // The X values are left margins and the RightX values are right margins, which ReLayOut takes
    // off the pane's width. SendBtnY may be negative and then counts from the bottom.
    m_nMidToolBarH = Pos(L"MidToolBarH");
    m_nMidToolBarX = Pos(L"MidToolBarX");
    m_nMidToolBarRightX = Pos(L"MidToolBarRightX");
    m_nFontBarH = Pos(L"FontBarH");
    m_nFontBarX = Pos(L"FontBarX");
    m_nFontBarRightX = Pos(L"FontBarRightX");
    m_nRichEditSendX = Pos(L"RichEditSendX");
    m_nRichEditSendRightX = Pos(L"RichEditSendRightX");
    m_nRichEditSendBottomY = Pos(L"RichEditSendBottomY");
    m_nRichEditChatX = Pos(L"RichEditChatX");
    m_nRichEditChatY = Pos(L"RichEditChatY");
    m_nRichEditChatRightX = Pos(L"RichEditChatRightX");
    m_nRichEditChatRightY = Pos(L"RichEditChatRightY");
    m_nSendBtnY = Pos(L"SendBtnY");
}

void CChatLeftBaseDlg::LoadSkin()
{
    HMODULE hSkin = g_AppResources.hVeneer;
    SetFrameImages(hSkin, kFrameParts, kFillPlain);
    // The window checks let this run at any stage: the font bar, for one, is made only when it is
    // first opened.
    if (m_midToolBar.m_hWnd) {
        m_midToolBar.LoadSkinSet(m_midToolBar.m_vecHotBitmaps, hSkin, 225, 226, 227);
        m_midToolBar.LoadSkinSet(m_midToolBar.m_vecBkBitmaps, hSkin, 136, 137, 138);
        m_midToolBar.LoadSkinSet(m_midToolBar.m_vecPressedBitmaps, hSkin, 222, 223, 224);
        m_midToolBar.LoadSkinSet(m_midToolBar.m_vecSplitHotBitmaps, hSkin, 228, 229, 230);
        m_midToolBar.LoadArrowIcons(g_AppResources.hPixbank);
    }
    if (m_pFontBar && m_pFontBar->m_hWnd)
        m_pFontBar->LoadSkin(hSkin);
    SetSwitchLook();
    SetLook(m_btnSend, kSendIds);
    SetLook(m_btnClose, kCloseIds);
    // The captions are centred in the pictures' size, not the empty
    // rectangle the buttons were made with.
    m_btnSend.RecalcContentPos();
    m_btnClose.RecalcContentPos();
    SetLook(m_btnSendKey, kSendKeyIds);
    SetLook(m_btnScrollEnd, kScrollEndIds);
    if (m_pFontBar && m_pFontBar->m_hWnd) {
        m_pFontBar->UpdateButtons();
        m_pFontBar->Invalidate();
    }
}

// Picks the picture set by whether the right pane is shown; a pane without an owner counts as
// hidden. Call it after the owner's state has changed, as it reads that state.
void CChatLeftBaseDlg::SetSwitchLook()
{
    const bool bShown = m_pOwner && m_pOwner->m_bRightPaneShown;
    SetLook(m_btnSwitchRight, bShown ? kSwitchShownIds : kSwitchHiddenIds);
    if (m_btnSwitchRight.m_hWnd)
        m_btnSwitchRight.Invalidate(FALSE);
}

void CChatLeftBaseDlg::ColourChildren(const CColourChange& change)
{
    CFreeUIDialog::ColourChildren(change);
    change.ToEach(m_richChat, m_richSend);
    // The face window lives outside the child controls handled above and may not be open.
    if (m_pShowFace && m_pShowFace->m_hWnd)
        change.To(*m_pShowFace);
}

// -- layout -------------------------------------------------------------------
void CChatLeftBaseDlg::ReLayOut()
{
    // Layout can be asked for before the controls exist, for instance by a notice sent during
    // creation.
    if (!m_richSend.m_hWnd || !m_midToolBar.m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    int nSplit = H - static_cast<int>(H * m_fInputShare);
    // The upper limit is applied first, so in a pane too low for both limits the top room wins.
    // The stored share is not changed by this: when the window grows again, the splitter returns
    // to the user's proportion.
    nSplit = std::max(kSplitterTopRoom, std::min(nSplit, H - kSplitterBottomRoom));
    m_splitter.MoveWindow(m_nFontBarX, nSplit, W - m_nFontBarRightX - m_nFontBarX, 1);
    // The drag limits depend on the height and must follow each resize.
    m_splitter.m_nMin = kSplitterTopRoom;
    m_splitter.m_nMax = H - kSplitterBottomRoom;
    const int nBarTop = nSplit + 1;
    m_midToolBar.MoveWindow(m_nMidToolBarX, nBarTop, W - m_nMidToolBarRightX - m_nMidToolBarX, m_nMidToolBarH);
    const int nSendTop = nBarTop + m_nMidToolBarH;
    // The input box fills what is left above the bottom margin; in a very low pane the height
    // stops at zero instead of turning negative.
    m_richSend.MoveWindow(m_nRichEditSendX, nSendTop, W - m_nRichEditSendRightX - m_nRichEditSendX,
                          std::max(0, H - m_nRichEditSendBottomY - nSendTop));
    // The record view ends at the splitter, or above the font bar while that is shown: a splitter
    // at 300 and a bar 28 high end it at 272.
    int nChatBottom = nSplit;
    if (m_pFontBar && m_pFontBar->m_hWnd) {
        // Placed before it shows, so it never draws over the record view.
        if (m_bFontBarShown) {
            nChatBottom = nSplit - m_nFontBarH;
            m_pFontBar->MoveWindow(m_nFontBarX, nChatBottom, W - m_nFontBarRightX - m_nFontBarX, m_nFontBarH);
        }
        // Shown without activation, so the keyboard focus stays where it was.
        m_pFontBar->ShowWindow(m_bFontBarShown ? SW_SHOWNA : SW_HIDE);
    }
    const int nChatRight = W - m_nRichEditChatRightX;
    // The strip height is also taken off at the bottom, which leaves a free band between the view
    // and whatever lies below it.
    m_richChat.MoveWindow(m_nRichEditChatX, m_nRichEditChatY, nChatRight - m_nRichEditChatX,
                          std::max(0, nChatBottom - GetStripHeight() - m_nRichEditChatY));
    const SIZE end = CFreeUIHelper::GetBitmapSize(&m_btnScrollEnd.m_bmpStatePlain[0]);
    // The button floats over the record view: with the view's right edge at 480 and a picture 20
    // wide, it stands at 442. The call after this one raises it above the view, which would
    // otherwise cover it.
    m_btnScrollEnd.SetWindowPos(nullptr, nChatRight - kScrollBarRoom - end.cx, nChatBottom - end.cy - 4, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_btnScrollEnd.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CChatLeftBaseDlg::PlaceButtons(int cx, int cy)
{
    const int y = FromBottom(m_nSendBtnY, cy);
    const UINT kMove = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    CRect rcKey, rcSend, rcClose;
    // These are screen rectangles, but only their widths are used, so no conversion is needed.
    m_btnSendKey.GetWindowRect(&rcKey);
    m_btnSend.GetWindowRect(&rcSend);
    m_btnClose.GetWindowRect(&rcClose);
    // Each button is placed from its right neighbour. In a pane 500 wide with a key button of 20
    // and two others of 70, the left edges are 471, 399 and 316.
    const int xKey = cx - kSendKeyToEdge - rcKey.Width();
    const int xSend = xKey - kSendToSendKey - rcSend.Width();
    const int xClose = xSend - kCloseToSend - rcClose.Width();
    m_btnSendKey.SetWindowPos(nullptr, xKey, y, 0, 0, kMove);
    m_btnSend.SetWindowPos(nullptr, xSend, y, 0, 0, kMove);
    m_btnClose.SetWindowPos(nullptr, xClose, y, 0, 0, kMove);
    m_btnSwitchRight.SetWindowPos(nullptr, kSwitchX, y, 0, 0, kMove);
}

void CChatLeftBaseDlg::OnSize(UINT nType, int cx, int cy)
{
    // An empty size, as when the window is minimised, would squeeze the controls to nothing, so
    // the last layout is kept.
    if (cx == 0 && cy == 0)
        return;
    CFreeUIDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is still being created, before the buttons exist.
    if (!m_btnSend.m_hWnd)
        return;
    PlaceButtons(cx, cy);
    ReLayOut();
}

BOOL CChatLeftBaseDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == IDC_CHAT_SPLITTER && pHeader->code == SPN_SIZED) {
        // The input box keeps the share the user dragged it to.
        CRect rc, rcSplit;
        GetClientRect(&rc);
        m_splitter.GetWindowRect(&rcSplit);
        ScreenToClient(&rcSplit);
        // The reverse of the sum in ReLayOut: a splitter top of 300 in a height of 400 stores
        // 0.25. The check avoids a division by zero.
        if (rc.Height() > 0)
            m_fInputShare = 1.0 - static_cast<double>(rcSplit.top) / rc.Height();
        ReLayOut();
        return TRUE;
    }
    return CFreeUIDialog::OnNotify(wParam, lParam, pResult);
}

// -- keys ---------------------------------------------------------------------
BOOL CChatLeftBaseDlg::PreTranslateMessage(MSG* pMsg)
{
    // Face hot keys go first, so a face the user put on Alt+S or Alt+C wins over sending or
    // closing.
    if (IsAltKeyDown(*pMsg) && InsertFaceHotKey(*pMsg))
        return TRUE;
    switch (ChatKeyOf(*pMsg)) {
    case CHAT_KEY_ALT_S:
        if (m_pOwner)
            m_pOwner->SendMsg();
        // The key is taken even without an owner and does not reach the focused control.
        return TRUE;
    case CHAT_KEY_ALT_C:
        if (m_pOwner)
            m_pOwner->Close(1);
        return TRUE;
    case CHAT_KEY_ESCAPE:
        // Escape asks through the owner's OnCloseChat, while Alt+C calls Close directly.
        OnCancel();
        return TRUE;
    default:
        break;
    }
    if (IsSendKey(*pMsg)) {
        if (m_pOwner)
            m_pOwner->SendMsg();
        return TRUE;
    }
    return CFreeUIDialog::PreTranslateMessage(pMsg);
}

// Only Enter pressed in the input box can send; Enter elsewhere keeps its usual effect.
bool CChatLeftBaseDlg::IsSendKey(const MSG& msg) const
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN || msg.hwnd != m_richSend.m_hWnd)
        return false;
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    const bool bEnterSends = pSelf && pSelf->m_sysSet.hotKeySet.dwSendKey != 0;
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    // True when exactly one of the two holds. If Enter sends, Ctrl+Enter is left to the input box;
    // if not, or without a main character, Ctrl+Enter sends and plain Enter is left to the box.
    return bEnterSends != bCtrl;
}

bool CChatLeftBaseDlg::InsertFaceHotKey(const MSG& msg)
{
    if (!m_pFaceHotKeys)
        return false;
    // The first matching entry of a known kind decides. A match of another kind is passed over and
    // the search goes on.
    for (int i = 0; i < QUICKFACE_COUNT; ++i) {
        const stFaceHotKey& entry = m_pFaceHotKeys[i];
        if (entry.key != msg.wParam)
            continue;
        if (entry.kind == 1) {
            const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
            // Without a main character the name is empty, and the next statement then never
            // touches pSelf.
            const char* pszName = pSelf ? pSelf->GetUserFaceName(entry.value) : "";
            // A face no longer in the table gives no path: the key is
            // still taken, nothing is inserted.
            const std::wstring path = *pszName ? GetUserDefFacePath(appAnsiToWide(pszName), pSelf->m_id) : std::wstring();
            if (!path.empty())
                InsertImage(path.c_str());
            return true;
        }
        // These three kinds share one way in: the value is passed on as the number of a system
        // face.
        if (entry.kind == 0 || entry.kind == 2 || entry.kind == 3) {
            m_richSend.InsertSysFace(static_cast<int>(entry.value));
            return true;
        }
    }
    return false;
}

// The pane does not end itself; the owner decides what closing means for the whole window.
void CChatLeftBaseDlg::OnCancel()
{
    if (m_pOwner)
        m_pOwner->OnCloseChat();
}

LRESULT CChatLeftBaseDlg::OnRecordChar(WPARAM wParam, LPARAM lParam)
{
    // The focus moves first, so the keys that follow go straight to the input box and only the
    // first one needs passing on.
    m_richSend.SetFocus();
    // Ctrl+V arrives as character 22, V being the 22nd letter. It is turned into a paste, since
    // the control character itself is not text.
    const UINT kCtrlV = 22;
    if (wParam == kCtrlV)
        m_richSend.SendMessage(WM_PASTE);
    else
        m_richSend.SendMessage(WM_CHAR, wParam, lParam);
    return 0;
}

LRESULT CChatLeftBaseDlg::OnRecordImeChar(WPARAM wParam, LPARAM lParam)
{
    m_richSend.SetFocus();
    m_richSend.SendMessage(WM_IME_CHAR, wParam, lParam);
    return 0;
}

LRESULT CChatLeftBaseDlg::OnShowScrollBar(WPARAM wParam, LPARAM lParam)
{
    // Only the record view's scroll bar controls the button, but a report from either edit leads
    // to a new layout.
    if (wParam == IDC_CHAT_RECORD_VIEW)
        m_btnScrollEnd.ShowWindow(lParam ? SW_SHOWNA : SW_HIDE);
    ReLayOut();
    return 0;
}

// -- commands -----------------------------------------------------------------
void CChatLeftBaseDlg::OnFontBar()
{
    if (!m_pFontBar) {
        m_pFontBar = std::make_unique<CFontBarDlg>(&m_richSend);
        m_pFontBar->Create(IDD_FONT_BAR, this);
    }
    // A bar made just now has missed the pane's own LoadSkin, so it is dressed here before
    // ReLayOut shows it.
    m_pFontBar->LoadSkin(g_AppResources.hVeneer);
    m_bFontBarShown = !m_bFontBarShown;
    ReLayOut();
    // What lay under the bar's new place (the view's last lines, a strip
    // of the pane) moved up: the pane paints again whole, or their old
    // pixels stay where the view now ends.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CChatLeftBaseDlg::OnSwitchRightDlg()
{
    if (m_pOwner)
        m_pOwner->SwitchRightDlg();
    // Must follow the switch, as the look is read from the owner's new state.
    SetSwitchLook();
}

void CChatLeftBaseDlg::OnSend()
{
    if (m_pOwner)
        m_pOwner->SendMsg();
}

void CChatLeftBaseDlg::OnCloseChat()
{
    if (m_pOwner)
        m_pOwner->Close(1);
}

void CChatLeftBaseDlg::OnScrollEnd()
{
    // Posted, so the scroll runs after the messages already waiting for the view.
    m_richChat.PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

void CChatLeftBaseDlg::OnInputChange()
{
    // The posted message goes out for every change, even while the flag is down; the typing hook
    // runs only when the flag is up.
    PostMessage(WM_CHAT_INPUT_CHANGED);
    if (m_bNotifyTyping)
        OnRichSendInput();
}

void CChatLeftBaseDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The body drags the whole window as its caption does. The skinned
    // frame's own drag is left out: it would move the pane inside its
    // window.
    CDialog::OnLButtonDown(nFlags, point);
    if (m_pOwner)
        DragWindowWithPointer(m_pOwner->m_hWnd);
}

// -- painting and timers ------------------------------------------------------
void CChatLeftBaseDlg::SetAnimation(bool bOn)
{
    m_richSend.m_bAnimationRefresh = bOn;
    m_richChat.m_bAnimationRefresh = bOn;
}

void CChatLeftBaseDlg::OnPaint()
{
    // Animated pictures wait until the pane has been quiet for a moment, so
    // a drag or a resize does not repaint every frame of them.
    KillTimer(TIMER_PAINT);
    SetAnimation(false);
    // Every paint starts the wait anew, so TIMER_PAINT fires only once no paint has come for the
    // whole pause.
    SetTimer(TIMER_PAINT, kPaintPauseMs, nullptr);
    CFreeUIDialog::OnPaint();
}

void CChatLeftBaseDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_PAINT) {
        SetAnimation(true);
        KillTimer(TIMER_PAINT);
        return;
    }
    if (nIDEvent == TIMER_CATCH) {
        // Stopped before the launch, so the timer cannot fire a second time should the capture
        // pump messages.
        KillTimer(TIMER_CATCH);
        CCatchScreen::Launch(this);
        return;
    }
    if (nIDEvent == TIMER_RECORDS) {
        KillTimer(TIMER_RECORDS);
        // The flag is flipped first and the button drawn from it, so the pressed look changes
        // along with each toggle.
        m_bRecordsPressed = !m_bRecordsPressed;
        m_midToolBar.PressButton(ID_RECORDS_BUTTON, m_bRecordsPressed);
        m_midToolBar.Invalidate();
        ToggleRecords();
        return;
    }
    CFreeUIDialog::OnTimer(nIDEvent);
}

void CChatLeftBaseDlg::OnRecordsCommand()
{
    // Restarting the timer merges quick clicks: several within the delay lead to a single toggle.
    KillTimer(TIMER_RECORDS);
    SetTimer(TIMER_RECORDS, kRecordsDelayMs, nullptr);
}

void CChatLeftBaseDlg::OnDestroy()
{
    // The timers stop before the windows go, so no delayed action starts on a pane being torn
    // down.
    KillTimer(TIMER_PAINT);
    KillTimer(TIMER_CATCH);
    KillTimer(TIMER_RECORDS);
    // The handle checks skip windows that were never opened or are already gone.
    if (m_pShowFace && m_pShowFace->m_hWnd)
        m_pShowFace->DestroyWindow();
    if (m_pFontBar && m_pFontBar->m_hWnd)
        m_pFontBar->DestroyWindow();
    CFreeUIDialog::OnDestroy();
}
