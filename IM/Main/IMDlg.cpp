/*
 * Builds and runs the content of the main window: own head, nickname, signature and state, a tool
 * row, one exchangeable centre panel and a channel bar. OnInitDialog reads the skin numbers before
 * it creates and dresses the controls; OnSize resolves them against the client size and rebuilds
 * the cached frame that OnEraseBkgnd draws. Own data goes from CMainCharacter to the controls
 * through the Update methods and comes back through the Commit methods, which change the record
 * and send a command. Nickname and signature are each a label and an edit at the same place, shown
 * in turn. Timers run the tips and the balloon.
 */
#include "IM/Main/IMDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/WindowDrag.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/HeadImage/HeadPictures.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Main/RecordField.h"
#include "IM/Main/UserInforTipsDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/GameWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Notice/CloseNotifyDlg.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

BEGIN_MESSAGE_MAP(CIMDlgFaceButton, CFreeUIButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CIMDlgFaceButton::OnRButtonDown(UINT, CPoint point)
{
    // Taking the focus makes an open nickname or signature edit lose it, so its kill-focus handler
    // runs before the menu opens.
    SetFocus();
    // The point arrives relative to the button, while the owner gets it in screen coordinates.
    ClientToScreen(&point);
    // With a parent of another type the cast gives null and the click does nothing.
    if (CIMDlg* pOwner = dynamic_cast<CIMDlg*>(GetParent()))
        pOwner->PopFaceMenu(point);
}

// Tells the parent about the hover on every move; OnFaceHover there ignores the repeats.
void CIMDlgFaceButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Windows drops a leave request once WM_MOUSELEAVE has been sent, so it is asked for again
    // here; without it OnMouseLeave would not come.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    ::SendMessageW(::GetParent(m_hWnd), WM_FACE_HOVER, 1, 0);
    CFreeUIButton::OnMouseMove(nFlags, point);
}

void CIMDlgFaceButton::OnMouseLeave()
{
    ::SendMessageW(::GetParent(m_hWnd), WM_FACE_HOVER, 0, 0);
    CFreeUIButton::OnMouseLeave();
}

