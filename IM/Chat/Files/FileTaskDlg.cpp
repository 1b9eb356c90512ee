/*
 * Shows one file transfer as a small child panel and passes the user's choices on it to the
 * transfer facade. Progress comes in through SetProgress, which fills the labels and bar at most
 * once per timer tick; a flag, closed by each update and reopened by OnTimer, keeps that pace.
 * Accepting and saving elsewhere each work out a path and meet in Accept, which alone hands it to
 * the facade and remembers it. The base class lays out the labels and asks the derived panel to
 * place its buttons, so a derived OnInitDialog runs the base first and PlaceAll last. Destroying
 * the window deletes the object, whose destructor cancels the task.
 */
#include "IM/Chat/Files/FileTaskDlg.h"

#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/P2P/WyP2PFileTransFacade.h"
#include "WySystem/FieldText.h"
#include "WySystem/FileHelper.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <shellapi.h>

BEGIN_MESSAGE_MAP(CFileTaskDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSendFileTaskDlg, CFileTaskDlg)
    ON_STN_CLICKED(IDC_SEND_FILE_CANCEL, CancelTask)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRecvFileTaskDlg, CFileTaskDlg)
    ON_STN_CLICKED(IDC_RECV_FILE_ACCEPT, OnStnClickedStaticRecvFileAccept)
    ON_STN_CLICKED(IDC_RECV_FILE_SAVEAS, OnSaveAs)
    ON_STN_CLICKED(IDC_RECV_FILE_REFUSE, OnRefuse)
END_MESSAGE_MAP()

static_assert(CSendFileTaskDlg::IDD == IDD_SEND_FILE_TASK && CRecvFileTaskDlg::IDD == IDD_RECV_FILE_TASK,
              "the panels' templates");

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
// Paths handed to the library: at most this many bytes and a NUL.
const size_t kMaxPathBytes = 259;
const wchar_t kBadPathText[] = L"请检查保存路径是否存在！";

std::wstring AmountText(uint32_t dwBytes)
{
    wchar_t szText[32] = {};
    CFileHelper::ConvertBinToString(dwBytes, szText, 32);
    return szText;
}

