/*
 * Shows a list of user IDs as a popup that appears without taking the focus, and runs commands on
 * the selected row. ShowIds resets the selection, sizes the window from m_ids and m_nWidth and
 * tints the colours; OnPaint then draws from that state. Mouse and arrow keys share m_nSelected,
 * which the menu commands later read to find their user. m_bMenuOpen and m_bPressed decide whether
 * an activation change closes the list. Drawing uses canvas coordinates, which lie one pixel
 * inside the client area.
 */
#include "IM/ObscureSearch/ObscureSearchList.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/RecordsManagerWindow.h"
#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/ObscureSearch/ObscureSearchIds.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/StringConv.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CObscureSearchListBase, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

namespace {
const wchar_t kColorSection[] = L"ObscureAndMsgBox";
// The skin keys of the seven colours; the selected border is the border.
const wchar_t* const kColorKeys[CObscureSearchListBase::CLR_COUNT] = {
    L"BkColor", L"BorderColor", L"TextColor", L"TittleTextColor", L"FocusBkColor", L"BorderColor", L"TittleColor"};
const UINT kFriendMenuIcons[][2] = {{1, 565}, {2, 564}, {4, 563}, {5, 554}, {6, 560}, {8, 555}, {9, 556}};
const UINT kSendFileButton = 32792;
const wchar_t kCaption[] = L"Vorna提示";
const int kTextLeft = 30;
const int kRowTop = 26;

std::wstring Oem(const char* pszText)
{
    return appAnsiToWide(pszText, CP_OEMCP);
}
} // namespace

// Builds the text from whichever names exist: remark "Bo", nickname "Bob" and ID 1001 give
// "Bo(Bob，1001)", a single name gives "Bob(1001)", and no name gives "1001". An ID that is not a
// friend's gives an empty string.
std::wstring FriendRowText(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CIMUser* pUser = pRelation ? pRelation->GetFriend(dwUserID) : nullptr;
    if (!pUser)
        return std::wstring();
    wchar_t szID[16];
    // The largest 32-bit ID has ten digits, so 16 characters hold it with its terminator.
    swprintf(szID, 16, L"%u", dwUserID);
    const bool bRemark = pUser->m_remarkName[0] != '\0';
    const bool bNick = pUser->m_nickName[0] != '\0';
    if (bRemark && bNick)
        return Oem(pUser->m_remarkName) + L"(" + Oem(pUser->m_nickName) + L"，" + szID + L")";
    if (bRemark || bNick)
        return Oem(bRemark ? pUser->m_remarkName : pUser->m_nickName) + L"(" + szID + L")";
    return szID;
}

CObscureSearchListBase::CObscureSearchListBase(UINT nIDTemplate, IObscureFriendTarget* pFriends)
    : CDialog(nIDTemplate), m_pFriends(pFriends)
{
}

BOOL CObscureSearchListBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadSkinColor();
    return TRUE;
}

// Reads each colour from three keys, such as BkColorR, BkColorG and BkColorB. m_clrSkin keeps the
// untinted value, from which ShowIds derives m_clr anew each time, so tints do not add up.
void CObscureSearchListBase::LoadSkinColor()
{
    for (int i = 0; i < CLR_COUNT; ++i) {
        const std::wstring key = kColorKeys[i];
        const int r = CCommonDlgManager::GetColorValue(kColorSection, (key + L"R").c_str()) & 0xFF;
        const int g = CCommonDlgManager::GetColorValue(kColorSection, (key + L"G").c_str()) & 0xFF;
        const int b = CCommonDlgManager::GetColorValue(kColorSection, (key + L"B").c_str()) & 0xFF;
        m_clrSkin[i] = RGB(r, g, b);
        m_clr[i] = m_clrSkin[i];
    }
}

// Gives -1 for the title and has no upper limit, so a caller must check the row against the list
// before indexing m_ids. The extra 1 is the canvas's offset in the client area.
int CObscureSearchListBase::RowAtY(int y)
{
    return y <= kTitleHeight + 1 ? -1 : (y - kTitleHeight - 1) / kRowHeight;
}

// Zero stands for no selected row, and OnCommand then runs nothing.
uint32_t CObscureSearchListBase::GetSelectedID() const
{
    return IsListRow(m_nSelected) ? m_ids[m_nSelected] : 0;
}