// The clicks on the two labels arrive because CreateStatic gives them SS_NOTIFY. IDC_IM_MIN is
// wired to hiding the main window, not to minimising it.
BEGIN_MESSAGE_MAP(CIMDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(CIMDlgFaceButton::WM_FACE_HOVER, OnFaceHover)
    ON_BN_CLICKED(IDC_IM_MIN, OnHideMainWindow)
    ON_BN_CLICKED(IDC_IM_CLOSE, OnCloseButton)
    ON_BN_CLICKED(IDC_IM_MAX, OnMaxButton)
    ON_STN_CLICKED(IDC_IM_NICKNAME, OnNickNameClicked)
    ON_STN_CLICKED(IDC_IM_SIGNATURE, OnSignatureClicked)
    ON_EN_KILLFOCUS(IDC_IM_NICKNAME_EDIT, OnNickNameKillFocus)
    ON_EN_KILLFOCUS(IDC_IM_SIGNATURE_EDIT, OnSignatureKillFocus)
    ON_EN_CHANGE(IDC_IM_NICKNAME_EDIT, OnNickNameChange)
    ON_MESSAGE(WM_HOTKEY, OnHotKeyMessage)
END_MESSAGE_MAP()

namespace {
// The colour the key pixels of a recoloured copy took, read where the plain
// picture has the key. A copy may carry a brightness step the scheme has
// since dropped (a tint chosen after a brightness, then a resize), so the
// key the scheme would give now need not be the one in the copy.
COLORREF CopiedKeyColour(CBitmap& plain, CBitmap& copy)
{
    // The copy is read at the coordinates of the plain picture, so both must have the same size,
    // as CreateColorizeBitmaps makes them.
    const SIZE size = CFreeUIHelper::GetBitmapSize(&plain);
    CDC dcPlain, dcCopy;
    // GetPixel reads through a device context and a context holds one bitmap at a time, hence two
    // of them.
    dcPlain.CreateCompatibleDC(nullptr);
    dcCopy.CreateCompatibleDC(nullptr);
    CBitmap* pOldPlain = dcPlain.SelectObject(&plain);
    CBitmap* pOldCopy = dcCopy.SelectObject(&copy);
    // The answer for a plain picture without any key pixel.
    COLORREF crKey = CFreeUIHelper::GetBitmapKeyColor(static_cast<HBITMAP>(copy.GetSafeHandle()));
    bool bFound = false;
    // Stops at the first key pixel. A picture with the key at (0, 0) costs one read, a 20 by 20
    // picture without it costs all 400.
    for (int y = 0; y < size.cy && !bFound; ++y)
        for (int x = 0; x < size.cx && !bFound; ++x)
            if (dcPlain.GetPixel(x, y) == FREEUI_KEY_COLOR) {
                crKey = dcCopy.GetPixel(x, y);
                bFound = true;
            }
    // A bitmap still selected here could not be selected into another context or deleted, so the
    // old ones go back before the contexts end.
    dcPlain.SelectObject(pOldPlain);
    dcCopy.SelectObject(pOldCopy);
    return crKey;
}

// The transparent colour of the minimise and maximise pictures, where the tool buttons use
// FREEUI_KEY_COLOR.
const COLORREF kCaptionKey = RGB(250, 0, 0);
const COLORREF kChannelText = RGB(67, 136, 212);
const wchar_t kNoChannelText[] = L"喜欢我，就Vorna我吧！";
const wchar_t kEmptyNickBalloon[] = L"用户昵称不能为空，请重新输入。";
const wchar_t kNickHint[] = L"您的用户昵称与用户账号相同，可以点击这里修改。";
// Corners are squares of 10 pixels while the edges between them are 3 pixels deep, which makes
// diagonal sizing easier to catch.
const int kCornerSize = 10;
const int kEdgeSize = 3;
const int kPaletteSize = 20;

// Gives the raw number of the skin. Many of these must still go through ResolveSkinCoord with the
// current client size before they are positions.
int Skin(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetSkinPosValue(L"mainskinpos", pszKey);
}

// Makes the button one pixel large at the origin. OnSize moves the buttons with SWP_NOSIZE, so the
// layout does not give them their size.
void CreateButton(CFreeUIButton& button, CWnd* pParent, UINT nID)
{
    // For a child window the menu argument carries the control id; the inner cast widens it to
    // pointer size first.
    button.CreateEx(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 1, 1, pParent->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

// SS_NOTIFY is what makes the label send its clicks, and SS_NOPREFIX asks that an & in a name is
// not taken for a shortcut mark.
void CreateStatic(CStatic& label, CWnd* pParent, UINT nID, const RECT& rc)
{
    label.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX | SS_NOTIFY, rc.left, rc.top,
                   rc.right - rc.left, rc.bottom - rc.top, pParent->GetSafeHwnd(),
                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

// Works for any window with a text; the labels are read through it as well. The result is a copy,
// so it outlives the local CString.
std::wstring EditText(CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

struct stToolTip {
    UINT nID;
    const wchar_t* pszText;
};
// Used twice: OnInitDialog registers the controls by id, and OnNotify looks the text up when the
// tip is about to show. The maximise button and the nickname are missing because their text
// changes.
const stToolTip kToolTips[] = {
    {IDC_IM_CLOSE, L"关闭"},
    {IDC_IM_MIN, L"最小化到托盘"},
    {IDC_IM_MAINMENU, L"主菜单"},
    {IDC_IM_FIND, L"查找"},
    {IDC_IM_NOTEBOOK, L"网络记事本"},
    {IDC_IM_MSGMGR, L"聊天消息管理器"},
    {IDC_IM_CREATE_CHANNEL, L"创建频道"},
    {IDC_IM_NEWBIE_CARD, L"Vorna新手卡发放中心"},
    {IDC_IM_PALETTE, L"界面调色"},
    {IDC_IM_FACE, L"我的头像，点击可进行个人资料设置"},
    {IDC_IM_STATE, L"我的状态，点击可改变我的当前状态"},
};
} // namespace

CIMDlg::CIMDlg() : CColourTargetWithParts(IDD) {}

CIMDlg::~CIMDlg() = default;

// Takes client coordinates. In a window of 300 by 500, (5, 8) is the top-left corner, (2, 250) the
// left edge, (298, 250) the right edge, and (5, 250) already belongs to the client area.
UINT CIMDlg::BorderHitTest(int cx, int cy, CPoint pt)
{
    // The corners are tested before the edges because they overlap: (2, 5) must give HTTOPLEFT,
    // not HTLEFT.
    const bool bLeft = pt.x < kCornerSize, bRight = pt.x >= cx - kCornerSize;
    const bool bTop = pt.y < kCornerSize, bBottom = pt.y >= cy - kCornerSize;
    if (bLeft && bTop)
        return HTTOPLEFT;
    if (bRight && bTop)
        return HTTOPRIGHT;
    if (bLeft && bBottom)
        return HTBOTTOMLEFT;
    if (bRight && bBottom)
        return HTBOTTOMRIGHT;
    if (pt.x < kEdgeSize)
        return HTLEFT;
    if (pt.x >= cx - kEdgeSize)
        return HTRIGHT;
    if (pt.y < kEdgeSize)
        return HTTOP;
    if (pt.y >= cy - kEdgeSize)
        return HTBOTTOM;
    return HTCLIENT;
}

// The result 0 means that there is no picture for the state, for example for 3; SetStateImage then
// changes nothing.
UINT CIMDlg::StateButtonIcon(uint16_t wState)
{
    switch (wState) {
    case 1: return 433;
    case 2: return 432;
    case 4: return 430;
    case 5: return 435;
    case 6: return 434;
    case 7: return 431;
    default: return 0;
    }
}

// -- start ------------------------------------------------------------------

BOOL CIMDlg::OnInitDialog()
{
    CIMBaseDlg::OnInitDialog();
    // Positions come before CreateControls, which places labels with them, and colours before
    // LoadMainDlgSkin, which copies the title colour into the labels.
    LoadSkinPos();
    LoadSkinColor();
    CreateControls();
    LoadMainDlgSkin();
    ShowFriendPanel();
    // Notices may already be waiting when the window starts, so the tray is asked to look at the
    // queue once now.
    if (CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton())
        if (pQueue->GetCount() > 0)
            GetShellServices().Tray().TestNotifyQueue();
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.Activate(TRUE);
    // AddTool without a text makes the tooltip ask for it by TTN_NEEDTEXT, which OnNotify answers.
    // An id without a control is skipped.
    for (const stToolTip& tip : kToolTips)
        if (CWnd* pTool = GetDlgItem(tip.nID))
            m_tooltip.AddTool(pTool);
    m_tooltip.AddTool(&m_btnMax);
    m_tooltip.AddTool(&m_stcNickName);
    m_btnPalette.ShowWindow(SW_SHOW);
    // Comes after the controls and the skin, since it writes texts, sizes and icons into them.
    RefreshInfo();
    RegisterSysHotKeys();
    return TRUE;
}

// Some controls are created in code; those taken with SubclassDlgItem must exist in the dialog
// template under their ids. OnSize tests the window of m_btnClose, the first one made here, to
// know whether this has run.
void CIMDlg::CreateControls()
{
    CreateButton(m_btnClose, this, IDC_IM_CLOSE);
    CreateButton(m_btnMin, this, IDC_IM_MIN);
    CreateButton(m_btnMax, this, IDC_IM_MAX);
    CreateButton(m_btnMainMenu, this, IDC_IM_MAINMENU);
    CreateButton(m_btnFind, this, IDC_IM_FIND);
    CreateButton(m_btnMsgMgr, this, IDC_IM_MSGMGR);
    CreateButton(m_btnNotebook, this, IDC_IM_NOTEBOOK);
    m_btnCreateChannel.SubclassDlgItem(IDC_IM_CREATE_CHANNEL, this);
    m_btnNewbieCard.SubclassDlgItem(IDC_IM_NEWBIE_CARD, this);
    m_btnPalette.SubclassDlgItem(IDC_IM_PALETTE, this);
    for (CFreeUIButton* pButton : {&m_btnMin, &m_btnMax})
        pButton->SetTransparentColor(kCaptionKey, TRUE);
    // The skin draws its close buttons over black.
    m_btnClose.SetTransparentColor(RGB(0, 0, 0), TRUE);
    // m_btnState is in the list though its window is created further down, so setting the colour
    // must not depend on a window. The cast gives the list one common pointer type.
    for (CFreeUIButton* pButton : {static_cast<CFreeUIButton*>(&m_btnMainMenu), &m_btnFind, &m_btnMsgMgr, &m_btnNotebook,
                                   &m_btnCreateChannel, &m_btnNewbieCard, &m_btnState})
        pButton->SetTransparentColor(FREEUI_KEY_COLOR, TRUE);

    // If creation fails the panel stays without a window, and OnSize and ColourParts leave it out.
    if (m_funcPanel.Create(CMainDlgFuncPanel::IDD, this))
        m_funcPanel.ShowWindow(SW_SHOW);

    CreateButton(m_btnFace, this, IDC_IM_FACE);
    // The own head shows as the user chose it, whatever the palette.
    m_btnFace.m_bColorizeEnabled = false;
    // One picture for all four slots, shown until UpdateFace puts the own head in.
    m_btnFace.SetImageID(g_AppResources.hCameo, 702, 702, 702, 702, TRUE);

    m_fontNickName.CreateFont(12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
    m_fontSignature.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
    // The width of 120 and the unresolved position are provisional; UpdateNickName sets the real
    // ones from the text and the client size.
    CreateStatic(m_stcNickName, this, IDC_IM_NICKNAME,
                 CRect(m_pos.nUserNameX, m_pos.nUserNameY, m_pos.nUserNameX + 120, m_pos.nUserNameY + m_pos.nUserNameH));
    m_stcNickName.m_pFont = &m_fontNickName;
    m_editNickName.SubclassDlgItem(IDC_IM_NICKNAME_EDIT, this);
    // This bounds what can be typed in characters; CommitNickName still fits the text into a field
    // counted in bytes.
    m_editNickName.SetLimitChars(kNickChars);
    // The edit lies exactly where the label is and starts hidden; BeginEditNickName swaps the two.
    m_editNickName.SetWindowPos(nullptr, m_pos.nUserNameX, m_pos.nUserNameY, 120, kEditHeight, SWP_NOZORDER | SWP_HIDEWINDOW);

    CreateButton(m_btnState, this, IDC_IM_STATE);

    CreateStatic(m_stcSignature, this, IDC_IM_SIGNATURE,
                 CRect(m_pos.nSignX, m_pos.nSignY, m_pos.nSignX + 120, m_pos.nSignY + m_pos.nSignH));
    m_stcSignature.m_pFont = &m_fontSignature;
    // The enter and leave notices of this label drive the signature tip in OnNotify.
    m_stcSignature.m_bHoverNotify = true;
    m_editSignature.SubclassDlgItem(IDC_IM_SIGNATURE_EDIT, this);
    m_editSignature.SetLimitChars(kSignChars);
    m_editSignature.SetWindowPos(nullptr, m_pos.nSignX, m_pos.nSignY, 120, kEditHeight, SWP_NOZORDER | SWP_HIDEWINDOW);

    m_stcCurChannel.SubclassDlgItem(IDC_IM_CUR_CHANNEL, this);
    m_stcCurChannel.m_crText = kChannelText;
    // A channel name too long for the bar is cut with an ellipsis.
    m_stcCurChannel.m_nTextFormat = DT_CENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;
    m_stcCurChannel.m_bIconMode = false;
    m_stcCurChannel.SetWindowText(kNoChannelText);
}

// The key strings must stay exactly as spelled here, since the lookup goes by them. Controls
// already placed do not move by this alone; OnSize applies the numbers.
void CIMDlg::LoadSkinPos()
{
    stMainSkinPos& p = m_pos;
    p.nTopMargin = Skin(L"TopMarginHeigth");
    p.nBottomMargin = Skin(L"BottomMarginHeigth");
    p.nLeftMargin = Skin(L"LeftMarginWidth");
    p.nRightMargin = Skin(L"RightMarginWidth");
    p.nCenterX = Skin(L"CenterDlgX");
    p.nCenterY = Skin(L"CenterDlgY");
    p.nHeadX = Skin(L"HeadImageBtnX");
    p.nHeadY = Skin(L"HeadImageBtnY");
    p.nHeadOverX = Skin(L"HeadOverImageX");
    p.nHeadOverY = Skin(L"HeadOverImageY");
    p.nFuncPanelX = Skin(L"FuncPanelX");
    p.nFuncPanelY = Skin(L"FuncPanelY");
    p.nCloseX = Skin(L"CloseBtnX");
    p.nCloseY = Skin(L"CloseBtnY");
    p.nMinX = Skin(L"MinBtnX");
    p.nMinY = Skin(L"MinBtnY");
    p.nMaxX = Skin(L"MaxBtnX");
    p.nMaxY = Skin(L"MaxBtnY");
    p.nMainMenuX = Skin(L"MainmenuBtnX");
    p.nMainMenuY = Skin(L"MainmenuBtnY");
    p.nSearchX = Skin(L"SearchBtnX");
    p.nSearchY = Skin(L"SearchBtnY");
    p.nTitleImageX = Skin(L"TitleImageBtnX");
    p.nTitleImageY = Skin(L"TitleImageBtnY");
    p.nStateIconX = Skin(L"StateIconX");
    p.nStateIconY = Skin(L"StateIconY");
    p.nStateX = Skin(L"StateBtnX");
    p.nStateY = Skin(L"StateBtnY");
    p.nUserNameX = Skin(L"UserNameX");
    p.nUserNameY = Skin(L"UserNameY");
    p.nUserNameH = Skin(L"UserNameH");
    p.nUserNameToRight = Skin(L"UserNameToRightX");
    p.nSignX = Skin(L"PersonalitySignX");
    p.nSignY = Skin(L"PersonalitySignY");
    p.nSignH = Skin(L"PersonalitySignH");
    p.nSignToRight = Skin(L"PersinalitySignToRightX");
    p.nCurChannelY = Skin(L"CurChannelBtnY");
    p.nCurChannelH = Skin(L"CurChannelBtnH");
}

void CIMDlg::LoadSkinColor()
{
    // The mask keeps each part within 0 to 255; a value of 300 would become 44.
    m_crTitleText = RGB(CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrR") & 0xFF,
                        CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrG") & 0xFF,
                        CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrB") & 0xFF);
}

// Loads every picture of the window and recolours it. It needs the controls, the positions and the
// title colour to be there already.
void CIMDlg::LoadMainDlgSkin()
{
    HMODULE hSkin = g_AppResources.hVeneer;
    // In the order of the PART values, top row first, while the ids run from the bottom row up:
    // 216 to 218 are the top, 213 to 215 the middle, 210 to 212 the bottom.
    static const UINT kFrameIDs[PART_COUNT] = {216, 217, 218, 213, 214, 215, 210, 211, 212};
    LoadFrameParts(hSkin, kFrameIDs);

    CUserParameter* pParam = CUserParameter::GetSingleton();
    int nShader = pParam ? pParam->m_nShaderIndex : 0;
    // An index out of range is also corrected in the stored parameter: 12 becomes 0 and picks
    // decoration 1000. Without parameters the index is 0 and passes the test, so pParam is not
    // null inside.
    if (nShader != ClampShaderIndex(nShader)) {
        nShader = 0;
        pParam->m_nShaderIndex = 0;
    }
    SetBkImage(hSkin, kDecorationBase + nShader);

    m_btnMainMenu.SetupEffect(hSkin);
    // The order counts: the plain pictures first, then copies of their size, then the recolouring
    // that fills the copies.
    SetImage(m_bmpHeadOver, hSkin, 172);
    SetImage(m_bmpCorner, hSkin, 157);
    CreateColorizeBitmaps();
    UpdateColorize();

    LoadButtonImages();
    for (CMouseOverEffectStatic* pStatic : {&m_stcNickName, &m_stcSignature})
        pStatic->SetHoverImages(hSkin, 260, 262, 261);
    m_stcCurChannel.SetHoverImages(hSkin, 446, 447, 448);
    m_stcCurChannel.SetIcon(hSkin);

    // Without an own character the head and the state icon keep what they have, and the case is
    // reported.
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton()) {
        UpdateFace();
        SetStateImage(pMainChar->m_state);
    } else {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    }
    m_stcNickName.m_crText = m_crTitleText;
    m_stcSignature.m_crText = m_crTitleText;
}

// Also called by OnMaxButton, because the picture of the maximise button depends on whether the
// main window is zoomed.
void CIMDlg::LoadButtonImages()
{
    HMODULE hSkin = g_AppResources.hVeneer;
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    // No main window, or one without a handle, counts as not zoomed.
    const bool bZoomed = pMain && pMain->GetSafeHwnd() && pMain->IsZoomed();
    m_btnClose.SetImageID(hSkin, 199, 200, 198, 199, TRUE);
    m_btnMin.SetImageID(hSkin, 208, 209, 207, 208, TRUE);
    if (bZoomed)
        m_btnMax.SetImageID(hSkin, 205, 206, 204, 205, TRUE);
    else
        m_btnMax.SetImageID(hSkin, 202, 203, 201, 202, TRUE);
    m_btnMainMenu.SetImageID(hSkin, 193, 194, 192, 193, TRUE);
    const struct {
        CFreeUIButton* pButton;
        UINT nIcon;
    } kTools[] = {{&m_btnFind, 2004}, {&m_btnNotebook, 2006}, {&m_btnMsgMgr, 2005}, {&m_btnCreateChannel, 2007},
                  {&m_btnNewbieCard, 2008}};
    for (const auto& tool : kTools) {
        // The tools share one set of background pictures and differ in the icon on top; the
        // content position is worked out again once the icon is set.
        tool.pButton->SetImageID(hSkin, 220, 221, 219, 220, TRUE);
        tool.pButton->SetIcon(hSkin, tool.nIcon, tool.nIcon);
        tool.pButton->RecalcContentPos();
    }
    m_btnState.SetImageID(hSkin, 258, 259, 259, 258, TRUE);
    // A square of 16 pixels inside the button, placed by the skin.
    m_btnState.m_rcIcon = {m_pos.nStateIconX, m_pos.nStateIconY, m_pos.nStateIconX + 16, m_pos.nStateIconY + 16};
    m_btnPalette.SetTransparentColor(0, TRUE);
    m_btnPalette.SetIcon(g_AppResources.hPixbank, 535, 536);
    // The palette button gets icons but no background pictures, so its size is set by hand.
    m_btnPalette.SetWindowPos(nullptr, 0, 0, kPaletteSize, kPaletteSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The one list of extra pictures: the base recolours them with the frame, and
// CreateColorizeBitmaps makes their copies from it. A new picture has to be added here.
std::vector<stColorizeCopy> CIMDlg::ExtraCopies()
{
    return {{&m_bmpHeadOver, &m_bmpHeadOverCopy}, {&m_bmpCorner, &m_bmpCornerCopy}};
}

void CIMDlg::CreateColorizeBitmaps()
{
    // The context of the screen gives the copies its colour format; a fresh memory context would
    // give monochrome bitmaps.
    CClientDC screen(nullptr);
    for (const stColorizeCopy& pair : ExtraCopies()) {
        // The old copy goes first, because a bitmap object must be empty before a new one is
        // created in it. If the plain picture is missing, the copy stays empty and OnEraseBkgnd
        // does not draw it.
        pair.pCopy->DeleteObject();
        if (!pair.pPlain->GetSafeHandle())
            continue;
        const SIZE size = CFreeUIHelper::GetBitmapSize(pair.pPlain);
        pair.pCopy->CreateCompatibleBitmap(&screen, size.cx, size.cy);
    }
}

// Everything the window owns that is coloured: the buttons, the edits and
// statics, the contact panel, the function panel, the palette pop-up and
// the games and voice panels.
void CIMDlg::ColourParts(const CColourChange& change)
{
    // m_btnFace is left out, in keeping with the recolouring switched off for it in
    // CreateControls.
    for (CFreeUIButton* pButton : {&m_btnClose, &m_btnMin, &m_btnMax, static_cast<CFreeUIButton*>(&m_btnMainMenu), &m_btnFind,
                                   &m_btnNotebook, &m_btnMsgMgr, &m_btnCreateChannel, &m_btnNewbieCard, &m_btnState, &m_btnPalette})
        if (pButton->GetSafeHwnd())
            change.To(*pButton);
    change.ToEach(m_editNickName, m_editSignature, m_stcNickName, m_stcSignature, m_stcCurChannel);
    if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
        if (pPanel->GetSafeHwnd())
            change.To(*pPanel);
    if (m_funcPanel.GetSafeHwnd())
        m_funcPanel.TakeScheme(change);
    if (m_pPalette && m_pPalette->GetSafeHwnd())
        change.To(*m_pPalette);
    if (IColourTarget* pGames = GetGameWindowManager().GetGamePanelColours())
        change.To(*pGames);
    IVoiceChannelPanel* pVoice = GetVoiceChannelWindows().Panel();
    if (pVoice && pVoice->PanelWindow())
        change.To(*pVoice);
    // The frame and the two overlays are drawn by this window itself, so it must repaint too.
    Invalidate();
}

// -- own data -----------------------------------------------------------------

void CIMDlg::RefreshInfo()
{
    UpdateTrayTip();
    GetShellServices().Tray().ShowIcon();
    UpdateFace();
    UpdateNickName();
    UpdateTrayTip();
    UpdateSignText();
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // The name and signature labels already show their text for an unknown user by now; the state
    // and the chat windows are left alone.
    if (!pMainChar) {
        appAssertReleaseReport("0", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    SetStateImage(pMainChar->m_state);
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->UpdateMainCharInfo();
}

void CIMDlg::UpdateFace()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar) {
        appAssertReleaseReport("pMainCharacter != NULL", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    CClientDC dc(this);
    // Repaints just when the call reports success.
    if (SetHeadButtonImages(m_btnFace, &dc, pMainChar->m_id, CHeadImageManager::SIZE_46, TRUE))
        m_btnFace.Invalidate();
}

// Keeps two texts apart: the label may show a prompt or the word for unknown, while the edit
// receives the bare nickname, so a prompt cannot be committed as a name.
void CIMDlg::UpdateNickName()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    std::wstring text = L"未知";
    std::wstring raw;
    if (pMainChar) {
        raw = appAnsiToWide(pMainChar->m_nickName);
        text = raw.empty() ? L"点此可输入昵称" : raw;
    }
    m_stcNickName.SetWindowText(text.c_str());
    m_editNickName.SetWindowText(raw.c_str());
    CRect rcClient;
    GetClientRect(&rcClient);
    CClientDC dc(this);
    // Measured with the font that the label draws in; the old font goes back before the context
    // ends.
    CFont* pOld = dc.SelectObject(&m_fontNickName);
    const int nTextWidth = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
    dc.SelectObject(pOld);
    const int x = ResolveSkinCoord(m_pos.nUserNameX, rcClient.Width());
    const int y = ResolveSkinCoord(m_pos.nUserNameY, rcClient.Height());
    // Text width plus 4, limited by the space up to the right reserve. With a client width of 300,
    // x at 70 and a reserve of 30, a text of 250 gives min(254, 200) = 200.
    int nWidth = std::min<int>(nTextWidth + 4, rcClient.Width() - m_pos.nUserNameToRight - x);
    // Applied last, so in a very narrow window the minimum wins over the reserve and the label
    // stays clickable.
    nWidth = std::max<int>(nWidth, kMinNickWidth);
    m_stcNickName.SetWindowPos(nullptr, x, y, nWidth, m_pos.nUserNameH, SWP_NOZORDER | SWP_NOACTIVATE);
    // The flags neither show nor hide, so whichever of the two is visible stays so.
    m_editNickName.SetWindowPos(nullptr, x, y, nWidth, kEditHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    m_stcNickName.Invalidate();
}

// Like UpdateNickName, it gives the prompt to the label and the bare text to the edit.
void CIMDlg::UpdateSignText()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    std::wstring text = L"未知";
    std::wstring raw;
    if (pMainChar) {
        // The size of the field goes along with it, as the signature is handled as a field of
        // fixed length.
        raw = appFieldToWide(pMainChar->m_signature, sizeof(pMainChar->m_signature));
        if (raw.size() > kSignBytes)
            raw.resize(kSignBytes);
        text = raw.empty() ? L"点此可输入个性签名" : raw;
    }
    m_stcSignature.SetWindowText(text.c_str());
    m_editSignature.SetWindowText(raw.c_str());
    CRect rcClient;
    GetClientRect(&rcClient);
    const int x = ResolveSkinCoord(m_pos.nSignX, rcClient.Width());
    const int y = ResolveSkinCoord(m_pos.nSignY, rcClient.Height());
    // The signature takes the whole width up to its reserve, however short the text: 300 wide, x
    // at 70 and a reserve of 10 give 220.
    const int nWidth = rcClient.Width() - m_pos.nSignToRight - x;
    m_stcSignature.SetWindowPos(nullptr, x, y, nWidth, m_pos.nSignH, SWP_NOZORDER | SWP_NOACTIVATE);
    m_editSignature.SetWindowPos(nullptr, x, y, nWidth, kEditHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    m_stcSignature.Invalidate();
}

// Changes the button and the tray for a state. It does not store the state; the callers pass it
// in.
void CIMDlg::SetStateImage(uint16_t wState)
{
    const UINT nIcon = StateButtonIcon(wState);
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    const int nTray = TrayIconIndex(wState, pMainChar && pMainChar->m_info.bySex == 1);
    // Both lookups must succeed before anything is touched, so an unknown state leaves the button
    // and the tray as they were.
    if (!nIcon || nTray < 0)
        return;
    m_btnState.SetIcon(g_AppResources.hPixbank, nIcon, nIcon);
    // Without a loaded icon the tray keeps its present one, while the button still changes.
    if (HICON hIcon = GetStateIcon(nTray))
        GetShellServices().Tray().SetStandardIcon(hIcon);
    // The standard icon has just been set, so the tray looks at the notice queue again.
    GetShellServices().Tray().TestNotifyQueue();
    m_btnState.Invalidate();
}

// Brings everything that shows the own state up to date: button, tray, head, contact panel and
// chats. An unchanged state returns at once.
void CIMDlg::UpdateMyState(uint16_t wNewState, uint16_t wOldState)
{
    if (wNewState == wOldState)
        return;
    SetStateImage(wNewState);
    UpdateFace();
    CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
    if (pPanel && pPanel->GetSafeHwnd())
        pPanel->OwnStateChanged();
    // The old state goes first here, the reverse of this method's own parameters.
    if (CChatManager* pChats = CChatManager::GetSingleton())
        pChats->OnMainCharStateChange(wOldState, wNewState);
}

// Hints at choosing a name while the nickname is still the account number, such as "10023" for id
// 10023. The timer handler sets m_bNickHintShown, so the hint comes once.
void CIMDlg::CheckNickName()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (m_bNickHintShown || !pMainChar)
        return;
    // An unsigned 32-bit number has at most 10 digits, so 16 bytes hold it with its terminator.
    char szID[16];
    snprintf(szID, sizeof(szID), "%u", pMainChar->m_id);
    if (strcmp(szID, pMainChar->m_nickName) == 0)
        SetTimer(TIMER_NICK_HINT, 800, nullptr);
}

// -- editing ------------------------------------------------------------------

void CIMDlg::BeginEditNickName()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    m_stcNickName.ShowWindow(SW_HIDE);
    // Loaded from the record again, because CancelEdits leaves the abandoned text in the edit.
    m_editNickName.SetWindowText(pMainChar ? appAnsiToWide(pMainChar->m_nickName).c_str() : L"");
    m_editNickName.ShowWindow(SW_SHOW);
    m_editNickName.SetFocus();
    // Selects the whole text, so typing replaces it.
    m_editNickName.SetSel(0, -1);
}

void CIMDlg::BeginEditSignature()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    m_stcSignature.ShowWindow(SW_HIDE);
    // Filled from the record and not from the label, which may be showing the prompt.
    m_editSignature.SetWindowText(
        pMainChar ? appFieldToWide(pMainChar->m_signature, sizeof(pMainChar->m_signature)).c_str()
                  : L"");
    m_editSignature.ShowWindow(SW_SHOW);
    m_editSignature.SetFocus();
    m_editSignature.SetSel(0, -1);
}

void CIMDlg::ShowBalloon(CWnd* pNextTo, const wchar_t* pszText)
{
    m_balloon.ShowBubbleTips(pNextTo, false);
    // The text is set after the balloon is up, and just if it has a window.
    if (m_balloon.GetSafeHwnd())
        m_balloon.SetWindowText(pszText);
}

void CIMDlg::HideBalloon()
{
    if (IsBalloonVisible())
        m_balloon.ShowWindow(SW_HIDE);
}

// Ends editing and takes the name over. An empty name is refused: the first attempt shows a
// balloon and keeps the edit open, and another one after half a second gives up and brings the old
// name back.
void CIMDlg::CommitNickName()
{
    // A visible edit is the sign that editing is going on. CommitOpenEdits calls this on each
    // click in the window, so the call must do nothing otherwise.
    if (!m_editNickName.IsWindowVisible())
        return;
    KillTimer(TIMER_NICK_BALLOON_WATCH);
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    const std::wstring text = EditText(m_editNickName);
    if (text.empty()) {
        CRect rcWindow;
        GetParent() ? GetParent()->GetWindowRect(&rcWindow) : GetWindowRect(&rcWindow);
        // Remembered for the watch timer, which takes the balloon down once the window has moved
        // from here.
        m_nBalloonWindowTop = rcWindow.top;
        // The user has seen the balloon and leaves the field empty again, so the edit closes and
        // the record stays unchanged.
        if (IsBalloonVisible() && m_bBalloonDismissable) {
            HideBalloon();
            m_editNickName.SetWindowText(pMainChar ? appAnsiToWide(pMainChar->m_nickName).c_str() : L"");
            m_editNickName.ShowWindow(SW_HIDE);
            m_stcNickName.ShowWindow(SW_SHOW);
            return;
        }
        if (!IsBalloonVisible()) {
            // For the first 500 ms another empty commit just returns the focus, so the event that
            // raised the balloon cannot close it as well. TIMER_NICK_BALLOON_DISMISS lifts this.
            m_bBalloonDismissable = false;
            SetTimer(TIMER_NICK_BALLOON_DISMISS, 500, nullptr);
            ShowBalloon(&m_editNickName, kEmptyNickBalloon);
            SetTimer(TIMER_NICK_BALLOON_WATCH, 100, nullptr);
        }
        // The edit stays open and takes the focus back, as there is no name to commit yet.
        m_editNickName.SetFocus();
        return;
    }
    HideBalloon();
    m_editNickName.ShowWindow(SW_HIDE);
    m_stcNickName.ShowWindow(SW_SHOW);
    if (!pMainChar)
        return;
    // Room for the bytes of the name and its terminator.
    char szNick[kNickBytes + 1];
    FillRecordField(szNick, sizeof(szNick), text);
    // An unchanged name sends no command.
    if (strcmp(szNick, pMainChar->m_nickName) == 0)
        return;
    pMainChar->SetNickName(szNick);
    // Copies as many bytes as the record's field has, so szNick must be at least that long; the
    // same holds for the command's field below.
    memcpy(pMainChar->m_nickName, szNick, sizeof(pMainChar->m_nickName));
    // Both calls follow the change of the record, from which UpdateNickName takes its text.
    UpdateNickName();
    UpdateTrayTip();
    stUserNickNameMainCharCmd cmd;
    cmd.dwUserID = pMainChar->m_id;
    memcpy(cmd.szNickName, szNick, sizeof(cmd.szNickName));
    pMainChar->SendNetCommand(&cmd, sizeof(cmd));
}

// Unlike the nickname, an empty signature is accepted, and the label then shows its prompt.
void CIMDlg::CommitSignature()
{
    if (!m_editSignature.IsWindowVisible())
        return;
    m_editSignature.ShowWindow(SW_HIDE);
    m_stcSignature.ShowWindow(SW_SHOW);
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!pMainChar)
        return;
    char szSign[kSignBytes + 1];
    FillRecordField(szSign, sizeof(szSign), EditText(m_editSignature));
    // The comparison is bounded by the size of the buffer, so it does not rely on a terminator in
    // the record.
    if (strncmp(szSign, pMainChar->m_signature, sizeof(szSign)) == 0)
        return;
    // The record changes first, because UpdateSignText and the command below both read it. szSign
    // must be at least as long as the field.
    memcpy(pMainChar->m_signature, szSign, sizeof(pMainChar->m_signature));
    UpdateSignText();
    stUserMoodMainCharCmd cmd;
    cmd.dwUserID = pMainChar->m_id;
    memcpy(cmd.szMood, pMainChar->m_signature, sizeof(cmd.szMood));
    pMainChar->SendNetCommand(&cmd, sizeof(cmd));
}

void CIMDlg::CommitOpenEdits()
{
    CommitNickName();
    CommitSignature();
}

// Swaps the labels back without touching the record. The abandoned text stays in the hidden edit
// until the next start of editing replaces it.
void CIMDlg::CancelEdits()
{
    for (auto pair : {std::make_pair(static_cast<CWnd*>(&m_editNickName), static_cast<CWnd*>(&m_stcNickName)),
                      std::make_pair(static_cast<CWnd*>(&m_editSignature), static_cast<CWnd*>(&m_stcSignature))}) {
        if (!pair.first->IsWindowVisible())
            continue;
        pair.first->ShowWindow(SW_HIDE);
        pair.second->ShowWindow(SW_SHOW);
    }
}

void CIMDlg::OnNickNameChange()
{
    // Typing answers the complaint about an empty name, so the balloon goes at the first change.
    HideBalloon();
}

// Does not call the base, which would end the dialog; Enter just commits.
void CIMDlg::OnOK()
{
    CommitOpenEdits();
}

// Likewise without the base, so Escape cannot close the window.
void CIMDlg::OnCancel()
{
    CancelEdits();
}

BOOL CIMDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees the mouse messages of its tools through this relay, before any of them is
    // handled below.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    // Enter is swallowed when it comes from one of the two edits; for other controls it goes on to
    // the base.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN &&
        (pMsg->hwnd == m_editNickName.GetSafeHwnd() || pMsg->hwnd == m_editSignature.GetSafeHwnd())) {
        CommitOpenEdits();
        return TRUE;
    }
    // Escape is taken whichever control has the focus, even when no edit is open.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        CancelEdits();
        return TRUE;
    }
    return CIMBaseDlg::PreTranslateMessage(pMsg);
}

// Serves two things: the hover notices of the signature, which start and stop its tip, and the
// tooltip's requests for text.
BOOL CIMDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr->code == FREEUI_NM_MOUSEENTER && pHdr->idFrom == IDC_IM_SIGNATURE) {
        if (m_signTip.GetSafeHwnd())
            m_signTip.ShowWindow(SW_HIDE);
        // Setting a timer that already runs starts it anew, so the tip comes 500 ms after the
        // latest entry.
        SetTimer(TIMER_SIGN_TIP, 500, nullptr);
        return TRUE;
    }
    if (pHdr->code == FREEUI_NM_MOUSELEAVE && pHdr->idFrom == IDC_IM_SIGNATURE) {
        if (m_signTip.GetSafeHwnd())
            m_signTip.ShowWindow(SW_HIDE);
        KillTimer(TIMER_SIGN_TIP);
        return TRUE;
    }
    if (pHdr->code != TTN_NEEDTEXTW)
        return CIMBaseDlg::OnNotify(wParam, lParam, pResult);
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // The tools were added by window, so idFrom holds a window handle; a request with a plain id
    // is not answered.
    if (!(pInfo->uFlags & TTF_IDISHWND))
        return FALSE;
    if (!CIMMainDlg::GetSingleton())
        appAssertReleaseReport("pMainDlg", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    const HWND hTool = reinterpret_cast<HWND>(pHdr->idFrom);
    const UINT nID = static_cast<UINT>(::GetDlgCtrlID(hTool));
    // The tooltip reads the text through the pointer after this method has returned, so the string
    // must outlive the call. The next request overwrites it.
    static thread_local std::wstring s_text;
    // Shows the text of the label in full, even where the label is too narrow for it.
    if (nID == IDC_IM_NICKNAME) {
        s_text = EditText(m_stcNickName);
    } else if (nID == IDC_IM_MAX) {
        CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
        s_text = pMain && pMain->GetSafeHwnd() && pMain->IsZoomed() ? L"向下还原" : L"最大化";
    } else {
        const auto it = std::find_if(std::begin(kToolTips), std::end(kToolTips), [&](const stToolTip& t) { return t.nID == nID; });
        if (it == std::end(kToolTips))
            return FALSE;
        s_text = it->pszText;
    }
    pInfo->lpszText = const_cast<wchar_t*>(s_text.c_str());
    *pResult = 0;
    return TRUE;
}

// -- layout and painting --------------------------------------------------------

void CIMDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is being created, before CreateControls has made
    // anything.
    if (!m_btnClose.GetSafeHwnd())
        return;
    const UINT kFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Moves a control without resizing it; the zero sizes are ignored because of SWP_NOSIZE.
    auto place = [&](CWnd& wnd, int x, int y) {
        if (wnd.GetSafeHwnd())
            wnd.SetWindowPos(nullptr, ResolveSkinCoord(x, cx), ResolveSkinCoord(y, cy), 0, 0, kFlags);
    };
    place(m_btnClose, m_pos.nCloseX, m_pos.nCloseY);
    place(m_btnMin, m_pos.nMinX, m_pos.nMinY);
    place(m_btnMax, m_pos.nMaxX, m_pos.nMaxY);
    if (m_funcPanel.GetSafeHwnd()) {
        const SIZE size = m_funcPanel.GetPanelSize();
        m_funcPanel.SetWindowPos(nullptr, ResolveSkinCoord(m_pos.nFuncPanelX, cx), ResolveSkinCoord(m_pos.nFuncPanelY, cy),
                                 size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Both read the client rectangle themselves, which already has the new size here.
    UpdateSignText();
    UpdateNickName();
    place(m_btnMainMenu, m_pos.nMainMenuX, m_pos.nMainMenuY);
    int x = ResolveSkinCoord(m_pos.nSearchX, cx);
    const int y = ResolveSkinCoord(m_pos.nSearchY, cy);
    // The row runs from left to right, each button starting 5 pixels after the one before. From x
    // = 10 a button 24 wide puts the next at 39. A button without a window leaves no gap.
    for (CFreeUIButton* pButton : {&m_btnCreateChannel, &m_btnFind, &m_btnMsgMgr, &m_btnNotebook, &m_btnNewbieCard}) {
        if (!pButton->GetSafeHwnd())
            continue;
        pButton->SetWindowPos(nullptr, x, y, 0, 0, kFlags);
        CRect rc;
        pButton->GetWindowRect(&rc);
        x += rc.Width() + 5;
    }
    // With a client width of 300 and side margins of 5, the bar starts at 7 and is 280 wide.
    if (m_stcCurChannel.GetSafeHwnd())
        m_stcCurChannel.SetWindowPos(nullptr, m_pos.nLeftMargin + 2, ResolveSkinCoord(m_pos.nCurChannelY, cy),
                                     cx - m_pos.nRightMargin - m_pos.nLeftMargin - 10, m_pos.nCurChannelH,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    place(m_btnFace, m_pos.nHeadX, m_pos.nHeadY);
    // The button sits just above the content at the right: with a width of 300, a right margin of
    // 5 and a top margin of 90 its corner is at (275, 70).
    if (m_btnPalette.GetSafeHwnd())
        m_btnPalette.SetWindowPos(nullptr, cx - m_pos.nRightMargin - kPaletteSize, m_pos.nTopMargin - kPaletteSize, kPaletteSize,
                                  kPaletteSize, SWP_NOZORDER | SWP_NOACTIVATE);
    place(m_btnState, m_pos.nStateX, m_pos.nStateY);
    PlaceCenterPanel();
    // The frame must have the new size before the repaint requested next draws it.
    RebuildBackground();
    Invalidate();
}

// Fills the area from the skin's corner to the right and bottom margins. Both OnSize and
// ShowCenterPanel use it, so a panel hidden during a resize fits when it returns.
void CIMDlg::PlaceCenterPanel()
{
    if (!m_pCenterPanel || !m_pCenterPanel->GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    const int x = ResolveSkinCoord(m_pos.nCenterX, rc.Width());
    const int y = ResolveSkinCoord(m_pos.nCenterY, rc.Height());
    m_pCenterPanel->SetWindowPos(nullptr, x, y, rc.Width() - m_pos.nRightMargin - x, rc.Height() - m_pos.nBottomMargin - y,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Replaces the panel in the middle. The previous one is hidden and not destroyed, and a null or
// windowless panel leaves the present one in place.
void CIMDlg::ShowCenterPanel(CWnd* pPanel)
{
    if (!pPanel || !pPanel->GetSafeHwnd())
        return;
    if (m_pCenterPanel && m_pCenterPanel != pPanel && m_pCenterPanel->GetSafeHwnd())
        m_pCenterPanel->ShowWindow(SW_HIDE);
    // A panel created under another window is adopted first, since its position is meant relative
    // to this one.
    if (::GetParent(pPanel->GetSafeHwnd()) != m_hWnd)
        pPanel->SetParent(this);
    m_pCenterPanel = pPanel;
    // Placed before it is shown, so it does not appear at its old position.
    PlaceCenterPanel();
    pPanel->ShowWindow(SW_SHOW);
}

void CIMDlg::ShowFriendPanel()
{
    ShowCenterPanel(CSingleDialog<CIMFriendDlg>::GetSingleDialogAndShowIt(this));
}

// The first show fills the voice tree; later ones have the cache ask for
// the channels' information when a refresh is due.
void CIMDlg::ShowVoicePanel()
{
    IVoiceChannelPanel* pPanel = GetVoiceChannelWindows().CreatePanel(this);
    if (!pPanel)
        return;
    ShowCenterPanel(pPanel->PanelWindow());
    if (!m_bVoicePanelShown) {
        m_bVoicePanelShown = true;
        GetVoiceChannelWindows().RefreshPanel();
    } else if (CVoiceChannelInfoManager* pCache = CVoiceChannelInfoManager::GetSingleton()) {
        if (pCache->m_bRefreshDue) {
            pCache->RequestChannelInfos();
            // Cleared after the request, so that further shows do not repeat it until the flag is
            // set again.
            pCache->m_bRefreshDue = false;
        }
    }
    const CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    if (UsableVoiceChannelWindow() && pChannel) {
        // The name is decoded with CP_OEMCP, while the signature uses the default of the same
        // function.
        const std::wstring name = appFieldToWide(pChannel->m_hall.szName, sizeof(pChannel->m_hall.szName), CP_OEMCP);
        UpdateChannelInfoText(true, name.c_str(), pChannel->GetChannelID());
    }
}

bool CIMDlg::IsVoicePanelShown() const
{
    const IVoiceChannelPanel* pPanel = GetVoiceChannelWindows().Panel();
    // m_pCenterPanel is tested before the comparison, so a panel without a window cannot match an
    // empty centre.
    return pPanel && m_pCenterPanel && m_pCenterPanel == const_cast<IVoiceChannelPanel*>(pPanel)->PanelWindow();
}

void CIMDlg::ShowGamePanel()
{
    IGameWindowManager& games = GetGameWindowManager();
    CWnd* pPanel = games.GetGamePanel(this);
    // Accepts null, so the result needs a test just for the refresh.
    ShowCenterPanel(pPanel);
    if (pPanel)
        games.RefreshGamePanel();
}

BOOL CIMDlg::OnEraseBkgnd(CDC* pDC)
{
    CBitmap* pBack = GetBackground();
    // Before the first frame is built the default erasing has to do.
    if (!pBack)
        return CDialog::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    CFreeUIHelper::DrawImage(pDC, pBack, 0, 0);
    if (m_bFaceHover && m_bmpHeadOverCopy.GetSafeHandle()) {
        const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpHeadOverCopy);
        // A coordinate below 1 counts back from the far edge: at a width of 300 with a picture 60
        // wide, 0 gives 240 and -4 gives 236, while 5 stays 5.
        const int x = m_pos.nHeadOverX < 1 ? m_pos.nHeadOverX + rc.Width() - size.cx : m_pos.nHeadOverX;
        const int y = m_pos.nHeadOverY < 1 ? m_pos.nHeadOverY + rc.Height() - size.cy : m_pos.nHeadOverY;
        CFreeUIHelper::DrawTransparentImage(&m_bmpHeadOverCopy, pDC, POINT{x, y},
                                            CopiedKeyColour(m_bmpHeadOver, m_bmpHeadOverCopy));
    }
    if (m_bmpCornerCopy.GetSafeHandle()) {
        const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpCornerCopy);
        CFreeUIHelper::DrawTransparentImage(&m_bmpCornerCopy, pDC, POINT{rc.right - size.cx, rc.bottom - size.cy},
                                            CopiedKeyColour(m_bmpCorner, m_bmpCornerCopy));
    }
    // Tells Windows that the background is done, so it is not erased again.
    return TRUE;
}

// Draws nothing itself, as the picture comes from OnEraseBkgnd. It hands the current frame to the
// flat controls, and doing so at each paint lets them follow a rebuilt one.
void CIMDlg::OnPaint()
{
    // Must be created even when there is no frame: it validates the window, and without that
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    HBITMAP hBack = GetBackground() ? static_cast<HBITMAP>(GetBackground()->GetSafeHandle()) : nullptr;
    if (!hBack)
        return;
    // The flat buttons of the header and the tool row show the frame
    // through their transparent parts too.
    for (CFreeUIButton* pButton : {&m_btnClose, &m_btnMin, &m_btnMax, &m_btnPalette, static_cast<CFreeUIButton*>(&m_btnMainMenu),
                                   &m_btnFind, &m_btnMsgMgr, &m_btnNotebook, &m_btnCreateChannel, &m_btnNewbieCard, &m_btnState})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hBack);
    for (CMouseOverEffectStatic* pStatic : {&m_stcNickName, &m_stcSignature, &m_stcCurChannel})
        if (pStatic->GetSafeHwnd())
            pStatic->SetBackBitmap(hBack);
}

// -- timers -----------------------------------------------------------------------

void CIMDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_FACE_TIP_SHOW:
        KillTimer(nIDEvent);
        ShowOwnTips();
        return;
    case TIMER_FACE_TIP_HIDE:
        KillTimer(nIDEvent);
        // The pointer may have come back to the head within the second, and then the card stays.
        if (!m_bFaceHover)
            HideOwnTips();
        return;
    case TIMER_NICK_BALLOON_WATCH: {
        CRect rcWindow;
        GetParent() ? GetParent()->GetWindowRect(&rcWindow) : GetWindowRect(&rcWindow);
        if (!IsBalloonVisible()) {
            KillTimer(nIDEvent);
        } else if (rcWindow.top != m_nBalloonWindowTop) {
            // The balloon does not move with the window, so it goes once the top edge differs from
            // the one stored by CommitNickName.
            KillTimer(nIDEvent);
            HideBalloon();
        }
        return;
    }
    case TIMER_NICK_BALLOON_DISMISS:
        KillTimer(nIDEvent);
        m_bBalloonDismissable = true;
        return;
    case TIMER_NICK_HINT:
        KillTimer(nIDEvent);
        m_bNickHintShown = true;
        ShowBalloon(&m_stcNickName, kNickHint);
        return;
    case TIMER_SIGN_TIP:
        KillTimer(nIDEvent);
        // The tip window is made at the first use and kept for later ones.
        if (!m_signTip.GetSafeHwnd())
            m_signTip.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"FreeTip", L"", WS_POPUP, 0, 0, 0, 0, m_hWnd, nullptr);
        m_signTip.m_strText = EditText(m_stcSignature).c_str();
        m_signTip.m_nMaxWidth = 235;
        m_signTip.m_uFormat = CFreeControlTip::FORMAT_WRAPPED;
        m_signTip.ShowTip();
        // Shown without activation, so the window the user is working in keeps the input.
        m_signTip.ShowWindow(SW_SHOWNOACTIVATE);
        return;
    default:
        CIMBaseDlg::OnTimer(nIDEvent);
    }
}

// The head button reports every mouse move, so this acts on a change of the flag and ignores the
// rest.
LRESULT CIMDlg::OnFaceHover(WPARAM wParam, LPARAM)
{
    const bool bHover = wParam != 0;
    if (bHover && !m_bFaceHover)
        OnFaceEnter();
    else if (!bHover && m_bFaceHover)
        OnFaceLeave();
    if (bHover != m_bFaceHover) {
        m_bFaceHover = bHover;
        // The highlight around the head is part of the background, so the whole window repaints.
        Invalidate();
    }
    return 0;
}

void CIMDlg::OnFaceEnter()
{
    // A card already up for someone else goes, and the own one follows soon.
    CUserInforTipsDlg* pCard = CUserInforTipsDlg::GetSingleDialog(this);
    const bool bShown = pCard && pCard->GetSafeHwnd() && pCard->IsWindowVisible();
    if (bShown)
        pCard->HideTips();
    // When another card has just been closed the own one follows after 200 ms, otherwise after a
    // full second.
    SetTimer(TIMER_FACE_TIP_SHOW, bShown ? 200 : 1000, nullptr);
}

void CIMDlg::OnFaceLeave()
{
    CUserInforTipsDlg* pCard = CUserInforTipsDlg::s_tSingleDialog;
    if (!pCard || !pCard->GetSafeHwnd()) {
        SetTimer(TIMER_FACE_TIP_HIDE, 1000, nullptr);
        return;
    }
    // A card with a window hides itself by its own timers.
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rcCard;
    pCard->GetWindowRect(&rcCard);
    // The pointer went from the head onto the card, so a pending hide is called off.
    if (rcCard.PtInRect(pt))
        KillTimer(TIMER_FACE_TIP_HIDE);
}

void CIMDlg::ShowOwnTips()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    CUserInforTipsDlg* pCard = CUserInforTipsDlg::s_tSingleDialog;
    // Leaving the head does not stop the show timer, so the hover is checked again here. A card
    // that is already visible stays as it is.
    if (!m_bFaceHover || !pMe || (pCard && pCard->GetSafeHwnd() && pCard->IsWindowVisible()))
        return;
    CRect rcMain;
    (GetParent() ? GetParent() : this)->GetWindowRect(&rcMain);
    // The card goes to the left of the main window if there is room: a left edge at 400 gives 137,
    // while one at 100 puts it at the right edge.
    const int x = rcMain.left < 265 ? rcMain.right : rcMain.left - 263;
    stTipsOpener opener;
    // Lets the card ask whether the pointer is still over the head. It captures this window, which
    // must exist as long as the card may ask.
    opener.isOverOpener = [this](POINT pt) { return HitTestFaceButton(pt); };
    CUserInforTipsDlg::ShowUserTips(this, pMe->m_id, 0, CPoint(x, rcMain.top), opener);
}

