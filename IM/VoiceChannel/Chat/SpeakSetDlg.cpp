/*
 * Lets the user edit the speak settings in a fixed-size popup that writes them back when the
 * activation leaves it. ShowAbove places the window, fills m_speak from the settings and shows it;
 * while it is up, OnCommand hands radio clicks to m_speak, OnHScroll applies the level, and
 * OnActivate ends the visit by saving and hiding. The settings live in the CMainCharacter
 * singleton, so loading and saving do nothing without it. Window, radios and static controls share
 * the colour from BackColour, which has to be fetched again after a scheme change.
 */
#include "IM/VoiceChannel/Chat/SpeakSetDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinDropDownList.h"
#include "IM/Managers/VoiceSettingWindow.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IMLib/Logon/MainCharacter.h"

namespace {
const COLORREF kBack = RGB(241, 248, 255);
const COLORREF kFrame = RGB(180, 218, 255);
const UINT kButtonNormal = 333, kButtonPressed = 334, kButtonHover = 335, kButtonDisabled = 336;

struct stPlace {
    UINT nID;
    int x, y, cx, cy;
};
// Client pixels for MoveWindow, not dialog units, so the layout does not depend on the dialog
// font.
const stPlace kPlaces[] = {
    {IDC_SPEAK_KEY_RADIO, 13, 14, 75, 15},     {IDC_SPEAKSET_KEY, 112, 12, 92, 20},        {IDC_SPEAK_KEY_LABEL, 207, 16, 75, 15},
    {IDC_SPEAK_MOUSE_RADIO, 13, 42, 96, 15},   {IDC_SPEAK_MOUSE_LIST, 112, 40, 166, 20},   {IDC_SPEAKSET_FREE_RADIO, 13, 71, 75, 15},
    {IDC_SPEAK_LEVEL, 107, 70, 177, 15},       {IDC_SPEAK_QUIET_LABEL, 112, 87, 70, 15},   {IDC_SPEAK_NOISY_LABEL, 220, 87, 70, 15},
};
} // namespace

BEGIN_MESSAGE_MAP(CSpeakSetDlg, CDialog)
    ON_WM_ACTIVATE()
    ON_WM_HSCROLL()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void CSpeakSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    m_speak.Bind(pDX, IDC_SPEAKSET_KEY);
}

BOOL CSpeakSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base OnInitDialog runs DoDataExchange, which binds m_speak to its controls; Init and the
    // radio loop therefore come after it.
    m_speak.Init();
    for (CSkinRadioButton& radio : m_speak.m_radios)
        radio.m_crBack = BackColour();
    m_btnAudio.CreateFromImage(this, IDC_SPEAKSET_AUDIO, g_AppResources.hPixbank, kButtonNormal, 13, 109, FALSE);
    m_btnAudio.SetImageID(g_AppResources.hPixbank, kButtonNormal, kButtonHover, kButtonPressed, kButtonDisabled, FALSE);
    m_btnAudio.SetWindowText(L"音频设置");
    m_btnAudio.SetTextPos(10, 5);
    m_btnAudio.m_pFont = g_pDefaultFont;
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    LayOut();
    return TRUE;
}

void CSpeakSetDlg::LayOut()
{
    for (const stPlace& place : kPlaces)
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(place.nID)))
            pWnd->MoveWindow(place.x, place.y, place.cx, place.cy);
}

COLORREF CSpeakSetDlg::BackColour() const
{
    return CFreeUIHelper::ColorizeColor(kBack);
}

void CSpeakSetDlg::LoadSettings()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (pMe && GetSafeHwnd())
        m_speak.Load(pMe->m_sysSet.voiceChannelSet, pMe->m_sysSet.voiceChannelSetExtra, true);
}

// Store fills the two references into the user's settings first, because both the write and the
// speak button's update work from what it put there.
void CSpeakSetDlg::SaveSettings()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe)
        return;
    stVoiceChannelSysSet& set = pMe->m_sysSet.voiceChannelSet;
    stVoiceChannelSysSetExtra& extra = pMe->m_sysSet.voiceChannelSetExtra;
    m_speak.Store(set, extra);
    pMe->SaveVoiceChannelSysSet();
    CChannelSpeakChoice::UpdateChannelSpeakButton(set, extra);
}

void CSpeakSetDlg::ShowAbove(POINT ptBottomCentre)
{
    // The x is the centre less half the width: for the point (500, 400) the popup's corner is at
    // 500 - 146 = 354 and 400 - 139 = 261. SWP_NOSIZE makes the two zeros irrelevant. Loading on
    // every showing replaces whatever the controls held from the last one.
    SetWindowPos(nullptr, ptBottomCentre.x - WIDTH / 2, ptBottomCentre.y - HEIGHT, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    LoadSettings();
    ShowWindow(SW_SHOW);
}

// The list's own drop-down takes the activation while it is open; the
// popup stays for it.
void CSpeakSetDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // A popup that is already hidden stores nothing, so OnCancel's hiding is not followed by a
    // save from here.
    if (nState != WA_INACTIVE || !IsWindowVisible())
        return;
    // pWndOther is null when the activation goes to another program's window. That counts as
    // leaving; testing hOther first keeps a null handle from matching a drop-down that does not
    // exist.
    const HWND hOther = pWndOther ? pWndOther->GetSafeHwnd() : nullptr;
    const HWND hDropDown = m_speak.m_mouse.m_pDropList ? m_speak.m_mouse.m_pDropList->GetSafeHwnd() : nullptr;
    if (hOther && (hOther == m_hWnd || hOther == hDropDown))
        return;
    SaveSettings();
    ShowWindow(SW_HIDE);
}

BOOL CSpeakSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && m_speak.OnRadio(nID))
        return TRUE;
    if (nID == IDC_SPEAKSET_AUDIO) {
        if (IVoiceChannelWindow* pWindow = UsableVoiceChannelWindow())
            OpenVoiceSettings(&pWindow->Dialog());
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The level takes effect while the slider moves; the stored settings change only in SaveSettings.
void CSpeakSetDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar->GetSafeHwnd() == m_speak.m_level.GetSafeHwnd())
        CChannelSpeakChoice::ApplyLevel(m_speak.m_level.GetPos());
}

BOOL CSpeakSetDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Drawn off screen and copied in one step; as the copy covers the whole client area, OnEraseBkgnd
// can skip erasing and nothing flickers.
void CSpeakSetDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&rc, BackColour());
    CBrush frame(CFreeUIHelper::ColorizeColor(kFrame));
    mem.FrameRect(&rc, &frame);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

HBRUSH CSpeakSetDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_BTN)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const COLORREF cr = BackColour();
    // The brush must outlive this call because the control paints with it afterwards, so it is a
    // member. It is made again only when the scheme colour differs from the one it was made with,
    // and the old handle goes before the new one is attached.
    if (!m_brBack.GetSafeHandle() || m_crBrush != cr) {
        m_brBack.DeleteObject();
        m_brBack.CreateSolidBrush(cr);
        m_crBrush = cr;
    }
    pDC->SetBkColor(cr);
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

void CSpeakSetDlg::TakeScheme(const CColourChange& change)
{
    if (!GetSafeHwnd())
        return;
    ColourSkinnedChildren(*this, change);
    for (CSkinRadioButton& radio : m_speak.m_radios)
        radio.m_crBack = BackColour();
    Invalidate();
}