// In canvas coordinates: row 0 spans y 26 to 51. InvalidateRow adds the one pixel offset to the
// client area.
CRect CObscureSearchListBase::RowRect(int nRow) const
{
    return CRect(11, kRowTop + kRowHeight * nRow, m_nWidth - 9, 51 + kRowHeight * nRow);
}

// Needs m_ids and m_nWidth set beforehand. An empty list hides the window instead of sizing it.
void CObscureSearchListBase::ShowIds(int x, int y)
{
    m_nSelected = -1;
    m_nHovered = -1;
    m_bPressed = 0;
    m_x = x;
    m_y = y;
    m_nRowsHeight = static_cast<int>(m_ids.size()) * kRowHeight;
    m_colorizeParam = CFreeUIHelper::GetColorizeParam();
    for (int i = 0; i < CLR_COUNT; ++i)
        m_clr[i] = CFreeUIHelper::ColorizeColor(m_clrSkin[i], m_colorizeParam);
    if (m_ids.empty()) {
        ShowWindow(SW_HIDE);
        return;
    }
    // The two extra pixels of width leave one on each side for the border. Neither this call nor
    // the next activates the window, so the keyboard focus stays where it was.
    SetWindowPos(nullptr, x, y, m_nWidth + 2, m_nRowsHeight + kFrameExtra, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate();
    UpdateWindow();
}

void CObscureSearchListBase::SelectNextItem()
{
    // The cast matters for an empty list: -1 >= -1 returns here, whereas an unsigned size minus 1
    // would wrap to a huge value. With rows present, a selection of -1 moves to row 0.
    if (m_nSelected >= static_cast<int>(m_ids.size()) - 1)
        return;
    InvalidateRow(m_nSelected);
    ++m_nSelected;
    InvalidateRow(m_nSelected);
}

void CObscureSearchListBase::SelectPrevItem()
{
    // Stops at row 0, so the Up key never clears a selection.
    if (m_nSelected < 1)
        return;
    InvalidateRow(m_nSelected);
    --m_nSelected;
    InvalidateRow(m_nSelected);
}

void CObscureSearchListBase::InvalidateRow(int nRow)
{
    // Negative rows are ignored, which lets callers pass an old selection of -1 unchecked.
    if (nRow >= 0 && GetSafeHwnd())
        InvalidateRect(RowRect(nRow) + CPoint(1, 1), FALSE);
}

// Takes Enter, Up and Down before the dialog's own keyboard handling can use them for its default
// button or for moving between controls.
BOOL CObscureSearchListBase::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_RETURN: OpenSelectedItem(); return TRUE;
        case VK_UP: SelectPrevItem(); return TRUE;
        case VK_DOWN: SelectNextItem(); return TRUE;
        default: break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Reports the background as done without erasing it, which avoids flicker before OnPaint copies
// its finished canvas.
BOOL CObscureSearchListBase::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Draws title and rows on a memory bitmap and copies it at (1, 1), then draws the border around
// the client area. Without the relation or head image manager only the title and background
// appear.
void CObscureSearchListBase::OnPaint()
{
    CPaintDC dc(this);
    const int nHeight = m_nRowsHeight + kTitleHeight;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&dc, m_nWidth, nHeight);
    CBitmap* pOld = mem.SelectObject(&canvas);
    mem.FillSolidRect(0, 0, m_nWidth, nHeight, m_clr[CLR_BK]);
    CFont* pOldFont = g_pDefaultFont ? mem.SelectObject(g_pDefaultFont) : nullptr;
    mem.SetBkMode(TRANSPARENT);

    mem.FillSolidRect(0, 0, m_nWidth, kTitleHeight, m_clr[CLR_TITLE_BK]);
    mem.SetTextColor(m_clr[CLR_TITLE_TEXT]);
    CRect rcTitle(5, 0, m_nWidth, kTitleHeight);
    mem.DrawText(TitleText(), -1, &rcTitle, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

    const bool bDraw = CRelationManager::GetSingleton() && CHeadImageManager::GetSingleton();
    for (int i = 0; bDraw && i < static_cast<int>(m_ids.size()); ++i) {
        const int t = kRowTop + kRowHeight * i;
        if (i == m_nSelected) {
            CBrush frame(m_clr[CLR_SELECTED_BORDER]);
            CRect rcFrame(10, t - 1, 10 + m_nWidth - 18, t - 1 + 23);
            mem.FrameRect(&rcFrame, &frame);
            // The fill lies one pixel inside the frame: at width 186, row 0 has its frame at x 10
            // to 178 and y 25 to 48, its fill at x 11 to 177 and y 26 to 47.
            mem.FillSolidRect(11, t, m_nWidth - 9 - 11, 21, m_clr[CLR_SELECTED_BK]);
        }
        DrawRowHead(&mem, m_ids[i], t);
        mem.SetTextColor(m_clr[CLR_TEXT]);
        CRect rcText(kTextLeft, t + 4, m_nWidth - 10, t + 22);
        const std::wstring text = RowText(m_ids[i]);
        mem.DrawText(text.c_str(), -1, &rcText, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    dc.BitBlt(1, 1, m_nWidth, nHeight, &mem, 0, 0, SRCCOPY);
    // The old objects go back first because canvas is destroyed before mem, and a bitmap still
    // selected into a device context cannot be deleted.
    if (pOldFont)
        mem.SelectObject(pOldFont);
    mem.SelectObject(pOld);
    CRect rcClient;
    GetClientRect(&rcClient);
    CBrush border(m_clr[CLR_BORDER]);
    dc.FrameRect(&rcClient, &border);
}

// Lets the mouse move the selection. m_nHovered remembers the row the mouse last chose, so small
// movements do not undo the arrow keys: with the mouse on row 2 and Down having selected row 3,
// moving within row 2 changes nothing. Over the title the selection is cleared only if the mouse
// had chosen a row.
void CObscureSearchListBase::TrackRow(int y)
{
    const int nRow = RowAtY(y);
    if (nRow < 0) {
        if (m_nHovered != -1) {
            const int nOld = m_nSelected;
            m_nSelected = m_nHovered = -1;
            InvalidateRow(nOld);
        }
        return;
    }
    if (nRow > static_cast<int>(m_ids.size()) || nRow == m_nSelected || nRow == m_nHovered)
        return;
    const int nOld = m_nSelected;
    m_nSelected = m_nHovered = nRow;
    InvalidateRow(nOld);
    InvalidateRow(nRow);
}

void CObscureSearchListBase::OnMouseMove(UINT, CPoint point)
{
    // Each tracking request ends once its message is delivered, so every move renews it. The hover
    // time of 1 ms sets m_bHover almost at once.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    TrackRow(point.y);
}

LRESULT CObscureSearchListBase::OnMouseHover(WPARAM, LPARAM)
{
    m_bHover = 1;
    return 0;
}

LRESULT CObscureSearchListBase::OnMouseLeave(WPARAM, LPARAM)
{
    m_bHover = 0;
    // An open menu keeps the selection, because its command still needs the row after the mouse
    // has left the list.
    if (!m_bMenuOpen) {
        const int nOld = m_nSelected;
        m_nSelected = m_nHovered = -1;
        InvalidateRow(nOld);
    }
    return 0;
}

void CObscureSearchListBase::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = 1;
}

void CObscureSearchListBase::OnLButtonUp(UINT, CPoint point)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!rcClient.PtInRect(point) && OnReleaseOutside())
        return;
    // The row under the release point counts, not the one that was pressed.
    TrackRow(point.y);
    if (!IsListRow(RowAtY(point.y)) || !CRelationManager::GetSingleton())
        return;
    OnRowClicked(m_ids[RowAtY(point.y)]);
}

