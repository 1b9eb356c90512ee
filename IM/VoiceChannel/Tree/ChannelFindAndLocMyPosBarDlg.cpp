/*
 * Runs a narrow bar with three buttons: find, my position and expand all. Clicks go to m_pPane,
 * which does the work and holds the expanded state; the bar only mirrors that state in its icon
 * and tip. LoadSkinImage loads the plain bitmaps and has them colorised, and ComposeBackground
 * joins the result into m_bmpComposed. OnPaint copies that bitmap to the screen, and the buttons
 * use the same one as their background.
 */
#include "IM/VoiceChannel/Tree/ChannelFindAndLocMyPosBarDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Panes/VoiceChannelChatLeftDlg.h"
#include "IM/VoiceChannel/Window/ChannelBitmaps.h"
#include "WySystem/Log.h"

#include <algorithm>

namespace {
// Left cap, middle and right cap, in the order of the bitmap arrays; the middle one is stretched.
const UINT kBackBitmaps[3] = {226, 227, 228};
const int kButtonHeight = 16;
// The find button ends at 5 + 50 = 55, where the next one starts.
const int kFindX = 5, kFindWidth = 50;
const int kMyPosX = 55, kMyPosWidth = 75;
// Measured from the bar's right edge: 21 less the 16 of the button leaves 5 pixels free.
const int kExpandToRight = 21, kExpandSize = 16;
} // namespace

BEGIN_MESSAGE_MAP(CChannelFindAndLocMyPosBarDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_FIND_BAR_MY_POS, OnMyPosClicked)
    ON_BN_CLICKED(IDC_FIND_BAR_FIND, OnFindClicked)
    ON_BN_CLICKED(IDC_FIND_BAR_EXPAND, OnExpandClicked)
END_MESSAGE_MAP()

void CChannelFindAndLocMyPosBarDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_BAR_MY_POS, m_btnMyPos);
    DDX_Control(pDX, IDC_FIND_BAR_FIND, m_btnFind);
    DDX_Control(pDX, IDC_FIND_BAR_EXPAND, m_btnExpand);
}

BOOL CChannelFindAndLocMyPosBarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadSkinImage();
    HMODULE hIcons = g_AppResources.hPixbank;
    m_btnMyPos.SetIcon(hIcons, ICON_MY_POS, ICON_MY_POS);
    m_btnFind.SetIcon(hIcons, ICON_FIND, ICON_FIND);
    m_btnExpand.SetIcon(hIcons, m_nExpandIcon, m_nExpandIcon);
    SetButtonTextColour(kTextColour);
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    // Added without a text, so the tooltip asks for it each time and OnNotify can answer with the
    // current state.
    m_toolTip.AddTool(&m_btnExpand);
    m_toolTip.AddTool(&m_btnFind, L"找人");
    m_toolTip.AddTool(&m_btnMyPos, L"我的位置");
    CRect rc;
    GetClientRect(&rc);
    // A size message that came while the dialog was being created found no buttons to place, so
    // the layout is done once here.
    Layout(rc.Width(), rc.Height());
    return TRUE;
}

BOOL CChannelFindAndLocMyPosBarDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip learns of the mouse over the buttons only through relayed messages. Messages can
    // pass here before it has been created, hence the test.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CChannelFindAndLocMyPosBarDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // Only the header is sure to be there until the code has been compared; uFlags may be read
    // after that, so the order of the two tests matters.
    if (pInfo->hdr.code != TTN_NEEDTEXTW || !(pInfo->uFlags & TTF_IDISHWND))
        return CDialog::OnNotify(wParam, lParam, pResult);
    // With TTF_IDISHWND set, idFrom carries the tool's window handle instead of an id.
    const HWND hTool = reinterpret_cast<HWND>(pInfo->hdr.idFrom);
    const wchar_t* pszText = hTool == m_btnFind.m_hWnd ? L"找人"
                             : hTool == m_btnMyPos.m_hWnd ? L"我的位置"
                             : hTool == m_btnExpand.m_hWnd ? ExpandTip()
                                                           : nullptr;
    if (!pszText)
        return CDialog::OnNotify(wParam, lParam, pResult);
    // The pointer stays valid after the return because the texts are string literals; the cast is
    // there for the field's non-const type.
    pInfo->lpszText = const_cast<wchar_t*>(pszText);
    *pResult = 0;
    return TRUE;
}