void CIMDlg::HideOwnTips()
{
    CUserInforTipsDlg* pCard = CUserInforTipsDlg::s_tSingleDialog;
    if (pCard && pCard->GetSafeHwnd() && pCard->IsWindowVisible())
        pCard->HideTips();
}

// -- hit tests and mouse ------------------------------------------------------------

LRESULT CIMDlg::OnNcHitTest(CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    ScreenToClient(&point);
    return BorderHitTest(rc.Width(), rc.Height(), point);
}

BOOL CIMDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    LPCWSTR pszCursor = nullptr;
    switch (nHitTest) {
    case HTLEFT:
    case HTRIGHT: pszCursor = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: pszCursor = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: pszCursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: pszCursor = IDC_SIZENESW; break;
    default:
        // Over a child control the base decides, so an edit can keep its own cursor.
        if (pWnd != this)
            return CIMBaseDlg::OnSetCursor(pWnd, nHitTest, message);
        pszCursor = IDC_ARROW;
    }
    ::SetCursor(::LoadCursorW(nullptr, pszCursor));
    return TRUE;
}

void CIMDlg::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // Translates hit codes into the side numbers of the sizing command, which are numbered
    // differently.
    static const struct {
        UINT nHit;
        UINT nSide;
    } kSides[] = {{HTLEFT, WMSZ_LEFT}, {HTRIGHT, WMSZ_RIGHT}, {HTTOP, WMSZ_TOP}, {HTTOPLEFT, WMSZ_TOPLEFT},
                  {HTTOPRIGHT, WMSZ_TOPRIGHT}, {HTBOTTOM, WMSZ_BOTTOM}, {HTBOTTOMLEFT, WMSZ_BOTTOMLEFT},
                  {HTBOTTOMRIGHT, WMSZ_BOTTOMRIGHT}};
    for (const auto& side : kSides) {
        if (side.nHit != nHitTest)
            continue;
        // It is the parent that has to grow, so the command goes there. For the left edge SC_SIZE
        // + WMSZ_LEFT is 0xF001, which starts the system's sizing from that side.
        if (CWnd* pMain = GetParent())
            pMain->SendMessage(WM_SYSCOMMAND, SC_SIZE + side.nSide, MAKELPARAM(point.x, point.y));
        return;
    }
    CIMBaseDlg::OnNcLButtonDown(nHitTest, point);
}