bool FolderExists(const std::wstring& folder)
{
    const DWORD dwAttributes = ::GetFileAttributesW(folder.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would take a missing
    // path for a folder.
    return !folder.empty() && dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The part after the last separator of a name a peer offered.
std::wstring LastPart(const std::wstring& name)
{
    // Both separators count: "a\b/c.txt" gives "c.txt". A name that ends in a separator gives an
    // empty part.
    const size_t nSlash = name.find_last_of(L"\\/");
    return nSlash == std::wstring::npos ? name : name.substr(nSlash + 1);
}

// How many numbered names are tried before a folder counts as full.
const int kMaxNumberedNames = 9999;

// Folders count too, so AcceptTarget also steps past a folder that bears the file's name.
bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "name (n).ext", the number before the last dot, or at the end of a name
// without one.
std::wstring NumberedName(const std::wstring& name, int n)
{
    const size_t nDot = name.rfind(L'.');
    // With n = 1, "a.tar.gz" becomes "a.tar (1).gz". A name whose only dot comes first, such as
    // ".profile", counts as having no extension and becomes ".profile (1)".
    const size_t nStem = nDot == std::wstring::npos || nDot == 0 ? name.size() : nDot;
    return name.substr(0, nStem) + L" (" + std::to_wstring(n) + L")" + name.substr(nStem);
}

void ShowBadPath(CWnd* pParent)
{
    SysMsgBox(kBadPathText, pParent, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
}
} // namespace

// The two templates number the name, speed and progress controls differently, so the derived class
// passes those ids in; title and amount have the same ids in both.
CFileTaskDlg::CFileTaskDlg(UINT nIDTemplate, uint32_t dwTaskID, UINT nNameID, UINT nSpeedID, UINT nProgressID)
    : CDialog(nIDTemplate), m_dwTaskID(dwTaskID), m_nNameID(nNameID), m_nSpeedID(nSpeedID), m_nProgressID(nProgressID)
{
}

CFileTaskDlg::~CFileTaskDlg()
{
    // PostNcDestroy's delete ends here, so closing a panel in any way also tells the facade to
    // cancel its task.
    CancelTask();
    if (m_hWnd)
        KillTimer(TIMER_UPDATE);
    // OnDestroy clears the handle after freeing it, so an icon is not destroyed twice; this covers
    // a panel whose OnDestroy never ran.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CFileTaskDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Attaching the controls gives the members their m_hWnd, which LayOut and GetFileName test
    // before they touch a label.
    DDX_Control(pDX, IDC_FILE_TASK_TITLE, m_stcTitle);
    DDX_Control(pDX, m_nNameID, m_stcName);
    DDX_Control(pDX, m_nSpeedID, m_stcSpeed);
    DDX_Control(pDX, IDC_FILE_TASK_AMOUNT, m_stcAmount);
    DDX_Control(pDX, m_nProgressID, m_progress);
}

BOOL CFileTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A changed size sends WM_SIZE, which already runs LayOut and the derived PlaceButtons. That
    // works because CDialog::OnInitDialog has attached the controls by now, the derived class's
    // buttons included.
    SetWindowPos(nullptr, 0, 0, PANEL_WIDTH, PANEL_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (CFreeUIStatic* pStatic : {&m_stcTitle, &m_stcName, &m_stcSpeed, &m_stcAmount})
        pStatic->m_crBack = kWhite;
    // The empty name matters: SetProgress starts the timer and fetches the icon when the name it
    // gets differs from the one on the label.
    for (CFreeUIStatic* pStatic : {&m_stcName, &m_stcSpeed, &m_stcAmount})
        pStatic->SetWindowText(L"");
    return TRUE;
}

// At the full width: title (40, 5) 150 wide, name (40, 22) 156, progress
// (4, 42) 192, amount (4, 58) 150, speed (4, 78) 100; a narrower panel (the
// transfer page gives a view narrower than it its width) narrows them.
void CFileTaskDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayOut(cx);
}

void CFileTaskDlg::PlaceAll()
{
    CRect rc;
    GetClientRect(&rc);
    LayOut(rc.Width());
}

void CFileTaskDlg::LayOut(int cx)
{
    // WM_SIZE can arrive before the controls are attached; the speed label stands for all of them
    // here. A width of zero has nothing to lay out.
    if (!m_stcSpeed.m_hWnd || cx <= 0)
        return;
    // At width 200 the title gets min(150, 156) = 150 and the name 156; at width 120 both get 76.
    m_stcTitle.MoveWindow(40, 5, std::min(150, cx - 44), 14);
    m_stcName.MoveWindow(40, 22, cx - 44, 14);
    m_progress.MoveWindow(4, 42, cx - 8, 10);
    m_stcAmount.MoveWindow(4, 58, std::min(150, cx - 8), 14);
    // PlaceButtons moves the buttons and answers their left edge, which bounds the speed label. In
    // a receive panel 200 wide that is min(100, 104 - 4) = 100; at 150 wide it is min(100, 54 - 4)
    // = 50.
    m_stcSpeed.MoveWindow(4, 78, std::min(100, PlaceButtons(cx) - 4), 14);
    Invalidate(FALSE);
}

void CFileTaskDlg::SetUpButton(CWordButton& button, LPCWSTR pszText)
{
    button.m_strText = pszText;
    button.m_crBack = kWhite;
    EnableButton(button, true);
    button.ShowWindow(SW_SHOW);
}

void CFileTaskDlg::EnableButton(CWordButton& button, bool bEnable)
{
    // The window's enabled flag and the button's own m_nState are separate, so both are set here
    // to keep input and look in step.
    button.EnableWindow(bEnable ? TRUE : FALSE);
    button.m_nState = bEnable ? CWordButton::STATE_NORMAL : CWordButton::STATE_DISABLED;
    button.Invalidate(FALSE);
}

std::wstring CFileTaskDlg::ProgressText(uint32_t dwTransferred, uint32_t dwTotal)
{
    return L"进度:" + AmountText(dwTransferred) + L"/" + AmountText(dwTotal);
}

std::wstring CFileTaskDlg::SpeedText(uint32_t dwSpeed)
{
    return L"速度:" + AmountText(dwSpeed) + L"/s";
}

CString CFileTaskDlg::GetFileName() const
{
    CString name;
    if (m_stcName.m_hWnd)
        m_stcName.GetWindowText(name);
    return name;
}

void CFileTaskDlg::TakeIcon(const CString& fileName)
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    // Cleared before the lookup, so a lookup that fails leaves no freed handle for OnPaint to
    // draw.
    m_hIcon = nullptr;
    const int nDot = fileName.ReverseFind(L'.');
    // Only the extension is asked for: "a.tar.gz" gives "*.gz", a name without a dot gives "*".
    // SHGFI_USEFILEATTRIBUTES lets the shell answer from that pattern, so the file need not exist
    // yet.
    const CString pattern = L"*" + (nDot < 0 ? CString() : fileName.Mid(nDot));
    SHFILEINFOW info = {};
    if (::SHGetFileInfoW(pattern, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                         SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SYSICONINDEX))
        m_hIcon = info.hIcon;
}

