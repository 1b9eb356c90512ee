/*
 * Presents the stages of a voice conversation by relabelling one text and two buttons. ShowPage
 * makes each change of page, and a click is translated by the current page into an answer for
 * m_onAnswer. A click does not change the page itself; the host does that by calling one of the
 * Show methods.
 */
#include "IM/Chat/VoiceConversationDlg.h"

#include "IM/Chat/PrivateChatIds.h"

BEGIN_MESSAGE_MAP(CVoiceConversationDlg, CDialog)
    ON_BN_CLICKED(IDC_VOICE_FIRST, OnFirst)
    ON_BN_CLICKED(IDC_VOICE_SECOND, OnSecond)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
const UINT kWaitTickMs = 1000;
} // namespace

CVoiceConversationDlg::CVoiceConversationDlg() = default;

CVoiceConversationDlg::~CVoiceConversationDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CVoiceConversationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Creation resets the page to none, so a page has to be shown after the window exists.
    ShowPage(PAGE_NONE, L"", nullptr, nullptr);
    return TRUE;
}

void CVoiceConversationDlg::SetTabRect(const RECT* rect, wyTabWnd* pTabWnd)
{
    FreeUIPlaceTabPage(this, rect, pTabWnd);
}

void CVoiceConversationDlg::ShowRequestVoice()
{
    ShowPage(PAGE_REQUEST, L"正在等待对方接受语音会话请求...", L"取消", nullptr);
}

void CVoiceConversationDlg::ShowAcceptVoice()
{
    ShowPage(PAGE_ACCEPT, L"对方邀请您进行语音会话。", L"接受", L"拒绝");
}

void CVoiceConversationDlg::ShowInVoiceConversation()
{
    ShowPage(PAGE_TALK, L"语音会话中...", L"挂断", nullptr);
}

void CVoiceConversationDlg::ShowPage(enPage page, const wchar_t* pszText, const wchar_t* pszFirst, const wchar_t* pszSecond)
{
    m_page = page;
    // Stopping first makes each waiting page count from 0, also when one directly follows the
    // other.
    StopWaiting();
    if (!m_hWnd)
        return;
    SetDlgItemText(IDC_VOICE_TEXT, pszText);
    const struct {
        UINT nID;
        const wchar_t* pszLabel;
    } buttons[] = {{IDC_VOICE_FIRST, pszFirst}, {IDC_VOICE_SECOND, pszSecond}};
    // A null label hides its button, so one page can have two buttons, one or none.
    for (const auto& button : buttons) {
        if (CWnd* pButton = GetDlgItem(button.nID)) {
            pButton->SetWindowText(button.pszLabel ? button.pszLabel : L"");
            pButton->ShowWindow(button.pszLabel ? SW_SHOW : SW_HIDE);
        }
    }
    if (page == PAGE_REQUEST || page == PAGE_ACCEPT)
        SetTimer(TIMER_WAIT, kWaitTickMs, nullptr);
}

void CVoiceConversationDlg::StopWaiting()
{
    if (m_hWnd)
        KillTimer(TIMER_WAIT);
    m_nWaited = 0;
}

void CVoiceConversationDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_WAIT)
        ++m_nWaited;
}

void CVoiceConversationDlg::Answer(enAnswer answer)
{
    if (m_onAnswer)
        m_onAnswer(answer);
}

void CVoiceConversationDlg::OnFirst()
{
    // The first button means cancel, accept or hang up, depending on the page; with no page a
    // click does nothing.
    switch (m_page) {
    case PAGE_REQUEST:
        Answer(ANSWER_CANCEL);
        break;
    case PAGE_ACCEPT:
        Answer(ANSWER_ACCEPT);
        break;
    case PAGE_TALK:
        Answer(ANSWER_HANG_UP);
        break;
    default:
        break;
    }
}

void CVoiceConversationDlg::OnSecond()
{
    if (m_page == PAGE_ACCEPT)
        Answer(ANSWER_REFUSE);
}
