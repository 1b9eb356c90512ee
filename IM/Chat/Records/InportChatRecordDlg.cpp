/*
 * Runs a three-page import of chat records from a file: choose a path, watch the progress, read
 * the result. The wizard dialog holds one instance of each page, creates its window on first use
 * and keeps one visible at a time. StartInport checks the path and starts the progress page's
 * task, which reports back to that page through window messages. The end message renumbers the
 * touched conversations, lifts the hold on write-ahead and moves the wizard to the result page.
 * The pages share a base class that paints backdrop, icon and texts.
 */
#include "IM/Chat/Records/InportChatRecordDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Chat/Records/ChatRecordTransferIds.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryDurability.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/MainCharBase.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kWidth = 480;
const int kHeight = 345;
// In the wizard's client coordinates: 475 wide and 283 high, ending 5 pixels above the buttons at
// y 317.
const CRect kPageRect(2, 29, 477, 312);
const COLORREF kPageText = RGB(0, 0, 0);
const UINT kPageBitmap = 475;
const int kIconSize = 17;

// A folder counts as missing, and so does a path whose attributes cannot be read.
bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

// The pages.

BEGIN_MESSAGE_MAP(CInportRecordPage, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CInportRecordPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bmpBack.Attach(AfxLoadScreenBitmap(g_AppResources.hVeneer, MAKEINTRESOURCEW(kPageBitmap)));
    Recolour();
    return TRUE;
}

// Tints afresh from the untouched m_bmpBack each time, so repeated scheme changes don't pile one
// tint on another. The old tinted bitmap is freed first. Without a window there is nothing to
// repaint.
void CInportRecordPage::Recolour()
{
    m_bmpBackColorized.DeleteObject();
    if (m_bmpBack.GetSafeHandle())
        CFreeUIHelper::ColorizeBitmap(m_bmpBackColorized, m_bmpBack);
    if (m_hWnd)
        Invalidate(FALSE);
}

// OnPaint fills the whole client area itself; erasing first would only add flicker.
BOOL CInportRecordPage::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Paints back to front: white, tinted backdrop, icon, texts, then the page's extras. Texts() is
// asked on each paint, so a page changes its wording by changing its state and invalidating.
void CInportRecordPage::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    if (m_bmpBackColorized.GetSafeHandle())
        CFreeUIHelper::DrawImage(&dc, &m_bmpBackColorized, 0, 0);
    // An IconID of 0 means the page has no icon. The icon is loaded with LR_SHARED, so the system
    // owns it and it must not be destroyed here.
    if (const UINT nIcon = IconID()) {
        if (HICON hIcon = static_cast<HICON>(::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nIcon), IMAGE_ICON, kIconSize, kIconSize, LR_SHARED)))
            ::DrawIconEx(dc.GetSafeHdc(), 207, 23, hIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    }
    CFont* pOldFont = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kPageText);
    for (const stText& text : Texts())
        dc.TextOut(text.x, text.y, text.text.c_str(), static_cast<int>(text.text.size()));
    // Called while the dialog font, transparent mode and text colour are still selected, so that
    // extras match the other texts; the old font goes back only afterwards.
    DrawExtras(dc);
    dc.SelectObject(pOldFont);
}

// Gives edit fields a grey text background. The brush stays owned by the page and must live as
// long as the field. A read-only or disabled edit asks with CTLCOLOR_STATIC and so takes the base
// class's colours.
HBRUSH CInportRecordPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_EDIT)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkColor(RGB(234, 234, 234));
    return static_cast<HBRUSH>(m_brPath.GetSafeHandle());
}

BEGIN_MESSAGE_MAP(CInportRecordChoosePathDlg, CInportRecordPage)
    ON_BN_CLICKED(IDC_INPORT_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CInportRecordChoosePathDlg::CInportRecordChoosePathDlg(CWnd* pParent) : CInportRecordPage(IDD_INPORT_CHOOSE_PAGE, pParent)
{
}

void CInportRecordChoosePathDlg::DoDataExchange(CDataExchange* pDX)
{
    CInportRecordPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INPORT_PATH, m_edtPath);
    DDX_Control(pDX, IDC_INPORT_BROWSE, m_btnBrowse);
}