void CFileTaskDlg::SetProgress(uint32_t dwTransferred, uint32_t dwTotal, const char* pszFileName, uint32_t dwSpeed)
{
    // An update that comes between two ticks is dropped, not queued; a later one carries its own
    // totals, so the panel catches up.
    if (!m_bUpdateAllowed || !m_hWnd)
        return;
    std::string ansiName = pszFileName ? pszFileName : "";
    if (ansiName.size() > MAX_PATH - 1)
        ansiName.resize(MAX_PATH - 1);
    const CString name(appAnsiToWide(ansiName).c_str());
    // The label itself is the record of the current name. A repeated name skips the icon lookup
    // and the full repaint; setting the timer again under the same id would only restart it.
    if (name != GetFileName()) {
        SetTimer(TIMER_UPDATE, UPDATE_MS, nullptr);
        m_stcName.SetWindowText(name);
        TakeIcon(name);
        Invalidate(FALSE);
    }
    // The bar takes signed ints while the sizes are unsigned 32-bit, so both are halved:
    // 3,000,000,000 bytes become 1,500,000,000, and the largest size becomes 2,147,483,647, which
    // still fits.
    m_progress.SetRange32(0, static_cast<int>(dwTotal / 2));
    m_progress.SetPos(static_cast<int>(dwTransferred / 2));
    m_stcAmount.SetWindowText(ProgressText(dwTransferred, dwTotal).c_str());
    m_stcSpeed.SetWindowText(SpeedText(dwSpeed).c_str());
    // Closes the gate until OnTimer opens it. The flag starts out true, so the first update shows
    // without waiting.
    m_bUpdateAllowed = false;
}

void CFileTaskDlg::CancelTask()
{
    if (CWyP2PFileTransFacade* pFacade = CWyP2PFileTransFacade::GetSingleton())
        pFacade->CancelFile(m_dwTaskID);
}

void CFileTaskDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The whole client area is filled here because the panel invalidates itself without erasing
    // the background.
    dc.FillSolidRect(&rc, kWhite);
    if (m_hIcon)
        ::DrawIconEx(dc.GetSafeHdc(), 3, 3, m_hIcon, 0, 0, 0, nullptr, DI_NORMAL);
}

HBRUSH CFileTaskDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkMode(TRANSPARENT);
    // A stock brush is not owned by the caller, so nothing has to free it.
    return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
}

void CFileTaskDlg::OnTimer(UINT_PTR nIDEvent)
{
    // The tick only opens the gate; the labels change with the next SetProgress.
    if (nIDEvent == TIMER_UPDATE)
        m_bUpdateAllowed = true;
}

void CFileTaskDlg::OnDestroy()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    // The destructor still runs after this and would free the handle again if it were not cleared.
    m_hIcon = nullptr;
    KillTimer(TIMER_UPDATE);
    CDialog::OnDestroy();
}

void CFileTaskDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    // The object must come from new, and nothing may touch it after this call.
    delete this;
}

CSendFileTaskDlg::CSendFileTaskDlg(uint32_t dwTaskID)
    : CFileTaskDlg(IDD, dwTaskID, IDC_SEND_FILE_NAME, IDC_SEND_FILE_SPEED, IDC_SEND_FILE_PROGRESS)
{
}

void CSendFileTaskDlg::DoDataExchange(CDataExchange* pDX)
{
    CFileTaskDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEND_FILE_CANCEL, m_btnCancel);
}

BOOL CSendFileTaskDlg::OnInitDialog()
{
    CFileTaskDlg::OnInitDialog();
    SetUpButton(m_btnCancel, L"取消");
    // Lays out again at the end, since the base's resize sends no WM_SIZE when the template
    // already has that size.
    PlaceAll();
    return TRUE;
}

int CSendFileTaskDlg::PlaceButtons(int cx)
{
    // At width 200 the button spans 164 to 196, and 164 is returned as the limit for the speed
    // label.
    m_btnCancel.MoveWindow(cx - 36, 78, 32, 14);
    return cx - 36;
}

CRecvFileTaskDlg::CRecvFileTaskDlg(uint32_t dwTaskID)
    : CFileTaskDlg(IDD, dwTaskID, IDC_RECV_FILE_NAME, IDC_RECV_FILE_SPEED, IDC_RECV_FILE_PROGRESS)
{
}

void CRecvFileTaskDlg::DoDataExchange(CDataExchange* pDX)
{
    CFileTaskDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECV_FILE_ACCEPT, m_btnAccept);
    DDX_Control(pDX, IDC_RECV_FILE_SAVEAS, m_btnSaveAs);
    DDX_Control(pDX, IDC_RECV_FILE_REFUSE, m_btnRefuse);
}

