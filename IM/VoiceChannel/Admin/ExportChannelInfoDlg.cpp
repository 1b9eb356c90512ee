/*
 * Exports the channel list to a file by asking for one sub-channel's announcement at a time.
 * StartExport builds the queue, writes the header and starts two timers; the first tick of
 * TIMER_SHOW sends the first request, and AppendChannelLine writes each answer and sends the next.
 * An open file is what counts as running, so answers and ticks after the close do nothing.
 * Finishing goes through End, which destroys the window and with it the object, so callers must
 * not touch members afterwards.
 */
#include "IM/VoiceChannel/Admin/ExportChannelInfoDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Admin/ChannelSequenceIds.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "Voice/VoiceChannel.h"

#include <string>

namespace {
const char kDefaultHost[] = "www.vorna.example";
const wchar_t kCreateFailed[] = L"无法创建导出文件，频道列表导出失败！";
const wchar_t kWriteFailed[] = L"写入导出文件失败，导出的频道列表不完整！";
const wchar_t kIncomplete[] = L"频道列表导出未完成，导出的频道列表不完整！";

using im_context::NowMs;

// The host of the product's home page, which the trailer credits.
std::string ProductHost()
{
    const CSysParameter* pSys = CSysParameter::GetSingleton();
    std::string page = pSys && pSys->GetSetupPage(PAGE_HOME) ? pSys->GetSetupPage(PAGE_HOME) : "";
    const size_t nScheme = page.find("://");
    if (nScheme != std::string::npos)
        page.erase(0, nScheme + 3);
    page = page.substr(0, page.find_first_of(":/"));
    return page.empty() ? kDefaultHost : page;
}

using im_context::ServerTime;

void Tell(const wchar_t* pszText)
{
    SysMsgBox(pszText, nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}
} // namespace

CExportChannelInfoDlg* CExportChannelInfoDlg::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CExportChannelInfoDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExportChannelInfoDlg::CExportChannelInfoDlg(CWnd* pOwner, IWYNetworkIO* pNet)
    : CDialog(IDD_EXPORT_CHANNEL_INFO, pOwner), m_pOwner(pOwner), m_pNet(pNet)
{
    s_pInstance = this;
}

CExportChannelInfoDlg::~CExportChannelInfoDlg()
{
    // The pointer is cleared only if it still names this object, so a later instance keeps its
    // place.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

BOOL CExportChannelInfoDlg::Create()
{
    return CDialog::Create(IDD_EXPORT_CHANNEL_INFO, m_pOwner);
}

BOOL CExportChannelInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

bool CExportChannelInfoDlg::StartExport(const std::wstring& path)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // A refusal here leaves the window and any running export as they were. The failures further
    // down destroy the window, and the object is gone when they return false.
    if (!pModel || pModel->GetChannelID() != m_qwChannelID || IsRunning())
        return false;
    m_path = path;
    m_queue = BuildExportQueue(*pModel);
    m_dwTotal = static_cast<uint32_t>(m_queue.size());
    m_dwDone = 0;
    Invalidate(FALSE);
    if (!m_file.Create(path)) {
        Tell(kCreateFailed);
        DestroyWindow();
        return false;
    }
    m_file.WriteHeader(pModel->m_hall);
    if (m_file.Failed()) {
        End(EEnd::WriteFailed);
        return false;
    }
    // The first request waits for this 200 ms tick, which also shows the window. TIMER_WAIT
    // already runs, so its limit counts from m_dwAskedAt set below.
    SetTimer(TIMER_SHOW, kShowDelay, nullptr);
    SetTimer(TIMER_WAIT, kWaitTick, nullptr);
    m_dwAskedAt = NowMs();
    return true;
}

void CExportChannelInfoDlg::SendNextRequest()
{
    // An empty queue means the last request has been answered, so the list is complete.
    if (m_queue.empty()) {
        End(EEnd::Complete);
        return;
    }
    // Setting a timer with the same id replaces it, so the one-second ticks start again with each
    // request.
    SetTimer(TIMER_WAIT, kWaitTick, nullptr);
    m_dwAskedAt = NowMs();
    stExportAnnouncementCmd ask;
    ask.cmd = protocol::VOICE_INFO_CMD;
    ask.para = protocol::VOICE_INFO_PARA_ANNOUNCEMENT;
    ask.qwChannelID = m_qwChannelID;
    ask.wSubChannelID = m_queue.front().wSubChannelID;
    // The entry leaves the queue before its answer comes, so it is not asked for twice. If there
    // is no network service nothing is sent, and the time limit ends the export.
    m_queue.pop_front();
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(ask, sizeof(ask));
}

void CExportChannelInfoDlg::AppendChannelLine(const SubChannel* pRecord)
{
    if (!IsRunning())
        return;
    // A null record moves the queue on without a line and without counting as done, so the done
    // count can end below the total.
    if (pRecord) {
        m_file.WriteChannel(*pRecord);
        ++m_dwDone;
        Invalidate(FALSE);
        if (m_file.Failed()) {
            End(EEnd::WriteFailed);
            return;
        }
    }
    SendNextRequest();
}

void CExportChannelInfoDlg::CutShort()
{
    if (IsRunning())
        End(EEnd::Incomplete);
}

bool CExportChannelInfoDlg::FinishFile(bool bComplete)
{
    m_file.Finish(bComplete, ProductHost(), ServerTime());
    return !m_file.Failed();
}

void CExportChannelInfoDlg::End(EEnd how)
{
    // Timers stop first because the message box below runs its own message loop, in which a tick
    // could otherwise come back here.
    KillTimer(TIMER_SHOW);
    KillTimer(TIMER_WAIT);
    // FinishFile stands on the left so that it runs for each way of ending. A complete export
    // whose trailer fails is thereby reported as a write failure, while a timeout with a good
    // trailer is reported as incomplete.
    const bool bWritten = FinishFile(how == EEnd::Complete) && how != EEnd::WriteFailed;
    ShowWindow(SW_HIDE);
    if (how == EEnd::Complete && bWritten) {
        // Posted rather than sent, so the owner handles it after this call has finished with the
        // window.
        if (m_pOwner && m_pOwner->GetSafeHwnd())
            m_pOwner->PostMessage(WM_EXPORT_DONE);
    } else {
        Tell(bWritten ? kIncomplete : kWriteFailed);
    }
    DestroyWindow();
}

std::wstring CExportChannelInfoDlg::ProgressText() const
{
    return L"正在导出频道列表" + std::to_wstring(ExportPercent(m_dwDone, m_dwTotal)) + L"%";
}

void CExportChannelInfoDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SHOW) {
        // A window timer repeats; it is stopped so that this branch starts the request chain once.
        KillTimer(TIMER_SHOW);
        if (!IsWindowVisible())
            ShowWindow(SW_SHOW);
        SendNextRequest();
        return;
    }
    // Checked once a second, so the end comes at the first tick at or after 30000 ms without an
    // answer.
    if (nIDEvent == TIMER_WAIT && IsRunning() && NowMs() - m_dwAskedAt >= kAnswerLimit)
        End(EEnd::Incomplete);
}

BOOL CExportChannelInfoDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CExportChannelInfoDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&buffer);
    mem.FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(kBack));
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kFrame);
    mem.Draw3dRect(&rc, crFrame, crFrame);
    CFont* pOldFont = g_pDefaultFont ? mem.SelectObject(g_pDefaultFont) : nullptr;
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(RGB(0, 0, 0));
    const std::wstring text = ProgressText();
    mem.TextOut(30, 30, text.c_str(), static_cast<int>(text.size()));
    if (pOldFont)
        mem.SelectObject(pOldFont);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before it is destroyed, and buffer goes before mem.
    mem.SelectObject(pOldBitmap);
}

// The owner went before the end: what was written is kept, marked as cut.
void CExportChannelInfoDlg::OnDestroy()
{
    KillTimer(TIMER_SHOW);
    KillTimer(TIMER_WAIT);
    // End has closed the file before it destroys the window, so the trailer is not written a
    // second time.
    if (IsRunning())
        FinishFile(false);
    CDialog::OnDestroy();
}

void CExportChannelInfoDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    delete this;
}
