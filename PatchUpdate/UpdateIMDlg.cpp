/*
 * Runs the update window on messages the worker posts, so all changes to the controls happen on
 * the window's own thread. OnInitDialog connects the window and starts the worker; progress and
 * history messages then fill the label, bar and text box. OnFinished closes the sequence: it
 * installs or explains the failure, and only then opens the restart button. m_bWorkerRunning spans
 * this whole time and keeps Enter from restarting early.
 */
#include "PatchUpdate/UpdateIMDlg.h"

#include "PatchUpdate/Install.h"
#include "PatchUpdate/RenewerFolder.h"
#include "PatchUpdate/RenewerSettings.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "PatchUpdate/WorkThread.h"
#include "WySystem/StringConv.h"

BEGIN_MESSAGE_MAP(CUpdateIMDlg, CDialog)
    ON_MESSAGE(WM_RENEWER_FINISHED, OnFinished)
    ON_MESSAGE(WM_RENEWER_PROGRESS, OnProgress)
    ON_MESSAGE(WM_RENEWER_VERSION_BEGIN, OnVersionBegin)
    ON_MESSAGE(WM_RENEWER_VERSION_TEXT, OnVersionText)
    ON_MESSAGE(WM_RENEWER_VERSION_SHOW, OnVersionShow)
    ON_BN_CLICKED(IDC_UPDATE_RESTART, OnRestart)
END_MESSAGE_MAP()

namespace {
// One line for every list or file that does not hold: the client goes on
// with the version it has.
const wchar_t kNotVerifiedText[] = L"无法验证此次更新，没有替换任何文件。";

CString Wide(const char* pszText)
{
    return CString(appAnsiToWide(pszText ? pszText : "").c_str());
}
} // namespace

CUpdateIMDlg::CUpdateIMDlg(CWorkThread& worker, UpdateFileTable& table, CWnd* pParent)
    : CDialog(IDD, pParent), m_worker(worker), m_table(table)
{
    // Looks up the module that holds the icon first; an icon from LoadIcon is shared and needs no
    // destroying.
    m_hIcon = ::LoadIconW(AfxFindResourceHandle(MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

void CUpdateIMDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPDATE_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_UPDATE_LINK, m_link);
}

BOOL CUpdateIMDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_progress and m_link to their controls;
    // they cannot be used before it.
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // Stays disabled until OnFinished, so the client is not started from here while its files are
    // being replaced.
    GetDlgItem(IDC_UPDATE_RESTART)->EnableWindow(FALSE);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);

    CString page(GetProductPage().c_str());
    m_link.SetWindowText(L"Vorna语音官网链接: " + page);
    m_link.SetURL(page);
    m_link.SetFont(GetFont());

    // The window is handed over before the thread starts, because the event handler drops reports
    // that come while it has none.
    m_eventHandler.SetWindow(m_hWnd);
    m_worker.SetWindow(m_hWnd);
    m_worker.SetEventHandler(&m_eventHandler);
    if (!m_bWorkerRunning) {
        m_bWorkerRunning = true;
        // A worker that cannot start ends like one that failed.
        if (!m_worker.BeginThread())
            m_eventHandler.Finished(false);
    }
    return TRUE;
}

void CUpdateIMDlg::SetStateText(LPCWSTR pszText)
{
    SetDlgItemText(IDC_UPDATE_STATE, pszText);
}

void CUpdateIMDlg::CloseWithoutRestart()
{
    EndDialog(IDOK);
}

// Does not call the base, which would end the dialog; while the worker runs, Enter has no effect.
void CUpdateIMDlg::OnOK()
{
    // Enter does what the button does, once the button is there.
    if (!m_bWorkerRunning)
        OnRestart();
}

