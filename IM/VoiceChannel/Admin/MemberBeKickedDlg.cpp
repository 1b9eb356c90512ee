/*
 * Tells a kicked user who removed him, from which channel and for how long. ShowMemberBeKickedDlg
 * finds or makes the one window, and SetKickInfo then fills its rich edit from the runs that
 * KickNoticeRuns builds. The kicker's id is a link that leads to OpenKicker. Both buttons destroy
 * the window, and PostNcDestroy deletes the object, so a pointer to it must not be kept past that.
 */
#include "IM/VoiceChannel/Admin/MemberBeKickedDlg.h"

#include "IM/Managers/SeeInfoWindowManager.h"
#include "IM/Managers/SettingWindowManager.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IMLib/Logon/MainCharacter.h"

#include <algorithm>
#include <cwchar>

namespace {
const COLORREF kGrey = RGB(80, 80, 80);
const COLORREF kBlue = RGB(0, 0, 255);
const int kIndent = 100;
const int kFontTwips = 180;
const UINT kIconNotice = 473;

void OpenKicker(uint32_t dwUserID)
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // The user's own id opens his settings page. Any other id, or no logged-on character, goes to
    // the info window, and nothing opens without its manager.
    if (pMe && pMe->m_id == dwUserID)
        GetSettingWindowManager().ShowSettingPage(ISettingWindowManager::PAGE_BASE_INFO, true);
    else if (ISeeInfoWindowManager* pInfo = GetSeeInfoWindowManager())
        pInfo->PopSeeInforDlgByID(dwUserID, 1);
}
} // namespace

uint32_t KickBanMinutes(uint32_t dwSeconds)
{
    // Rounds up: 60 seconds give 1, 61 give 2, and 0 gives 0. Adding 59 before dividing would wrap
    // for values near the 32-bit maximum.
    return dwSeconds / 60 + (dwSeconds % 60 != 0 ? 1 : 0);
}

std::vector<stKickNoticeRun> KickNoticeRuns(uint32_t dwKicker, const std::wstring& channel, const std::wstring& kicker,
                                            uint32_t dwSeconds)
{
    // Four runs are common to both forms, and only the id is a link. Zero seconds adds a full
    // stop, five runs in all; 90 seconds adds a comma and "[2]" minutes, six in all.
    std::vector<stKickNoticeRun> runs = {
        {L"您被管理员", kGrey, false},
        {kicker, kGrey, false},
        {std::to_wstring(dwKicker), kBlue, true},
        {L"踢出了【" + channel + L"】频道", kGrey, false},
    };
    if (dwSeconds == 0) {
        runs.push_back({L"。", kGrey, false});
        return runs;
    }
    runs.push_back({L"，", kGrey, false});
    runs.push_back({L"[" + std::to_wstring(KickBanMinutes(dwSeconds)) + L"]分钟内无法进入。", kGrey, false});
    return runs;
}

CMemberBeKickedDlg* CMemberBeKickedDlg::s_pInstance = nullptr;

IMPLEMENT_DYNAMIC(CMemberBeKickedDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CMemberBeKickedDlg, CChannelPromptDlg)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMemberBeKickedDlg::CMemberBeKickedDlg()
    : CChannelPromptDlg(IDD_MEMBER_BE_KICKED, CWnd::GetDesktopWindow(), ExitButton | MinimizeButton)
{
    AddPushButton(m_btnOK);
    s_pInstance = this;
}

CMemberBeKickedDlg::~CMemberBeKickedDlg()
{
    // OnDestroy has normally cleared the pointer already, and a new notice may have taken it
    // since; the test leaves that one in place.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

BOOL CMemberBeKickedDlg::Create()
{
    return CChannelPromptDlg::Create(IDD_MEMBER_BE_KICKED, CWnd::GetDesktopWindow());
}

void CMemberBeKickedDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CMemberBeKickedDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    SetIcon(kIconNotice, CPoint(12, 50));
    PlaceWindow(L"Vorna提示", kWidth, kHeight);
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcButton);
    m_btnOK.MoveWindow((rcClient.Width() - rcButton.Width()) / 2, ButtonTop(rcButton.Height()), rcButton.Width(), rcButton.Height());
    // The max calls keep the right and bottom edges from falling left of or above the origin. A
    // client area of 307 by 155 gives 60 to 295 across and 45 to 115 down.
    m_view.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY,
                  CRect(60, 45, std::max(60, rcClient.Width() - 12), std::max(45, rcClient.Height() - 40)), this, IDC_KICKED_VIEW);
    m_view.Init(m_hWnd);
    m_view.SetReadOnly(TRUE);
    m_view.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    m_view.SetAutoURLDetect(FALSE);
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    m_view.GetDefaultCharFormat(format);
    // The mask names the fields that count, so CFM_BOLD with the effect bit cleared turns bold off
    // rather than leaving it alone. The height is in twips, 20 to a point: 180 is 9 points.
    format.dwMask |= CFM_FACE | CFM_SIZE | CFM_BOLD;
    format.dwEffects &= ~CFE_BOLD;
    format.yHeight = kFontTwips;
    wcscpy_s(format.szFaceName, L"宋体");
    m_view.SetDefaultCharFormat(format);
    return TRUE;
}

void CMemberBeKickedDlg::SetKickInfo(uint32_t dwKicker, const std::wstring& channel, const std::wstring& kicker, uint32_t dwSeconds)
{
    // The text goes straight into the view and is not stored, so a call before the window exists
    // is dropped.
    if (!m_view.GetSafeHwnd())
        return;
    // Clearing first lets a second kick replace the text instead of adding to it.
    m_view.ClearScreen();
    m_view.BeginInsertMsg();
    m_view.SetIndent(kIndent);
    for (const stKickNoticeRun& run : KickNoticeRuns(dwKicker, channel, kicker, dwSeconds)) {
        if (!run.bLink) {
            m_view.InsertMsgText(run.text, run.cr, false);
            continue;
        }
        CWYIMShowRichEdit::stLinkInfo link;
        link.strText = run.text;
        link.dwParam = dwKicker;
        link.kind = CWYIMShowRichEdit::LINK_ACTION;
        // The action captures nothing, so it holds no pointer to this dialog; the id travels in
        // dwParam.
        link.action = [](const std::wstring&, uint32_t dwID) { OpenKicker(dwID); };
        m_view.InsertMsgText(run.text, run.cr, false, true, &link);
    }
    m_view.EndInsertMsg(2);
    m_view.SetSel(0, 0, true);
}

void CMemberBeKickedDlg::OnOK()
{
    // A modeless dialog has to be destroyed; EndDialog would only hide it and the object would
    // stay.
    DestroyWindow();
}

void CMemberBeKickedDlg::OnCancel()
{
    DestroyWindow();
}

void CMemberBeKickedDlg::OnDestroy()
{
    CChannelPromptDlg::OnDestroy();
    // Cleared as soon as the window goes, so a kick arriving before the object is deleted makes a
    // new notice.
    s_pInstance = nullptr;
}

void CMemberBeKickedDlg::PostNcDestroy()
{
    CChannelPromptDlg::PostNcDestroy();
    delete this;
}

CMemberBeKickedDlg* ShowMemberBeKickedDlg()
{
    CMemberBeKickedDlg* pDlg = CMemberBeKickedDlg::GetInstance();
    if (!pDlg) {
        pDlg = new CMemberBeKickedDlg;
        if (!pDlg->Create()) {
            delete pDlg;
            return nullptr;
        }
    }
    // Shown without activation so that it does not take the keyboard from what the user is doing.
    pDlg->ShowWindow(SW_SHOWNOACTIVATE);
    return pDlg;
}