void CObscureSearchListBase::OnRButtonDown(UINT, CPoint point)
{
    // The row is selected before the menu opens, since OnCommand takes its user from the
    // selection.
    TrackRow(point.y);
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    OnRightClick(ptScreen);
}

// Ignores activation changes until a menu was opened or a button pressed, then hides the list on
// the next one. Both flags are cleared before hiding, so an activation message caused by the hide
// returns early.
void CObscureSearchListBase::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (!m_bMenuOpen && !m_bPressed)
        return;
    m_bMenuOpen = 0;
    m_bPressed = 0;
    ShowWindow(SW_HIDE);
    OnSelfHidden();
}

void CObscureSearchListBase::PopFriendMenu(CPoint ptScreen)
{
    CSkinMenu menu;
    menu.LoadMenu(IDR_OBSCURE_FRIEND_MENU);
    for (const auto& icon : kFriendMenuIcons)
        menu.SetItemIcon(static_cast<int>(icon[0]), g_AppResources.hPixbank, icon[1]);
    menu.m_nIconColumnWidth = 24;
    // Set before the menu's modal loop starts, so that OnMouseLeave keeps the row. TrackPopupMenu
    // posts its command, which arrives after this method has returned, so the flag is left for
    // HideForCommand or OnActivate to clear.
    m_bMenuOpen = 1;
    TrackMenu(menu, ptScreen);
}