void CIMDlg::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    m_bSlideOutAllowed = true;
    CIMBaseDlg::OnNcMouseMove(nHitTest, point);
}

void CIMDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click on the bare window does not move the focus by itself, so open edits are committed
    // here.
    CommitOpenEdits();
    if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
        if (pPanel->GetSafeHwnd())
            pPanel->HideSearchResults();
    // The frame window is dragged, and this one moves along as its child.
    DragWindowWithPointer(::GetParent(m_hWnd));
    (void)nFlags;
    (void)point;
}

void CIMDlg::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton())
        if (pPanel->GetSafeHwnd())
            pPanel->HideSearchResults();
    CIMBaseDlg::OnRButtonDown(nFlags, point);
}

void CIMDlg::OnLButtonDblClk(UINT, CPoint)
{
    OnMaxButton();
}

// The button's own square: a square of other numbers would answer beside it.
bool CIMDlg::HitTestSmallButton(CPoint ptScreen) const
{
    if (!m_btnPalette.GetSafeHwnd())
        return false;
    CRect rcButton;
    m_btnPalette.GetWindowRect(&rcButton);
    return rcButton.PtInRect(ptScreen) != FALSE;
}

// Takes screen coordinates, like the rectangle it compares with; the right and bottom borders lie
// outside. The own card uses it to learn whether the pointer is over the head.
bool CIMDlg::HitTestFaceButton(CPoint ptScreen) const
{
    if (!m_btnFace.GetSafeHwnd())
        return false;
    CRect rc;
    m_btnFace.GetWindowRect(&rc);
    return rc.PtInRect(ptScreen) != FALSE;
}