BOOL CRecvFileTaskDlg::OnInitDialog()
{
    CFileTaskDlg::OnInitDialog();
    SetUpButton(m_btnRefuse, L"拒绝");
    SetUpButton(m_btnAccept, L"接收");
    SetUpButton(m_btnSaveAs, L"另存为");
    PlaceAll();
    return TRUE;
}

int CRecvFileTaskDlg::PlaceButtons(int cx)
{
    // The three buttons stand edge to edge: at width 200 they span 104 to 132, 132 to 172 and 172
    // to 200.
    m_btnAccept.MoveWindow(cx - 96, 78, 28, 14);
    m_btnSaveAs.MoveWindow(cx - 68, 78, 40, 14);
    m_btnRefuse.MoveWindow(cx - 28, 78, 28, 14);
    return cx - 96;
}

std::wstring CRecvFileTaskDlg::AcceptTarget(const std::wstring& folder, const std::wstring& offeredName)
{
    // The folder part of a peer's name is dropped: "..\x.txt" is judged and saved as "x.txt".
    const std::wstring name = LastPart(offeredName);
    if (folder.empty() || !appIsBareFileName(name))
        return std::wstring();
    const wchar_t cLast = folder[folder.size() - 1];
    const std::wstring prefix = folder + (cLast == L'\\' || cLast == L'/' ? L"" : L"\\");
    if (!Exists(prefix + name))
        return prefix + name;
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::wstring numbered = NumberedName(name, n);
        // The numbered name is a new name, so it has to pass the bare-name test again.
        if (appIsBareFileName(numbered) && !Exists(prefix + numbered))
            return prefix + numbered;
    }
    // Accept takes the empty path as a bad one and shows its message.
    return std::wstring();
}

void CRecvFileTaskDlg::Accept(const std::wstring& path)
{
    CWyP2PFileTransFacade* pFacade = CWyP2PFileTransFacade::GetSingleton();
    if (!pFacade)
        return;
    // A path cut to fit would name another file: too long a path is refused.
    const std::string ansiPath = appWideToAnsi(path);
    // The limit counts converted bytes, not characters, as one wide character may take more than
    // one byte. The tests run in this order so that the facade gets neither an empty nor an
    // overlong path.
    if (path.empty() || ansiPath.size() > kMaxPathBytes || !pFacade->AcceptFile(GetTaskID(), ansiPath.c_str())) {
        ShowBadPath(this);
        return;
    }
    // Set only once the facade has taken the path; the chat window builds its open-file links from
    // it. Refuse stays enabled, so the running transfer can still be cancelled.
    m_savedPath = path;
    EnableButton(m_btnAccept, false);
    EnableButton(m_btnSaveAs, false);
}

void CRecvFileTaskDlg::OnStnClickedStaticRecvFileAccept()
{
    // Tested first, so that without a facade the folder setting is left alone.
    if (!CWyP2PFileTransFacade::GetSingleton())
        return;
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (!WY_CHECK(pMainChar != nullptr, "pMainChar"))
        return;
    char* pszSetting = pMainChar->m_sysSet.transFileSet.szReceiveFolder;
    const size_t nSetting = sizeof(pMainChar->m_sysSet.transFileSet.szReceiveFolder);
    std::wstring folder = appFieldToWide(pszSetting, nSetting);
    if (!FolderExists(folder)) {
        folder = GetReceiveFilePath();
        appFillAnsiField(pszSetting, nSetting, folder, 0);
    }
    // The offered name is read back from the label, so this works with the name SetProgress last
    // showed.
    Accept(AcceptTarget(folder, static_cast<const wchar_t*>(GetFileName())));
}

void CRecvFileTaskDlg::OnSaveAs()
{
    const CString name(LastPart(static_cast<const wchar_t*>(GetFileName())).c_str());
    const int nDot = name.ReverseFind(L'.');
    // The default extension goes without its dot: "a.tar.gz" gives "gz".
    const CString extension = nDot < 0 ? CString() : name.Mid(nDot + 1);
    // A file the user picks that exists already is replaced only when he
    // says so.
    CFileDialog dialog(FALSE, extension, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    if (dialog.DoModal() != IDOK) {
        // The error is zero when the user simply cancelled, so only a real failure of the dialog
        // is logged.
        if (const DWORD dwError = ::CommDlgExtendedError())
            Release_WriteLogF("%s", appWideToAnsi(L"调用系统保存文件对话框失败，错误码：" + std::to_wstring(dwError) + L"！\n").c_str());
        return;
    }
    // The chosen path skips AcceptTarget: no number is added, since the dialog has already asked
    // about replacing a file.
    Accept(static_cast<const wchar_t*>(dialog.GetPathName()));
}