BOOL CInportRecordChoosePathDlg::OnInitDialog()
{
    CInportRecordPage::OnInitDialog();
    m_edtPath.MoveWindow(207, 68, 250, 20);
    CSkinDialog::LoadPushButtonImages(m_btnBrowse);
    CRect rc;
    m_btnBrowse.GetWindowRect(&rc);
    m_btnBrowse.MoveWindow(395, 99, rc.Width(), rc.Height());
    m_btnBrowse.RecalcContentPos();
    return TRUE;
}

std::vector<CInportRecordPage::stText> CInportRecordChoosePathDlg::Texts() const
{
    return {{207, 23, L"请选择指定文件来导入消息记录"}, {207, 45, L"可导入的文件类型为：*.bak"}};
}

std::wstring CInportRecordChoosePathDlg::GetPath() const
{
    CString path;
    m_edtPath.GetWindowText(path);
    return static_cast<LPCWSTR>(path);
}

void CInportRecordChoosePathDlg::SetPath(const std::wstring& path)
{
    m_edtPath.SetWindowText(path.c_str());
}

void CInportRecordChoosePathDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, L"导入文件(*.bak)|*.bak||", this);
    if (dialog.DoModal() == IDOK) {
        SetPath(static_cast<LPCWSTR>(dialog.GetPathName()));
        return;
    }
    // Zero here means that the user just closed the dialog; only a real failure gets logged.
    if (const DWORD dwError = ::CommDlgExtendedError())
        Release_WriteLogF("%s", appWideToAnsi(L"调用系统保存文件对话框失败，错误码：" + std::to_wstring(dwError) + L"！\n").c_str());
}

BEGIN_MESSAGE_MAP(CInportRecordProgressDlg, CInportRecordPage)
    ON_MESSAGE(CInportRecordTask::WM_INPORT_BEGIN, OnInportBegin)
    ON_MESSAGE(CInportRecordTask::WM_INPORT_STEP, OnInportStep)
    ON_MESSAGE(CInportRecordTask::WM_INPORT_INDEX, OnInportIndex)
    ON_MESSAGE(CInportRecordTask::WM_INPORT_END, OnInportEnd)
END_MESSAGE_MAP()

CInportRecordProgressDlg::CInportRecordProgressDlg(CWnd* pParent, CInportChatRecordDlg& wizard)
    : CInportRecordPage(IDD_INPORT_PROGRESS_PAGE, pParent), m_wizard(wizard)
{
}

void CInportRecordProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CInportRecordPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INPORT_PROGRESS, m_progress);
}

BOOL CInportRecordProgressDlg::OnInitDialog()
{
    CInportRecordPage::OnInitDialog();
    m_progress.LoadSkin(g_AppResources.hVeneer);
    m_progress.MoveWindow(205, 217, 254, 11);
    return TRUE;
}

std::vector<CInportRecordPage::stText> CInportRecordProgressDlg::Texts() const
{
    return {{235, 26, L"消息记录"}, {206, 200, L"正在导入消息记录..."}};
}