// -- buttons, channel bar and shell hooks ---------------------------------------------

void CIMDlg::OnHideMainWindow()
{
    if (CWnd* pMain = GetParent())
        pMain->ShowWindow(SW_HIDE);
    if (IsBalloonVisible()) {
        KillTimer(TIMER_NICK_BALLOON_WATCH);
        HideBalloon();
    }
}

void CIMDlg::OnCloseButton()
{
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMain || !pMe)
        return;
    const stSysBaseSetInfo& settings = pMe->m_sysSet.baseSet;
    // Unless the user has chosen not to be asked, a dialog decides; otherwise the stored setting
    // picks between leaving and hiding.
    if (!settings.byNoAskOnClose) {
        // The dialog carries the choice out itself.
        CCloseNotifyDlg(pMain).DoModal();
        return;
    }
    if (settings.byCloseExits)
        pMain->QuitApp(TRUE);
    else
        OnHideMainWindow();
}

void CIMDlg::OnMaxButton()
{
    CIMMainDlg* pMain = dynamic_cast<CIMMainDlg*>(GetParent());
    if (!pMain)
        return;
    // This flag, not the present state of the window, decides which way the button switches.
    pMain->m_bMaxByButton = !pMain->m_bMaxByButton;
    pMain->ShowWindow(pMain->m_bMaxByButton ? SW_MAXIMIZE : SW_SHOWNORMAL);
    pMain->ShowFromEdge();
    // Comes last, since it picks the picture by asking the window whether it is zoomed now.
    LoadButtonImages();
}

