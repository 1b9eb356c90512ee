/*
 * Shows the user's channel nickname, way of speaking and message options, and writes them back on
 * request. LoadSettings copies the main character's data into the controls; SaveResult does the
 * reverse after its checks, so edits stay in the controls until then. The speaking choice is
 * handed to m_speak, which this page binds, initialises, loads, stores and feeds with radio clicks
 * and slider moves. Positions, titles and option flags come from the tables at the top, which the
 * methods walk by index.
 */
#include "IM/VoiceChannel/Personal/ChannelUserBaseInforSetDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Personal/ChannelNickName.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
// The option boxes and their flags, in the order the page saves them.
const struct {
    // Loading, saving and binding all pair kOptions[i] with m_chkOptions[i] or its control id, so
    // a new option needs a row here and a higher OPTION_COUNT. The flags are single bits of
    // dwOptionBits and don't follow the row order.
    UINT nID;
    uint32_t dwFlag;
} kOptions[CChannelUserBaseInforSetDlg::OPTION_COUNT] = {
    {IDC_USERBASE_MIC_BOOST, 0x01},    {IDC_USERBASE_ENTRY_SOUND, 0x04},   {IDC_USERBASE_ENTRY_TEXT, 0x02},
    {IDC_USERBASE_NO_TALK_HINT, 0x10}, {IDC_USERBASE_SHOW_WHISPERS, 0x20},
};
// DoDataExchange binds these one to one to m_titles, so the table, that array and the loop's bound
// of 4 must change together.
const UINT kTitleIDs[] = {IDC_USERBASE_PERSONAL_TITLE, IDC_USERBASE_NICK_LABEL, IDC_USERBASE_TALK_TITLE, IDC_USERBASE_MESSAGE_TITLE};
// Each line runs beside a section title: the titles start at y 12, 96 and 219 and end by x 67, and
// OnPaint starts the lines at x 70. Moving a title in kPlaces means moving its line here.
const int kSeparatorY[] = {16, 100, 224};
const COLORREF kSeparator = RGB(200, 233, 242);
const int kNickChars = 16;
const wchar_t kEmptyNick[] = L"用户频道昵称不能为空！";

struct stPlace {
    UINT nID;
    int x, y, cx, cy;
};
const stPlace kPlaces[] = {
    {IDC_USERBASE_PERSONAL_TITLE, 15, 12, 52, 15}, {IDC_USERBASE_NICK_LABEL, 39, 35, 74, 15},
    {IDC_USERBASE_NICK, 39, 52, 285, 20},          {IDC_USERBASE_TALK_TITLE, 15, 96, 52, 15},
    {IDC_SPEAK_KEY_RADIO, 39, 119, 72, 15},        {IDC_USERBASE_KEY, 115, 117, 92, 20},
    {IDC_SPEAK_KEY_LABEL, 212, 120, 75, 15},       {IDC_SPEAK_MOUSE_RADIO, 39, 148, 96, 15},
    {IDC_SPEAK_MOUSE_LIST, 140, 143, 143, 20},     {IDC_USERBASE_FREE_RADIO, 39, 175, 72, 15},
    {IDC_SPEAK_LEVEL, 109, 175, 178, 15},          {IDC_SPEAK_QUIET_LABEL, 114, 191, 61, 15},
    {IDC_SPEAK_NOISY_LABEL, 222, 191, 61, 15},     {IDC_USERBASE_MESSAGE_TITLE, 14, 219, 52, 15},
    {IDC_USERBASE_ENTRY_TEXT, 39, 243, 197, 15},   {IDC_USERBASE_ENTRY_SOUND, 39, 268, 197, 15},
    {IDC_USERBASE_NO_TALK_HINT, 39, 293, 197, 15}, {IDC_USERBASE_SHOW_WHISPERS, 39, 318, 197, 15},
};
} // namespace

BEGIN_MESSAGE_MAP(CChannelUserBaseInforSetDlg, CChannelSetPageDlg)
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CChannelUserBaseInforSetDlg::CChannelUserBaseInforSetDlg() : CChannelSetPageDlg(IDD) {}

// Binds the members to the template's controls. OnInitDialog relies on this having happened in its
// base call before it touches any of them.
void CChannelUserBaseInforSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelSetPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USERBASE_NICK, m_edtNick);
    m_speak.Bind(pDX, IDC_USERBASE_KEY);
    for (int i = 0; i < OPTION_COUNT; ++i)
        DDX_Control(pDX, static_cast<int>(kOptions[i].nID), m_chkOptions[i]);
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, static_cast<int>(kTitleIDs[i]), m_titles[i]);
}

BOOL CChannelUserBaseInforSetDlg::OnInitDialog()
{
    CChannelSetPageDlg::OnInitDialog();
    m_edtNick.UseDefaultImages();
    if (g_pDefaultFont)
        m_edtNick.SetFont(g_pDefaultFont);
    m_edtNick.SetLimitChars(kNickChars);
    for (CSkinCheckBox& box : m_chkOptions)
        box.UseDefaultImages();
    // The speak controls are set up before LoadSettings fills them through m_speak.Load.
    m_speak.Init();
    LoadSettings();
    LayOut();
    DropOwnNotices();
    return TRUE;
}