// Resets the counters, then starts the task with this page's window as the receiver of its
// messages, so the page must already be created. True means the end message will finish the job;
// on false nothing is left held.
bool CInportRecordProgressDlg::Begin(const std::wstring& path)
{
    m_dwTables = 0;
    m_dwRows = 0;
    m_nAdded = 0;
    m_indexes.clear();
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    CMainCharBase* pMainChar = GetHistoryMainChar();
    if (!pMainChar) {
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    // Held before the forced commit and kept for the whole import. A failed start resumes it just
    // below, a successful one in OnInportEnd; each hold needs exactly one of the two.
    HoldWriteAhead();
    g_historyDB.CommitIfDue(true);
    if (m_task.Start(m_hWnd, path, pMainChar->m_account, pMainChar->m_id))
        return true;
    ResumeWriteAhead();
    return false;
}

// Pauses the task while the question is open; only the answer 1 cancels. The cancel flag is set
// before the pause is lifted, so the task can't resume without it. With no task running this does
// nothing.
void CInportRecordProgressDlg::AskStop()
{
    if (!m_task.IsRunning())
        return;
    m_task.SetPaused(true);
    if (SysMsgBox(L"导入未完成，您确定要终止导入吗？", &m_wizard, 4, kCaption, 2) == 1)
        m_task.SetCancelled(true);
    m_task.SetPaused(false);
}

LRESULT CInportRecordProgressDlg::OnInportBegin(WPARAM wParam, LPARAM lParam)
{
    m_dwTables = static_cast<uint32_t>(wParam);
    m_dwRows = static_cast<uint32_t>(lParam);
    m_progress.SetRange(0, static_cast<int>(m_dwTables));
    return 0;
}

// wParam is a position counted in tables, capped at the announced total: 7 of 5 shows as 5. lParam
// is the number added by this step alone, hence the sum.
LRESULT CInportRecordProgressDlg::OnInportStep(WPARAM wParam, LPARAM lParam)
{
    m_nAdded += static_cast<int>(lParam);
    m_progress.SetPos(static_cast<int>(std::min<WPARAM>(wParam, m_dwTables)));
    return 0;
}

// Only collects the entries; the renumbering waits for OnInportEnd. The second value is packed:
// 0x00050002 is later read as 2 from the low byte and 5 from the upper 16 bits.
LRESULT CInportRecordProgressDlg::OnInportIndex(WPARAM wParam, LPARAM lParam)
{
    m_indexes.emplace_back(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
    return 0;
}

// Runs for whatever result arrives, cancelled ones included, so conversations already reported
// still get renumbered. That happens before write-ahead is resumed. The result page is shown
// before waiting for the task to finish.
LRESULT CInportRecordProgressDlg::OnInportEnd(WPARAM wParam, LPARAM)
{
    for (const auto& entry : m_indexes)
        RenumberImportedConversation(entry.first, static_cast<uint8_t>(entry.second & 0xFF), static_cast<int>(entry.second >> 16));
    m_indexes.clear();
    ResumeWriteAhead();
    m_wizard.ShowResult(static_cast<int>(wParam), m_nAdded);
    m_task.Wait();
    return 0;
}

void CInportRecordEndDlg::SetResult(int nResult, int nAdded)
{
    m_nResult = nResult;
    m_nAdded = nAdded;
    if (m_hWnd)
        Invalidate(FALSE);
}

std::wstring CInportRecordEndDlg::ResultText() const
{
    switch (m_nResult) {
    case CInportRecordTask::RESULT_MISMATCH:
        return L"消息记录导入失败，所选文件与Vorna数据不匹配。";
    case CInportRecordTask::RESULT_CANCELLED:
        return L"导入已取消。";
    case CInportRecordTask::RESULT_DONE:
        return L"导入成功。";
    default:
        return L"";
    }
}

std::wstring CInportRecordEndDlg::AddedText() const
{
    return L"已导入" + std::to_wstring(m_nAdded) + L"条";
}

std::vector<CInportRecordPage::stText> CInportRecordEndDlg::Texts() const
{
    return {{235, 26, L"消息记录"}, {206, 214, ResultText()}};
}

// Right-aligned to x 447, so a longer number grows to the left.
void CInportRecordEndDlg::DrawExtras(CDC& dc)
{
    const std::wstring added = AddedText();
    CRect rc(349, 26, 447, 40);
    dc.DrawText(added.c_str(), static_cast<int>(added.size()), &rc, DT_RIGHT | DT_SINGLELINE);
}

// The wizard.

IMPLEMENT_DYNAMIC(CInportChatRecordDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CInportChatRecordDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_TRANSFER_START, OnStartButton)
    ON_BN_CLICKED(IDC_TRANSFER_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CInportChatRecordDlg::CInportChatRecordDlg(CWnd* pParent)
    : CSkinDialog(IDD_INPORT_CHAT_RECORD, pParent, ExitButton), m_choose(this), m_progress(this, *this), m_end(this)
{
}

CInportChatRecordDlg::~CInportChatRecordDlg() = default;

void CInportChatRecordDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRANSFER_START, m_btnStart);
    DDX_Control(pDX, IDC_TRANSFER_CANCEL, m_btnCancel);
}

BOOL CInportChatRecordDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    CRect rc;
    // Both buttons take the start button's size.
    m_btnStart.GetWindowRect(&rc);
    m_btnStart.MoveWindow(325, 317, rc.Width(), rc.Height());
    m_btnCancel.MoveWindow(400, 317, rc.Width(), rc.Height());
    SetCaptionText(L"Vorna数据导入");
    ShowPage(PAGE_CHOOSE);
    return TRUE;
}