// Shows the prompt outside a channel, the channel's name inside one, and its number if the name is
// null or empty.
void CIMDlg::UpdateChannelInfoText(bool bInChannel, const wchar_t* pszChannelName, uint64_t qwChannelID)
{
    m_bInChannel = bInChannel;
    m_stcCurChannel.m_bIconMode = bInChannel;
    if (!bInChannel) {
        m_stcCurChannel.SetWindowText(kNoChannelText);
    } else if (pszChannelName && pszChannelName[0]) {
        m_stcCurChannel.SetWindowText(pszChannelName);
    } else {
        // The largest 64-bit number has 20 digits, so 32 characters are enough.
        wchar_t szID[32];
        swprintf(szID, 32, L"%llu", static_cast<unsigned long long>(qwChannelID));
        m_stcCurChannel.SetWindowText(szID);
    }
    m_stcCurChannel.Invalidate();
}

// Marks the user as being in a channel and changes the name alone. A null or empty name leaves the
// bar blank, as no number is known here to replace it.
void CIMDlg::UpdateCurChannelName(const wchar_t* pszChannelName)
{
    m_bInChannel = true;
    m_stcCurChannel.m_bIconMode = true;
    m_stcCurChannel.SetWindowText(pszChannelName ? pszChannelName : L"");
    m_stcCurChannel.Invalidate();
}

void CIMDlg::OnPersonalSetting()
{
    GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, false);
}
