#include "IM/Notice/SysNotifyDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "WySystem/StringConv.h"

#include <vector>

IMPLEMENT_DYNAMIC(CSysNotifyDlg, CTraySlideDlg)

namespace {
CSysNotifyDlg* g_pSysNotifyDlg = nullptr;
// Bold, italic, underline, protected, size, colour, face, offset and
// character set.
const DWORD kCharFormatMask = 0xF8000017;
const COLORREF kWhite = RGB(255, 255, 255);
// The text's indent (twips) and the edit's scroll to its top.
const int kTextIndent = 3;
const int kScrollToTop = 2;
} // namespace

BEGIN_MESSAGE_MAP(CSysNotifyDlg, CTraySlideDlg)
END_MESSAGE_MAP()

CSysNotifyDlg* CSysNotifyDlg::GetInstance()
{
    return g_pSysNotifyDlg;
}

void CSysNotifyDlg::PopSysNotify(const std::string& text, bool bAutoClose, uint16_t wDelayMinutes)
{
    if (!g_pSysNotifyDlg) {
        AfxInitRichEdit2();
        // The announcement deletes itself once its window is gone.
        CSysNotifyDlg* pDlg = new CSysNotifyDlg;
        g_pSysNotifyDlg = pDlg;
        if (!pDlg->Create(IDD, nullptr)) {
            g_pSysNotifyDlg = nullptr;
            return;
        }
    }
    g_pSysNotifyDlg->SetNotifyText(text, bAutoClose, wDelayMinutes);
    g_pSysNotifyDlg->ShowWindow(SW_SHOWNOACTIVATE);
}

CSysNotifyDlg::CSysNotifyDlg() : CTraySlideDlg(IDD, true)
{
}

CSysNotifyDlg::~CSysNotifyDlg()
{
    if (g_pSysNotifyDlg == this)
        g_pSysNotifyDlg = nullptr;
}

BOOL CSysNotifyDlg::OnInitDialog()
{
    CTraySlideDlg::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"系统公告");
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int cx = rcWindow.Width();
    const int cy = rcWindow.Height();
    PlaceAtTrayCorner(cx, cy, cx - 2, cy - 2);
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcEdit(12, 43, 12 + rcClient.Width() - 24, 43 + rcClient.Height() - 79);
    if (!m_edit.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, rcEdit, this, IDC_NOTIFY_TEXT))
        return TRUE;
    m_edit.Init(m_hWnd);
    // No 清屏 or 锁屏 in its menu; a link opens straight through the
    // client's web-address opener.
    m_edit.m_bMenuExtras = false;
    m_edit.m_bSafeSiteLinks = false;
    m_edit.SetBackgroundColor(FALSE, kWhite);
    m_edit.SetReadOnly(TRUE);
    m_edit.SetAutoURLDetect(TRUE);
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = kCharFormatMask;
    cf.yHeight = 180;
    wcscpy(cf.szFaceName, L"宋体");
    m_edit.SetDefaultCharFormat(cf);
    return TRUE;
}

void CSysNotifyDlg::SetNotifyText(const std::string& text, bool bAutoClose, uint16_t wDelayMinutes)
{
    if (m_edit.GetSafeHwnd()) {
        m_edit.SetSel(0, -1);
        m_edit.Clear();
        m_edit.SetSel(0, 0, true);
        // The text goes in as a chat message in the edit's own font, so
        // its faces and links show as they do in a chat.
        CHARFORMATW cf = {};
        cf.cbSize = sizeof(cf);
        m_edit.GetDefaultCharFormat(cf);
        m_edit.BeginInsertMsg();
        m_edit.AddMsgUBB(FormatChatText(cf, appAnsiToWide(text)), nullptr, kTextIndent);
        m_edit.EndInsertMsg(kScrollToTop);
    }
    // The close rule is the new text's: the slide's arrival restarts it.
    StopCloseTimer();
    m_byAutoClose = bAutoClose ? 1 : 0;
    m_wDelayMinutes = wDelayMinutes;
    StartSlide();
}

std::wstring CSysNotifyDlg::GetShownText()
{
    const long nLength = m_edit.GetTextLength();
    if (nLength <= 0)
        return std::wstring();
    std::vector<wchar_t> buffer(static_cast<size_t>(nLength) + 1);
    TEXTRANGEW range = {{0, nLength}, buffer.data()};
    m_edit.m_windowlessRE.SendToServices(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    return buffer.data();
}

void CSysNotifyDlg::OnDrawClient()
{
    const COLORREF crBack = CFreeUIHelper::ColorizeColor(kWhite, m_colorizeParam);
    if (m_edit.GetSafeHwnd() && crBack != m_crEditBack) {
        m_crEditBack = crBack;
        m_edit.SetBackgroundColor(FALSE, crBack);
    }
    CTraySlideDlg::OnDrawClient();
}

void CSysNotifyDlg::PostNcDestroy()
{
    CTraySlideDlg::PostNcDestroy();
    delete this;
}

void CSysNotifyDlg::ColourChildren(const CColourChange& change)
{
    CTraySlideDlg::ColourChildren(change);
    change.To(m_edit);
}