void CObscureSearchListBase::TrackMenu(CMenu& menu, CPoint ptScreen)
{
    // A menu resource loads as a menu bar; the popup to track is its first submenu.
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

void CObscureSearchListBase::HideForCommand()
{
    m_bMenuOpen = 0;
    ShowWindow(SW_HIDE);
}

BOOL CObscureSearchListBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // Menu commands have a zero high word and no control handle; accelerators and control
    // notifications go to the base class.
    if (HIWORD(wParam) != 0 || lParam != 0 || !IsListCommand(nID))
        return CDialog::OnCommand(wParam, lParam);
    // The row is read before hiding: a command acts on the row the menu
    // was opened for.
    const uint32_t dwUserID = GetSelectedID();
    HideForCommand();
    OnSelfHidden();
    if (dwUserID)
        RunListCommand(nID, dwUserID);
    return TRUE;
}

// Gate for OnCommand: an ID missing here never reaches RunListCommand, so a new friend command
// needs an entry both here and in OnFriendCommand.
bool CObscureSearchListBase::IsListCommand(UINT nID) const
{
    switch (nID) {
    case ID_OBSCURE_SEND_MESSAGE: case ID_OBSCURE_SEND_FILE: case ID_OBSCURE_MODIFY_REMARK: case ID_OBSCURE_ADD_BLACK:
    case ID_OBSCURE_DELETE_FRIEND: case ID_OBSCURE_CHAT_RECORD: case ID_OBSCURE_FRIEND_INFO: return true;
    default: return false;
    }
}

void CObscureSearchListBase::RunListCommand(UINT nID, uint32_t dwUserID)
{
    OnFriendCommand(nID, dwUserID);
}

// Returns true for a friend command even when the manager or target it needs is absent and nothing
// is done; false means the ID is not one of them.
bool CObscureSearchListBase::OnFriendCommand(UINT nID, uint32_t dwUserID)
{
    switch (nID) {
    case ID_OBSCURE_SEND_MESSAGE:
        if (CChatManager::GetSingleton())
            CInfoManageHelper::PopPrivateChatMessage(dwUserID);
        return true;
    case ID_OBSCURE_SEND_FILE: {
        CChatManager* pChats = CChatManager::GetSingleton();
        if (!pChats)
            return true;
        // The chat is opened first so that FindPrivateChatDlg can find its window, which is then
        // sent the same message a click on its send file button would produce.
        CInfoManageHelper::PopPrivateChatMessage(dwUserID);
        CPrivateChatDlg2* pChat = pChats->FindPrivateChatDlg(dwUserID);
        CWnd* pWnd = pChat ? pChat->GetChatWnd() : nullptr;
        if (pWnd && pWnd->GetSafeHwnd()) {
            HWND hButton = ::GetDlgItem(pWnd->GetSafeHwnd(), kSendFileButton);
            pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(kSendFileButton, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
        }
        return true;
    }
    case ID_OBSCURE_MODIFY_REMARK:
        if (m_pFriends)
            m_pFriends->ModifyRemark(dwUserID);
        return true;
    case ID_OBSCURE_ADD_BLACK:
        if (m_pFriends)
            m_pFriends->AddToBlackList(dwUserID);
        return true;
    case ID_OBSCURE_DELETE_FRIEND:
        if (SysMsgBox(L"确定要删除该好友吗？", this, 2, kCaption, CSysMsgDlg::BUTTONS_OK_CANCEL) == IDOK && m_pFriends)
            m_pFriends->DeleteFriend(dwUserID);
        return true;
    case ID_OBSCURE_CHAT_RECORD:
        GetRecordsManagerWindow().ShowConversation(0, dwUserID);
        return true;
    case ID_OBSCURE_FRIEND_INFO:
        if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
            pInfo->PopSeeInforDlgByID(dwUserID, 1);
        return true;
    default:
        return false;
    }
}
