/*
 * Keeps one popup and fills it with the page downloaded last. PopWebNotice makes the popup on
 * first use; ShowNotice blanks the view, draws a sequence number and starts the download, while
 * the window waits at the start of its slide. OnWebDownloaded takes the page of that number,
 * starts the slide and writes the wrapped page into the view. A further address reuses the window,
 * and its new number makes pages still under way stale.
 */
#include "IM/Notice/WebNoticeDlg.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/WebHelper.h"
#include "IM/Notice/WebNoticeDownload.h"
#include "IM/Notice/WebNoticeView.h"
#include "IM/ShellServices/PromptKinds.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

IMPLEMENT_DYNAMIC(CWebNoticeDlg, CTraySlideDlg)

namespace {
CWebNoticeDlg* g_pWebNoticeDlg = nullptr;
CWebNoticeDlg::PFN_MAKEVIEW g_pfnMakeView = nullptr;

const wchar_t kWrapHead[] =
    L"<HTML><meta http-equiv=Content-Tpe content=\"text/html;charset=utf-8\"><body oncontextmenu=\"return false;\" "
    L"onpaste=\"return false;\" leftmargin=\"0\" topmargin=\"0\" style=\"width:100%; border-width=0;border-style:none\" "
    L"scroll=\"no\">";
const wchar_t kWrapTail[] = L"</body></HTML>";

std::unique_ptr<IWebNoticeView> MakeView()
{
    return g_pfnMakeView ? g_pfnMakeView() : MakeClientWebNoticeView();
}
} // namespace

BEGIN_MESSAGE_MAP(CWebNoticeDlg, CTraySlideDlg)
    ON_MESSAGE(WM_WEBNOTICE_DOWNLOADED, OnWebDownloaded)
END_MESSAGE_MAP()

CWebNoticeDlg::PFN_MAKEVIEW CWebNoticeDlg::SetViewMaker(PFN_MAKEVIEW pfnMake)
{
    const PFN_MAKEVIEW pfnOld = g_pfnMakeView;
    g_pfnMakeView = pfnMake;
    return pfnOld;
}

CWebNoticeDlg* CWebNoticeDlg::GetInstance()
{
    return g_pWebNoticeDlg;
}

std::wstring CWebNoticeDlg::WrapPage(const std::wstring& page)
{
    return kWrapHead + page + kWrapTail;
}

void CWebNoticeDlg::PopWebNotice(const std::string& url)
{
    if (!g_pWebNoticeDlg) {
        // The notice deletes itself once its window is gone.
        CWebNoticeDlg* pDlg = new CWebNoticeDlg;
        // Set before Create, so GetInstance already answers this notice while OnInitDialog runs.
        g_pWebNoticeDlg = pDlg;
        if (!pDlg->Create(IDD, nullptr)) {
            g_pWebNoticeDlg = nullptr;
            return;
        }
    }
    g_pWebNoticeDlg->ShowNotice(url);
    // Shown without activation, so the notice does not take the keyboard from the window the user
    // is working in.
    g_pWebNoticeDlg->ShowWindow(SW_SHOWNOACTIVATE);
}

CWebNoticeDlg::CWebNoticeDlg() : CTraySlideDlg(IDD, true), m_pView(MakeView())
{
}

CWebNoticeDlg::~CWebNoticeDlg()
{
    // A notice constructed outside PopWebNotice must not clear the pointer to the one held.
    if (g_pWebNoticeDlg == this)
        g_pWebNoticeDlg = nullptr;
}

BOOL CWebNoticeDlg::OnInitDialog()
{
    CTraySlideDlg::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"系统公告");
    CRect rcClient;
    GetClientRect(&rcClient);
    // Leaves room for the frame: a client area of 300 x 200 gives the view (12, 43) to (288, 164).
    const CRect rcView(12, 43, rcClient.Width() - 12, rcClient.Height() - 36);
    // Also false when the maker returned null. The other methods test this flag instead of the
    // pointer before they use the view.
    m_bViewCreated = m_pView && m_pView->Create(IDC_WEB_NOTICE_BROWSER, this, rcView);
    if (m_bViewCreated) {
        m_pView->Navigate(L"about:blank");
        m_pView->SetSilent();
    } else {
        SysMsgBox(L"打开公告栏失败。可能你的IE浏览器已更新，需要重新启动电脑。", nullptr, kIconNotice, L"提示",
                  CSysMsgDlg::BUTTONS_OK);
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The corner is worked out for the full size, but the window is made 2 pixels smaller each
    // way, and the slide steps keep that smaller size.
    PlaceAtTrayCorner(rcWindow.Width(), rcWindow.Height(), rcWindow.Width() - 2, rcWindow.Height() - 2);
    return TRUE;
}

void CWebNoticeDlg::ShowNotice(const std::string& url)
{
    Release_WriteLogF("%s", appWideToAnsi(L"收到web公告，地址：").c_str());
    Release_WriteLogF("%s\n", url.c_str());
    if (m_bViewCreated) {
        m_pView->Navigate(L"about:blank");
        m_pView->SetSilent();
    }
    // With m_byAutoClose at 0, GetCloseDelayMs answers 0, so neither the end of the slide nor a
    // leaving pointer starts the close timer.
    m_byAutoClose = 0;
    m_wDelayMinutes = 0;
    // Drawn before the thread starts: the store accepts a page only under the newest number.
    m_dwSequence = CWebNoticePages::Get().NextSequence();
    StartWebNoticeDownload(appAnsiToWide(url), m_hWnd, m_dwSequence);
}

LRESULT CWebNoticeDlg::OnWebDownloaded(WPARAM wParam, LPARAM)
{
    std::wstring page;
    // A page of an earlier notice, or one handed out already, is dropped.
    if (static_cast<uint32_t>(wParam) != m_dwSequence || !CWebNoticePages::Get().Take(m_dwSequence, page))
        return 0;
    // Comes before the view is tested, so the popup slides in even when the page cannot be
    // written. If it already stands at its target, the first tick ends the slide.
    StartSlide();
    if (!m_bViewCreated || !m_pView->WriteDocument(WrapPage(page))) {
        Release_WriteLogF("OnWebDownLoaded(): pDispath is null");
        return 0;
    }
    m_pView->Refresh();
    return 0;
}

BOOL CWebNoticeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    // The view is asked only about notifications from its own window; those of other controls go
    // to the base class.
    const wchar_t* pszLink = pHeader && m_bViewCreated && pHeader->hwndFrom == m_pView->GetSafeHwnd()
                                 ? m_pView->GetClickedLink(*pHeader)
                                 : nullptr;
    if (!pszLink)
        return CTraySlideDlg::OnNotify(wParam, lParam, pResult);
    // The server's page: only web addresses open, and only through the opener.
    OpenURL(pszLink);
    // Counts as handled even when the address was refused, so the base class does not see the
    // click.
    return TRUE;
}

void CWebNoticeDlg::RefreshView()
{
    // Skin and colour changes do nothing here until the view has been created.
    if (m_bViewCreated)
        m_pView->Refresh();
}

void CWebNoticeDlg::LoadSkinImage()
{
    CTraySlideDlg::LoadSkinImage();
    RefreshView();
}

void CWebNoticeDlg::ColourChildren(const CColourChange& change)
{
    CTraySlideDlg::ColourChildren(change);
    RefreshView();
    Invalidate(FALSE);
}

void CWebNoticeDlg::PostNcDestroy()
{
    CTraySlideDlg::PostNcDestroy();
    // Needs a notice made with new, and nothing may touch the object afterwards. The destructor
    // clears the held pointer, so the next PopWebNotice makes a new popup.
    delete this;
}