LRESULT CUpdateIMDlg::OnProgress(WPARAM, LPARAM)
{
    ProgressItem item;
    // The message carries no data: each one takes the oldest queued item, so the texts appear in
    // the order the worker queued them.
    if (!m_table.PopProgress(item))
        return 0;
    CString name = Wide(item.fileName.c_str());
    CString text;
    switch (item.kind) {
    case ProgressItem::Begun:
        text.Format(L"正在下载%s\t0%%", name.GetString());
        break;
    case ProgressItem::Progress:
        text.Format(L"正在下载%s\t%d%%", name.GetString(), static_cast<int>(item.percent));
        break;
    default:
        text.Format(L"下载完成%s", name.GetString());
        // Only a finished file moves the bar; a single file's percentage shows in the label alone.
        // The counters are read now, so they may already include files whose messages are still
        // waiting.
        m_progress.SetPos(m_table.GetOverallPercent());
        break;
    }
    SetStateText(text);
    return 0;
}

LRESULT CUpdateIMDlg::OnVersionBegin(WPARAM wParam, LPARAM)
{
    // Copies the text, so the pointer in wParam has to stay valid until this handler has run. The
    // name becomes the first line of a new group.
    m_history.push_back({reinterpret_cast<const char*>(wParam) ? reinterpret_cast<const char*>(wParam) : ""});
    return 0;
}

LRESULT CUpdateIMDlg::OnVersionText(WPARAM wParam, LPARAM)
{
    // A line that comes before any version name has no group and is dropped.
    if (!m_history.empty())
        m_history.back().push_back(reinterpret_cast<const char*>(wParam) ? reinterpret_cast<const char*>(wParam) : "");
    return 0;
}

LRESULT CUpdateIMDlg::OnVersionShow(WPARAM, LPARAM)
{
    if (m_history.empty())
        return 0;
    std::string text;
    int nLines = 0;
    for (size_t i = 0; i < m_history.size(); ++i) {
        // An empty line separates the groups. Two versions with two lines each give 3 + 1 + 3 = 7
        // lines.
        if (i > 0) {
            text += "\r\n";
            ++nLines;
        }
        for (const std::string& line : m_history[i]) {
            text += line + "\r\n";
            ++nLines;
        }
    }
    SetDlgItemText(IDC_UPDATE_HISTORY, Wide(text.c_str()));
    // Scrolls down by the number of lines written, which brings the end of the history into view.
    SendDlgItemMessage(IDC_UPDATE_HISTORY, EM_LINESCROLL, 0, nLines);
    return 0;
}

LRESULT CUpdateIMDlg::OnFinished(WPARAM wParam, LPARAM)
{
    // Installing needs all three: the list was loaded, every file is there, and the worker
    // reported success.
    if (m_table.m_bListLoaded && m_table.m_bAllDownloaded && wParam == 0) {
        SetStateText(L"更新完成");
        m_progress.SetPos(100);
        // The new version number is recorded only after a complete install, so Product.ini does
        // not name a version that was not put in place.
        if (InstallUpdate(*this, m_table, m_worker) == Install_Done)
            RecordVersion();
        if (m_worker.IsUpdaterReplaced())
            ::WritePrivateProfileStringW(L"Other", L"CopyRenewer", L"1", ProgramFile(L"config.ini").c_str());
    } else if (m_table.m_bUnverified) {
        SetStateText(kNotVerifiedText);
    } else {
        CString page(GetProductPage().c_str());
        SetStateText(L"下载失败,请确认您已经连接到Internet上,然后再启动Vorna语音,或到" + page + L"下载新的Vorna语音.");
    }
    // Comes after the install, which runs inside this handler.
    GetDlgItem(IDC_UPDATE_RESTART)->EnableWindow(TRUE);
    m_bWorkerRunning = false;
    return 0;
}

void CUpdateIMDlg::RecordVersion()
{
    std::wstring version = appAnsiToWide(m_worker.GetProduct().version);
    ::WritePrivateProfileStringW(L"KestrinIM", L"version", version.c_str(), ProgramFile(L"data\\Product.ini").c_str());
}

void CUpdateIMDlg::OnRestart()
{
    // The client of this program folder, by its full path.
    std::wstring command = L"\"" + ProgramFile(L"vorna.exe") + L"\" -run";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. The handles are closed at once, which does not end the client.
    if (::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, GetProgramFolder().c_str(), &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    // The window closes whether or not the client could be started.
    EndDialog(IDOK);
}
