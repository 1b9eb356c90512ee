/*
 * Shows the guild page of the service in a hosted browser inside one modeless window.
 * ShowGuildMgrDlg makes the window on first use and raises it afterwards; OnInitDialog creates the
 * browser and loads what PageAddress returns. The constructor registers the window in s_pInstance,
 * and closing runs from OnCancel through OnDestroy, which clears that pointer, to PostNcDestroy,
 * which frees the object.
 */
#include "IM/VoiceChannel/Personal/GuildMgrDlg.h"

#include "FreeUI/WebBrowser/WebAddress.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IMLib/Config/SysParameter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const wchar_t kBlank[] = L"about:blank";
const uint8_t kSuperManager = 1;
} // namespace

// The page must not carry a query of its own, since "?" is always added. For channel 42 and user 7
// the result starts with the page and "?channelid=42&userid=7". Encoding keeps an "&" or "=" in
// the channel name from splitting the query.
std::wstring GuildMgrAddress(const std::wstring& page, const stGuildMgrQuery& query)
{
    using WebAddress::PercentEncoded;
    return page + L"?channelid=" + PercentEncoded(std::to_wstring(query.qwChannelID)) +
           L"&userid=" + PercentEncoded(std::to_wstring(query.dwUserID)) + L"&channelname=" + PercentEncoded(query.channelName) +
           L"&power=" + PercentEncoded(std::to_wstring(query.nPower)) + L"&supperflag=" + PercentEncoded(std::to_wstring(query.nSuperFlag)) +
           L"&token=" + PercentEncoded(std::to_wstring(query.dwToken));
}

CGuildMgrDlg* CGuildMgrDlg::s_pInstance = nullptr;

IMPLEMENT_DYNAMIC(CGuildMgrDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CGuildMgrDlg, CChannelPromptDlg)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGuildMgrDlg::CGuildMgrDlg(uint64_t qwChannelID, uint32_t dwUserID, int nPower, uint32_t dwToken)
    : CChannelPromptDlg(IDD_GUILD_MGR, nullptr, ExitButton | MinimizeButton),
      m_qwChannelID(qwChannelID),
      m_dwUserID(dwUserID),
      m_nPower(nPower),
      m_dwToken(dwToken)
{
    s_pInstance = this;
}

CGuildMgrDlg::~CGuildMgrDlg()
{
    // Only the registered window clears the pointer, so deleting another instance leaves it alone.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

BOOL CGuildMgrDlg::Create()
{
    return CChannelPromptDlg::Create(IDD_GUILD_MGR, CWnd::GetDesktopWindow());
}

std::wstring CGuildMgrDlg::PageAddress() const
{
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    // pMe is null whenever pModel is, so the last test never reaches a null model. The blank page
    // also covers a channel that is no longer the one the window was made for.
    if (!pSys || !pMe || pModel->GetChannelID() != m_qwChannelID)
        return kBlank;
    stGuildMgrQuery query;
    query.qwChannelID = m_qwChannelID;
    query.dwUserID = m_dwUserID;
    query.channelName = appFieldToWide(pModel->m_hall.szName, SubChannel::kNameBytes - 1, CP_ACP);
    query.nPower = m_nPower;
    // Every other staff kind is sent as 0.
    query.nSuperFlag = pMe->byStaffKind == kSuperManager ? 1 : 0;
    query.dwToken = m_dwToken;
    return GuildMgrAddress(appAnsiToWide(pSys->GetSetupPage(PAGE_GUILD_MGR), CP_ACP), query);
}

CRect CGuildMgrDlg::BrowserRect(int nTopLess) const
{
    CRect rc;
    GetClientRect(&rc);
    // nTopLess moves the top edge up into the margin: with a top margin of 30, a value of 2 puts
    // it at 28.
    rc.DeflateRect(m_nLeftMargin, m_nTopMargin - nTopLess, m_nRightMargin, m_nBottomMargin);
    return rc;
}

BOOL CGuildMgrDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    SetCaptionText(L"公会管理—测试版");
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());
    // The browser is created once, and the page is loaded only when that succeeded.
    if (!m_browser.GetSafeHwnd() && m_browser.Create(IDC_GUILD_BROWSER, this, BrowserRect(2))) {
        m_browser.Navigate(PageAddress().c_str());
        m_browser.SetSilent(TRUE);
    }
    return TRUE;
}

void CGuildMgrDlg::LoadSkinImage()
{
    CChannelPromptDlg::LoadSkinImage();
    // Without a browser there is nothing to place yet.
    if (!m_browser.GetSafeHwnd())
        return;
    const CRect rc = BrowserRect(0);
    m_browser.MoveWindow(&rc);
    m_browser.Invalidate(FALSE);
}

// A link of the page opens in this window, as a hosted browser does.
BOOL CGuildMgrDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == IDC_GUILD_BROWSER && pHeader->code == WBN_LINKCLICK) {
        const stNMWebBrowser* pNotice = reinterpret_cast<const stNMWebBrowser*>(pHeader);
        if (pNotice->pszUrl && WebAddress::IsWeb(pNotice->pszUrl))
            m_browser.Navigate(pNotice->pszUrl);
        // The click counts as handled even when the address was refused, so the base class never
        // sees a link that was dropped.
        return TRUE;
    }
    return CChannelPromptDlg::OnNotify(wParam, lParam, pResult);
}

void CGuildMgrDlg::OnCancel()
{
    // The window is modeless, so it is destroyed here rather than ended with EndDialog.
    DestroyWindow();
}

void CGuildMgrDlg::OnDestroy()
{
    CChannelPromptDlg::OnDestroy();
    // From here on GetInstance returns null, and the next ShowGuildMgrDlg makes a new window.
    s_pInstance = nullptr;
}

void CGuildMgrDlg::PostNcDestroy()
{
    CChannelPromptDlg::PostNcDestroy();
    // The object is gone after this line, so nothing may follow it.
    delete this;
}

int ShowGuildMgrDlg(uint32_t dwChannelLow, uint32_t dwChannelHigh, uint32_t dwUserID, int nPower, uint32_t dwToken)
{
    if (!UsableVoiceChannelWindow())
        return 0;
    CGuildMgrDlg* pDlg = CGuildMgrDlg::GetInstance();
    if (!pDlg) {
        // The two halves form one 64-bit id: high 1 and low 5 give 4294967301.
        pDlg = new CGuildMgrDlg((static_cast<uint64_t>(dwChannelHigh) << 32) | dwChannelLow, dwUserID, nPower, dwToken);
        if (!pDlg->Create()) {
            delete pDlg;
            return 0;
        }
    }
    // SW_SHOWNORMAL also restores the window when it was minimized.
    pDlg->ShowWindow(SW_SHOWNORMAL);
    pDlg->SetForegroundWindow();
    return 1;
}