CInportRecordPage& CInportChatRecordDlg::Page(int nPage)
{
    if (nPage == PAGE_PROGRESS)
        return m_progress;
    if (nPage == PAGE_END)
        return m_end;
    return m_choose;
}

// Creates the page's window on first use and hides the others instead of destroying them, so their
// contents survive a switch. The loop relies on the page numbers being consecutive, and skips
// pages not created yet.
void CInportChatRecordDlg::ShowPage(int nPage)
{
    CInportRecordPage& page = Page(nPage);
    if (!page.m_hWnd) {
        page.Create(nPage == PAGE_CHOOSE ? IDD_INPORT_CHOOSE_PAGE : nPage == PAGE_PROGRESS ? IDD_INPORT_PROGRESS_PAGE
                                                                                            : IDD_INPORT_END_PAGE,
                    this);
        page.MoveWindow(&kPageRect);
    }
    for (int n = PAGE_CHOOSE; n <= PAGE_END; ++n) {
        if (n != nPage && Page(n).m_hWnd)
            Page(n).ShowWindow(SW_HIDE);
    }
    page.ShowWindow(SW_SHOW);
    m_nPage = nPage;
    m_btnStart.SetWindowText(nPage == PAGE_END ? L"再次导入" : L"导入");
    // Blocks a second start while an import is on the progress page.
    m_btnStart.EnableWindow(nPage != PAGE_PROGRESS);
    m_btnCancel.SetWindowText(nPage == PAGE_END ? L"完成" : L"取消");
    m_btnStart.RecalcContentPos();
    m_btnCancel.RecalcContentPos();
    Invalidate(FALSE);
}

void CInportChatRecordDlg::OnStartButton()
{
    if (m_nPage == PAGE_END) {
        ShowPage(PAGE_CHOOSE);
        m_choose.SetPath(L"");
        return;
    }
    if (m_nPage == PAGE_CHOOSE)
        StartInport();
}

// An empty or missing path leaves the wizard on the choose page. The existence check covers a file
// that vanished after it was picked.
void CInportChatRecordDlg::StartInport()
{
    const std::wstring path = m_choose.GetPath();
    if (path.empty()) {
        SysMsgBox(L"请选择要导入的文件。", this, 4, kCaption, 0);
        return;
    }
    if (!FileExists(path)) {
        SysMsgBox(L"您所选择的文件不存在，请重新选择。", this, 4, kCaption, 0);
        return;
    }
    // Must come before Begin, which needs the page's window and its progress bar.
    ShowPage(PAGE_PROGRESS);
    if (!m_progress.Begin(path))
        ShowResult(CInportRecordTask::RESULT_MISMATCH, 0);
}

// The page is shown first, so its window exists when SetResult asks for the repaint.
void CInportChatRecordDlg::ShowResult(int nResult, int nAdded)
{
    ShowPage(PAGE_END);
    m_end.SetResult(nResult, nAdded);
}

// On the progress page this only asks whether to stop; the wizard moves on when the end message
// arrives.
void CInportChatRecordDlg::OnCancelButton()
{
    if (m_nPage == PAGE_PROGRESS) {
        m_progress.AskStop();
        return;
    }
    if (m_nPage == PAGE_END) {
        // IDOK says that the wizard reached its last page, not that records were added: a
        // cancelled or mismatched import closes this way too.
        EndDialog(IDOK);
        return;
    }
    // Named with its class, since a plain OnCancel would come straight back here through the
    // override.
    CSkinDialog::OnCancel();
}

void CInportChatRecordDlg::OnCancel()
{
    // While the worker runs the window stays: only its stop question.
    OnCancelButton();
}

void CInportChatRecordDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadPushButtonImages(m_btnStart);
    LoadPushButtonImages(m_btnCancel);
    m_btnStart.RecalcContentPos();
    m_btnCancel.RecalcContentPos();
}

void CInportChatRecordDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    change.ToEach(m_choose.m_btnBrowse, m_progress.m_progress);
    RecolourPages();
}

// Pages without a window are skipped; they tint their backdrop in OnInitDialog when created.
void CInportChatRecordDlg::RecolourPages()
{
    for (int n = PAGE_CHOOSE; n <= PAGE_END; ++n) {
        if (Page(n).m_hWnd)
            Page(n).Recolour();
    }
}