// The tip names what a click does.
const wchar_t* CChannelFindAndLocMyPosBarDlg::ExpandTip() const
{
    // Without a pane the bar counts as collapsed and offers to expand.
    return m_pPane && m_pPane->m_bAllExpanded ? L"收起所有频道" : L"展开所有频道";
}

std::vector<stColorizeCopy> CChannelFindAndLocMyPosBarDlg::ColorizeCopies()
{
    // The plain bitmaps stay as loaded, so a new colour starts from the original pixels and not
    // from colorised ones.
    return {{&m_bmpBackPlain[0], &m_bmpBack[0]}, {&m_bmpBackPlain[1], &m_bmpBack[1]}, {&m_bmpBackPlain[2], &m_bmpBack[2]}};
}

void CChannelFindAndLocMyPosBarDlg::LoadSkinImage()
{
    HMODULE hSkin = g_AppResources.hVeneer;
    for (int i = 0; i < 3; ++i)
        LoadChannelBitmap(m_bmpBackPlain[i], hSkin, kBackBitmaps[i]);
    // A cap that failed to load counts as 0 by 0, which keeps the size arithmetic defined.
    m_sizeLeft = m_bmpBackPlain[0].GetSafeHandle() ? CFreeUIHelper::GetBitmapSize(&m_bmpBackPlain[0]) : SIZE{0, 0};
    m_sizeRight = m_bmpBackPlain[2].GetSafeHandle() ? CFreeUIHelper::GetBitmapSize(&m_bmpBackPlain[2]) : SIZE{0, 0};
    CreateColorizeBitmaps();
    LoadColorizeParam();
    UpdateColorize();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CChannelFindAndLocMyPosBarDlg::SetButtonTextColour(COLORREF cr)
{
    for (CFreeUIButton* pButton : {&m_btnMyPos, &m_btnFind}) {
        pButton->m_crText = cr;
        pButton->m_crLight = cr;
        if (pButton->GetSafeHwnd())
            pButton->Invalidate(FALSE);
    }
}

// Takes screen coordinates, since GetWindowRect returns those. The right and bottom edges lie
// outside, as PtInRect defines it.
bool CChannelFindAndLocMyPosBarDlg::IsPointOnFindButton(int x, int y) const
{
    if (!m_btnFind.GetSafeHwnd())
        return false;
    CRect rc;
    m_btnFind.GetWindowRect(&rc);
    return rc.PtInRect(CPoint(x, y)) != FALSE;
}

// Changes the icon alone and leaves the pane untouched, so the caller passes the state the pane
// already has.
void CChannelFindAndLocMyPosBarDlg::ShowExpandState(bool bExpanded)
{
    m_nExpandIcon = bExpanded ? ICON_EXPANDED : ICON_COLLAPSED;
    m_btnExpand.SetIcon(g_AppResources.hPixbank, m_nExpandIcon, m_nExpandIcon);
    if (m_btnExpand.GetSafeHwnd())
        m_btnExpand.Invalidate(FALSE);
}

void CChannelFindAndLocMyPosBarDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CChannelFindAndLocMyPosBarDlg::Layout(int cx, int cy)
{
    // WM_SIZE can arrive before DoDataExchange has attached the buttons.
    if (!m_btnMyPos.GetSafeHwnd())
        return;
    // Centres the row: a bar 30 pixels high gives y = 7.
    const int y = (cy - kButtonHeight) / 2;
    m_btnFind.MoveWindow(kFindX, y, kFindWidth, kButtonHeight);
    m_btnMyPos.MoveWindow(kMyPosX, y, kMyPosWidth, kButtonHeight);
    // Follows the right edge: at a width of 200 the button spans 179 to 195.
    m_btnExpand.MoveWindow(cx - kExpandToRight, y, kExpandSize, kExpandSize);
    for (CFreeUIButton* pButton : {&m_btnMyPos, &m_btnFind, &m_btnExpand})
        pButton->RecalcContentPos();
    Invalidate(FALSE);
}

BOOL CChannelFindAndLocMyPosBarDlg::OnEraseBkgnd(CDC*)
{
    // Claims the erase without drawing, because OnPaint covers the whole client area and an erase
    // before it would flicker.
    return TRUE;
}

void CChannelFindAndLocMyPosBarDlg::ComposeBackground(int cx, int cy)
{
    CClientDC screen(this);
    // The buttons hold the raw handle of m_bmpComposed, so they let go of it before the bitmap is
    // deleted.
    for (CFreeUIButton* pButton : {&m_btnMyPos, &m_btnFind, &m_btnExpand})
        pButton->SetBackBitmap(nullptr);
    m_bmpComposed.DeleteObject();
    // Made compatible with the window's DC: a new memory DC holds a monochrome bitmap, and one
    // matched to it would lose the colours.
    m_bmpComposed.CreateCompatibleBitmap(&screen, cx, cy);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&m_bmpComposed);
    // The caps may carry the skin's key colour in their corners.
    dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    if (m_bmpBack[0].GetSafeHandle() && m_bmpBack[1].GetSafeHandle() && m_bmpBack[2].GetSafeHandle()) {
        // The bitmaps drawn below are colorised, so the colour to leave out has to be the
        // colorised key as well.
        COLORREF crKey = CFreeUIHelper::ColorizeColor(FREEUI_KEY_COLOR);
        CFreeUIHelper::GetColorizedKeyColor(FREEUI_KEY_COLOR, crKey);
        CFreeUIHelper::DrawTransparentImage(&m_bmpBack[0], &dc, CPoint(0, 0), crKey);
        CFreeUIHelper::DrawTransparentImage(&m_bmpBack[2], &dc, CPoint(cx - m_sizeRight.cx, 0), crKey);
        const SIZE middle = CFreeUIHelper::GetBitmapSize(&m_bmpBack[1]);
        CDC src;
        src.CreateCompatibleDC(&dc);
        CBitmap* pOldSrc = src.SelectObject(&m_bmpBack[1]);
        // The middle fills what the caps leave: a width of 300 with caps of 10 and 12 gives 278. A
        // bar narrower than both caps would give a negative width, which is raised to 0.
        dc.TransparentBlt(m_sizeLeft.cx, 0, std::max(0, static_cast<int>(cx - m_sizeRight.cx - m_sizeLeft.cx)), cy, &src, 0, 0, middle.cx,
                          middle.cy, crKey);
        src.SelectObject(pOldSrc);
    }
    // A bitmap can be selected into only one DC at a time, so it is released here before OnPaint
    // or a button selects it.
    dc.SelectObject(pOld);
    // Only the handle is passed on; m_bmpComposed still deletes the bitmap at the next
    // composition.
    for (CFreeUIButton* pButton : {&m_btnMyPos, &m_btnFind, &m_btnExpand})
        pButton->SetBackBitmap(static_cast<HBITMAP>(m_bmpComposed.GetSafeHandle()));
}

void CChannelFindAndLocMyPosBarDlg::OnPaint()
{
    // Constructed before the empty test, because it validates the window; returning without it
    // would bring WM_PAINT again.
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return;
    // Composed anew at every paint, so a changed size or skin needs no more than an Invalidate.
    ComposeBackground(rc.Width(), rc.Height());
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap* pOld = dc.SelectObject(&m_bmpComposed);
    paint.BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOld);
}

bool CChannelFindAndLocMyPosBarDlg::HasPane()
{
    return WY_CHECK(m_pPane, "pMainDlg");
}

void CChannelFindAndLocMyPosBarDlg::OnMyPosClicked()
{
    if (HasPane())
        m_pPane->LocateMyself();
}

void CChannelFindAndLocMyPosBarDlg::OnFindClicked()
{
    if (HasPane())
        m_pPane->ToggleFindResult();
}

void CChannelFindAndLocMyPosBarDlg::OnExpandClicked()
{
    if (!HasPane())
        return;
    m_pPane->ToggleExpandAll();
    // Read after the toggle, so the icon shows the state the pane has ended up in.
    ShowExpandState(m_pPane->m_bAllExpanded);
}