// Places the controls in pixels from kPlaces, overriding the template's positions. An id without a
// control is skipped.
void CChannelUserBaseInforSetDlg::LayOut()
{
    for (CFreeUIStatic& title : m_titles) {
        title.m_crBack = BackColour();
        title.m_pFont = g_pDefaultFont;
    }
    for (const stPlace& place : kPlaces)
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(place.nID)))
            pWnd->MoveWindow(place.x, place.y, place.cx, place.cy);
}

// The speak controls arrive as pointers to a derived type, and the iterator constructor converts
// each one to IColourTarget. The pointers added here refer to members of the page, so the list
// must not outlive it.
std::vector<IColourTarget*> CChannelUserBaseInforSetDlg::ColouredControls()
{
    const std::vector<CFreeColorizeCopies*> speak = m_speak.Controls();
    std::vector<IColourTarget*> controls(speak.begin(), speak.end());
    controls.push_back(&m_edtNick);
    for (CSkinCheckBox& box : m_chkOptions)
        controls.push_back(&box);
    return controls;
}

// Does nothing without a main character or before the page has a window. Called again on an open
// page, it replaces whatever the user has typed but not saved.
void CChannelUserBaseInforSetDlg::LoadSettings()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe || !GetSafeHwnd())
        return;
    // The nickname is a fixed-size byte field, so its size is passed along and the bytes are
    // converted from the OEM code page. The result is cut to 32 characters, which is twice the
    // limit set on the box.
    m_edtNick.SetWindowText(appFieldToWide(pMe->m_channelNickName, sizeof(pMe->m_channelNickName), CP_OEMCP).substr(0, 32).c_str());
    const stVoiceChannelSysSet& set = pMe->m_sysSet.voiceChannelSet;
    m_speak.Load(set, pMe->m_sysSet.voiceChannelSetExtra, false);
    for (int i = 0; i < OPTION_COUNT; ++i)
        Check(kOptions[i].nID, (set.dwOptionBits & kOptions[i].dwFlag) != 0);
}

bool CChannelUserBaseInforSetDlg::CheckNickName()
{
    if (!TextOf(m_edtNick).empty())
        return true;
    ShowTip(IDC_USERBASE_NICK, kEmptyNick);
    return false;
}

// Returns false without a main character too, in which case no balloon is shown.
bool CChannelUserBaseInforSetDlg::SaveResult()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe || !CheckNickName())
        return false;
    // Every check comes before anything is stored: a refused key must not
    // leave a new nickname sent.
    if (m_speak.Mode() == CChannelSpeakChoice::MODE_KEY) {
        // Only the held-key mode needs this check; in the other modes an empty key box doesn't
        // block saving.
        const uint32_t dwCode = m_speak.m_key.GetKey();
        if (dwCode == 0) {
            ShowTip(IDC_USERBASE_KEY, L"按键说话快捷键不能为空！");
            return false;
        }
        if (!IsSpeakKeyAllowed(dwCode, this))
            return false;
    }
    // From here on nothing can make the save fail, so the nickname, the settings in memory, their
    // saving and the speak button follow one another without a way back.
    CommitChannelNickName(ChannelNickBytes(TextOf(m_edtNick)));
    stVoiceChannelSysSet& set = pMe->m_sysSet.voiceChannelSet;
    stVoiceChannelSysSetExtra& extra = pMe->m_sysSet.voiceChannelSetExtra;
    m_speak.Store(set, extra);
    // Sets or clears only the page's own bits and keeps the rest. With dwOptionBits 0x45 and the
    // 0x01 box cleared, 0x45 & ~0x01 gives 0x44, so the bit 0x40 that no box here owns survives.
    for (int i = 0; i < OPTION_COUNT; ++i)
        set.dwOptionBits = IsChecked(kOptions[i].nID) ? (set.dwOptionBits | kOptions[i].dwFlag) : (set.dwOptionBits & ~kOptions[i].dwFlag);
    pMe->SaveVoiceChannelSysSet();
    CChannelSpeakChoice::UpdateChannelSpeakButton(set, extra);
    return true;
}

BOOL CChannelUserBaseInforSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A click that m_speak recognises as one of its radios ends here; everything else goes on to
    // the base class.
    if (HIWORD(wParam) == BN_CLICKED && m_speak.OnRadio(LOWORD(wParam)))
        return TRUE;
    return CChannelSetPageDlg::OnCommand(wParam, lParam);
}

// The handler gets the scrolling of every slider on the page, so it compares window handles to
// pick out the voice level. The level is applied during the drag, but only while there is a usable
// channel window.
void CChannelUserBaseInforSetDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar->GetSafeHwnd() == m_speak.m_level.GetSafeHwnd() && UsableVoiceChannelWindow())
        CChannelSpeakChoice::ApplyLevel(m_speak.m_level.GetPos());
}

// Focus given to the page itself is passed to the nickname box, with the caret after the last
// character and nothing selected, so typing extends the name instead of replacing it.
void CChannelUserBaseInforSetDlg::OnSetFocus(CWnd*)
{
    m_edtNick.SetFocus();
    const int nEnd = m_edtNick.GetWindowTextLength();
    m_edtNick.SetSel(nEnd, nEnd);
}

void CChannelUserBaseInforSetDlg::OnPaint()
{
    CPaintDC dc(this);
    const COLORREF cr = CFreeUIHelper::ColorizeColor(kSeparator);
    for (int y : kSeparatorY)
        dc.FillSolidRect(70, y, 292, 1, cr);
}
