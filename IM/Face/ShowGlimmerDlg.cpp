/*
 * Shows the pop-up from which a magic emoticon is picked and hands the pick on to be sent. The
 * frame creates its view while its own window is being created, keeps it inside a one-pixel
 * border, and loads the page built from the settings at each opening. Clicks come back through
 * OnLinkClicked, which passes the link's text to the manager or navigates in place. The owner sets
 * the contact, flock and send mode on the view before a pick, since PickEmoticon copies them into
 * the manager.
 */
#include "IM/Face/ShowGlimmerDlg.h"

#include "FreeUI/WebBrowser/WebAddress.h"
#include "IM/Face/GlimmerManager.h"
#include "IM/Face/GlimmerText.h"
#include "IM/Managers/ChatManager.h"
#include "IMLib/Config/SysParameter.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cwctype>

IMPLEMENT_DYNCREATE(CGlimmerView, CWebBrowser2)
IMPLEMENT_DYNCREATE(CShowGlimmerDlg, CFrameWnd)

namespace {
const COLORREF kFrameColour = RGB(128, 128, 128);
const COLORREF kBackground = RGB(255, 255, 255);

std::wstring Setting(enSetupPage ePage)
{
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    return pSys ? appAnsiToWide(pSys->GetSetupPage(ePage), CP_OEMCP) : std::wstring();
}

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

bool IsRightButton(UINT message)
{
    return message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK;
}
} // namespace

// -- view ------------------------------------------------------------------------

std::wstring CGlimmerView::PickerAddress()
{
    return L"http:\\\\" + Setting(PAGE_GLIMMER_SERVER_IP) + L":" + Setting(PAGE_GLIMMER_PORT) + L"\\" +
           Setting(PAGE_GLIMMER_PATH);
}

bool CGlimmerView::IsPickerServerAddress(const std::wstring& url)
{
    // Both addresses pass through the same normaliser and lower-casing, so a difference in letter
    // case alone cannot make a server link look foreign.
    const std::wstring server =
        Lower(WebAddress::NormaliseWeb(L"http://" + Setting(PAGE_GLIMMER_SERVER_IP) + L":" + Setting(PAGE_GLIMMER_PORT) + L"/"));
    const std::wstring address = Lower(WebAddress::NormaliseWeb(url));
    return !server.empty() && address.compare(0, server.size(), server) == 0;
}

BOOL CGlimmerView::PreTranslateMessage(MSG* pMsg)
{
    // The page has no context menu.
    if (IsRightButton(pMsg->message))
        return TRUE;
    return CWebBrowser2::PreTranslateMessage(pMsg);
}

void CGlimmerView::OnLinkClicked(const std::wstring& href)
{
    // Tested before the server check, because an emoticon link may point at the same server and
    // would then replace the picker page instead of being picked. The match is case-sensitive and
    // may lie anywhere in the link.
    if (href.find(L".swf") != std::wstring::npos) {
        PickEmoticon(href);
        return;
    }
    if (IsPickerServerAddress(href))
        Navigate(href.c_str());
}

void CGlimmerView::PickEmoticon(const std::wstring& text)
{
    stGlimmerText parsed;
    CGlimmerManager* pManager = CGlimmerManager::GetSingleton();
    if (!m_bSendMode || !pManager || GlimmerText::Parse(text, parsed) != GlimmerText::PARSE_OK)
        return;
    CChatManager* pChats = CChatManager::GetSingleton();
    IFlockChatWnd* pFlock = pChats && m_dwFlockID ? pChats->FindFlockChatDlg(m_dwFlockID) : nullptr;
    if (HasChatWnd(pFlock))
        pFlock->FocusInput();
    // The peer, flock and direction go in before AddParseFile, which takes no such arguments and
    // so has to find them set.
    pManager->SetPeerID(m_dwUserID);
    pManager->SetFlockID(m_dwFlockID);
    pManager->SetRecv(false);
    pManager->AddParseFile(text, m_hTargetWnd ? CWnd::FromHandle(m_hTargetWnd) : nullptr, true);
}

// -- frame -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CShowGlimmerDlg, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

BOOL CShowGlimmerDlg::CreatePicker(CWnd* pOwnerPane)
{
    // Created with an empty rectangle, as OpenOver sets the size and place. OnCreate runs inside
    // this call, so GetView can be used right after it succeeds.
    return Create(nullptr, nullptr, WS_POPUP, CRect(0, 0, 0, 0), pOwnerPane);
}

BOOL CShowGlimmerDlg::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

int CShowGlimmerDlg::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    // A missing view is reported but does not stop the frame, which is why the other methods test
    // m_pView.
    if (!CreateGlimmerDlg())
        appAssertReleaseReport("m_pView", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return 0;
}

bool CShowGlimmerDlg::CreateGlimmerDlg()
{
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CGlimmerView);
    context.m_pCurrentFrame = this;
    m_pView = static_cast<CGlimmerView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
    if (!m_pView)
        return false;
    // The frame draws the only border.
    m_pView->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    m_pView->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    m_pView->SetBackgroundColor(kBackground);
    RecalcLayout();
    return true;
}

void CShowGlimmerDlg::RecalcLayout(BOOL)
{
    // CFrameWnd can ask for a layout during creation, before there is a view. A client area of 420
    // by 261 gives the view 418 by 259; max keeps an empty one from yielding -2.
    if (!m_pView || !m_pView->GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Inside the frame's one-pixel line on every side.
    m_pView->SetWindowPos(nullptr, 1, 1, std::max(0, rcClient.Width() - 2), std::max(0, rcClient.Height() - 2),
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

void CShowGlimmerDlg::OpenOver(const CRect& rcPaneScreen, CWnd* pDisplay)
{
    if (m_pView)
        m_pView->SetTargetWnd(pDisplay);
    // The bottom edges line up. A pane at left 300, bottom 700 puts the picker at 275, 439; one at
    // left 10 gives 0, not -15.
    const int x = std::max(0, static_cast<int>(rcPaneScreen.left) - kLeftOfPane);
    SetWindowPos(nullptr, x, rcPaneScreen.bottom - HEIGHT, WIDTH, HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    NavigatePickerPage();
    // Activated once it is on the screen: a hidden window that is made
    // active does not get the keyboard focus, and the owner's window then
    // takes the activation back, which would hide the picker at once.
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
}

void CShowGlimmerDlg::NavigatePickerPage()
{
    if (m_pView)
        m_pView->Navigate(CGlimmerView::PickerAddress().c_str());
}

void CShowGlimmerDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, kBackground);
    CBrush frame(kFrameColour);
    dc.FrameRect(&rcClient, &frame);
}

BOOL CShowGlimmerDlg::OnEraseBkgnd(CDC*)
{
    // Claimed as done because OnPaint fills the whole client area; erasing first would only add
    // flicker.
    return TRUE;
}

void CShowGlimmerDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // Clicking anywhere else closes the picker for now; the owner shows it
    // again on the next opening.
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}
