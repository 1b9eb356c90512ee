/*
 * Arranges the announcement strip, message view and input box, and writes lines into the view. A
 * line is built by BeginLine, then InsertRun for each piece, then EndLine, in that order. Clicks
 * on a member link go out through the two actions given to the constructor. Every change of size,
 * and the strip's onShown hook, ends in LayOut.
 */
#include "IM/VoiceChannel/VoiceChannelChatRightDlg.h"

#include <algorithm>
#include <utility>

BEGIN_MESSAGE_MAP(CVoiceChannelChatRightDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CVoiceChannelChatRightDlg::CVoiceChannelChatRightDlg(MemberLinkAction onMemberLink, MemberLinkAction onMemberMenu)
    : CDialog(IDD), m_onMemberLink(std::move(onMemberLink)), m_onMemberMenu(std::move(onMemberMenu))
{
}

BOOL CVoiceChannelChatRightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const DWORD kStyle = WS_CHILD | WS_VISIBLE;
    // Created with empty rectangles; LayOut at the end gives the controls their places.
    m_input.Create(L"FreeRichEdit", L"", kStyle | WS_TABSTOP, CRect(0, 0, 0, 0), this, IDC_CHANNEL_INPUT);
    m_view.Create(L"FreeRichEdit", L"", kStyle, CRect(0, 0, 0, 0), this, IDC_CHANNEL_MESSAGE_VIEW);
    m_input.Init(m_hWnd);
    m_view.Init(m_hWnd);
    m_view.SetBackgroundColor(FALSE, kEditBack);
    m_view.SetReadOnly(TRUE);
    m_input.LimitText(kInputLimit);
    m_comment.Create(CChannelCommentDlg::IDD, this);
    m_comment.ShowWindow(SW_SHOW);
    m_input.SetBackgroundColor(FALSE, kEditBack);
    CRect rc;
    GetClientRect(&rc);
    LayOut(rc.Width(), rc.Height());
    return TRUE;
}

// The input keeps its height at the bottom while the view keeps at least
// its least; below that the view has what is left.
void CVoiceChannelChatRightDlg::LayOut(int cx, int cy)
{
    // A size message can arrive before OnInitDialog has made the view.
    if (!m_view.GetSafeHwnd() || cx <= 0 || cy <= 0)
        return;
    const int nTop = m_comment.GetSafeHwnd() ? std::min(m_comment.GetPaneHeight(), cy) : 0;
    if (m_comment.GetSafeHwnd())
        m_comment.MoveWindow(0, 0, cx, nTop);
    cy -= nTop;
    // With 300 left below the strip the input gets 95 and the view 204, one pixel going to the
    // line between. With 120 the view keeps 60 and the input shrinks to 59; at 61 or less the
    // input has no height.
    const int nInput = cy - kInputHeight >= kMinViewHeight + 1 ? kInputHeight : (cy > kMinViewHeight + 1 ? cy - kMinViewHeight - 1 : 0);
    const int nView = cy - nInput - 1;
    m_view.MoveWindow(0, nTop, cx, nView > 0 ? nView : 0);
    m_input.MoveWindow(0, nTop + cy - nInput, cx, nInput);
}

// Runs while m_comment is being constructed, so the hook just captures this; LayOut does nothing
// until the view has a window.
stChannelCommentHooks CVoiceChannelChatRightDlg::CommentHooks()
{
    stChannelCommentHooks hooks;
    hooks.onShown = [this](bool) {
        CRect rc;
        GetClientRect(&rc);
        LayOut(rc.Width(), rc.Height());
    };
    return hooks;
}

void CVoiceChannelChatRightDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayOut(cx, cy);
}

void CVoiceChannelChatRightDlg::OnSetFocus(CWnd*)
{
    // Focus given to the pane is passed on to the input box.
    if (m_input.GetSafeHwnd())
        m_input.SetFocus();
}

// The line between the view and the input shows the pane's splitter colour.
BOOL CVoiceChannelChatRightDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kSplitterColour);
    return TRUE;
}

void CVoiceChannelChatRightDlg::BeginLine(int nIcon)
{
    // Read before anything is inserted, since the icon itself may move the end out of sight; it is
    // set on the view after both begin calls.
    m_bLineWasAtBottom = m_view.IsScrollAtEnd(SB_VERT);
    m_view.BeginSysMsg(nIcon);
    m_view.BeginInsertMsg();
    m_view.m_bWasAtBottom = m_bLineWasAtBottom;
}

void CVoiceChannelChatRightDlg::InsertRun(const std::wstring& text, COLORREF cr, uint32_t dwLinkUser)
{
    // User id 0 means plain text without a link.
    if (!dwLinkUser) {
        m_view.InsertMsgText(text, cr, false);
        return;
    }
    CWYIMShowRichEdit::stLinkInfo link;
    link.strText = text;
    link.dwParam = dwLinkUser;
    link.kind = CWYIMShowRichEdit::LINK_ACTION;
    // The action is looked up at the click, and an empty one is ignored.
    link.action = [this](const std::wstring&, uint32_t dwUserID) {
        if (m_onMemberLink)
            m_onMemberLink(dwUserID);
    };
    link.menuAction = [this](const std::wstring&, uint32_t dwUserID) {
        if (m_onMemberMenu)
            m_onMemberMenu(dwUserID);
    };
    m_view.InsertMsgText(text, cr, false, true, &link);
}

void CVoiceChannelChatRightDlg::EndLine()
{
    m_view.InsertNewLine();
    m_view.EndInsertMsg(3);
}

void CVoiceChannelChatRightDlg::AllowNextText()
{
    // The timer stops first, so no further tick of the countdown is due once sending is allowed.
    KillTimer(TIMER_TEXT_SPEED);
    m_bMaySend = true;
}
