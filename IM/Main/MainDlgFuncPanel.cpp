/*
 * Runs the three-button switch that chooses which panel the buddy-list window shows. A click
 * reaches Select, which records the button, redraws the button images from that record and then
 * tells the buddy-list window to show the matching panel. Layout places the buttons in a row or a
 * column and stores the resulting size; it runs at start-up and on each resize. The tooltip
 * control asks for its text through OnNotify.
 */
#include "IM/Main/MainDlgFuncPanel.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "WySystem/Log.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CMainDlgFuncPanel, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_FUNC_FRIENDS, OnFriends)
    ON_BN_CLICKED(IDC_FUNC_VOICE, OnVoice)
    ON_BN_CLICKED(IDC_FUNC_GAMES, OnGames)
END_MESSAGE_MAP()

namespace {
// These three arrays are parallel and follow the BUTTON_ enum order, so a new button needs an
// entry at the same index in each.
const UINT kButtonIDs[CMainDlgFuncPanel::BUTTON_COUNT] = {IDC_FUNC_FRIENDS, IDC_FUNC_VOICE, IDC_FUNC_GAMES};
const UINT kIconIDs[CMainDlgFuncPanel::BUTTON_COUNT] = {2000, 2001, 2002};
const wchar_t* const kTips[CMainDlgFuncPanel::BUTTON_COUNT] = {L"好友面板", L"语音频道", L"网游收藏"};
} // namespace

BOOL CMainDlgFuncPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_buttons[i].SubclassDlgItem(kButtonIDs[i], this);
    m_nSelected = BUTTON_FRIENDS;
    // The direction must be known before Layout below, which reads it for both the positions and
    // the size.
    m_bHorizontal = CCommonDlgManager::GetSkinPosValue(L"mainskinpos", L"FuncPanelMode") == 1;
    SetButtonImages();
    Layout();
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.Activate(TRUE);
    for (CFreeUIButton& button : m_buttons)
        m_tooltip.AddTool(&button);
    return TRUE;
}

// Reads m_nSelected, so callers set that first. The selected button differs from the others only
// in its first image number, 263 instead of 0.
void CMainDlgFuncPanel::SetButtonImages()
{
    HMODULE hSkin = g_AppResources.hVeneer;
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        CFreeUIButton& button = m_buttons[i];
        if (i == m_nSelected)
            button.SetImageID(hSkin, 263, 265, 263, 0, TRUE);
        else
            button.SetImageID(hSkin, 0, 265, 263, 0, TRUE);
        button.SetIcon(hSkin, kIconIDs[i], kIconIDs[i]);
        button.RecalcContentPos();
        button.SetTransparentColor(FREEUI_KEY_COLOR, TRUE);
        button.Invalidate();
    }
}

// Buttons keep their own size and are only moved. With three buttons of 40 by 30, a row puts them
// at x 0, 40 and 80 and gives a size of 120 by 30; a column puts them at y 0, 30 and 60 and gives
// 40 by 90.
void CMainDlgFuncPanel::Layout()
{
    int nPos = 0, nCross = 0;
    for (CFreeUIButton& button : m_buttons) {
        // A size message can arrive before OnInitDialog has attached the buttons.
        if (!button.GetSafeHwnd())
            continue;
        CRect rc;
        button.GetWindowRect(&rc);
        const int nAlong = m_bHorizontal ? rc.Width() : rc.Height();
        const int nAcross = m_bHorizontal ? rc.Height() : rc.Width();
        button.SetWindowPos(nullptr, m_bHorizontal ? nPos : 0, m_bHorizontal ? 0 : nPos, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        nPos += nAlong;
        nCross = std::max(nCross, nAcross);
    }
    m_size = m_bHorizontal ? SIZE{nPos, nCross} : SIZE{nCross, nPos};
}

void CMainDlgFuncPanel::Select(int nButton)
{
    if (nButton == m_nSelected || nButton < 0 || nButton >= BUTTON_COUNT)
        return;
    m_nSelected = nButton;
    SetButtonImages();
    CIMDlg* pBuddy = GetBuddyListWindow();
    if (!pBuddy)
        return;
    switch (nButton) {
    case BUTTON_FRIENDS: pBuddy->ShowFriendPanel(); break;
    case BUTTON_VOICE: pBuddy->ShowVoicePanel(); break;
    // The range check above leaves only BUTTON_GAMES for this case.
    default: pBuddy->ShowGamePanel(); break;
    }
}

BOOL CMainDlgFuncPanel::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CMainDlgFuncPanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr->code != TTN_NEEDTEXTW)
        return CDialog::OnNotify(wParam, lParam, pResult);
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // With this flag idFrom holds the button's window handle, which is turned back into a control
    // ID below.
    if (!(pInfo->uFlags & TTF_IDISHWND))
        return FALSE;
    if (!CIMMainDlg::GetSingleton())
        appAssertReleaseReport("pMainDlg", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    const int nID = ::GetDlgCtrlID(reinterpret_cast<HWND>(pHdr->idFrom));
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (static_cast<UINT>(nID) == kButtonIDs[i]) {
            pInfo->lpszText = const_cast<wchar_t*>(kTips[i]);
            *pResult = 0;
            return TRUE;
        }
    }
    return FALSE;
}

void CMainDlgFuncPanel::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Layout();
}

void CMainDlgFuncPanel::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    m_bmpPaint.DeleteObject();
    m_bmpPaint.CreateCompatibleBitmap(&dc, std::max(1, rc.Width()), std::max(1, rc.Height()));
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_bmpPaint);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before the buttons are given its handle.
    mem.SelectObject(pOld);
    for (CFreeUIButton& button : m_buttons)
        button.SetBackBitmap(static_cast<HBITMAP>(m_bmpPaint.GetSafeHandle()));
}

void CMainDlgFuncPanel::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    Invalidate();
}
