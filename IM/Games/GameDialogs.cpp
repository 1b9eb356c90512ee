/*
 * Runs three small modeless dialogs through which the user adds or renames a web game or sets the
 * program path of a client game. A Show function creates the window or answers the open one, and
 * the caller then fills it through the setters, some of which write straight into the controls and
 * so need the window to exist. OK checks the input and hands it to CNetGameInfoManager; the dialog
 * stays open until the input is accepted. Closing destroys the window, which clears the static
 * s_pOpen pointer and deletes the object, so a pointer from a Show function is dead after that.
 */
#include "IM/Games/GameDialogs.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Games/GameLauncher.h"
#include "IM/Games/NetGameInfoManager.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Notice/WebHelper.h"
#include "IM/ShellServices/ShellLog.h"
#include "WySystem/Log.h"


namespace {

const COLORREF kLabelColor = RGB(0, 0, 0);
const int kBrowseWidth = 56;
const int kBrowseHeight = 22;

std::wstring EditText(CWnd* pDlg, UINT nID)
{
    CString text;
    pDlg->GetDlgItemText(nID, text);
    return std::wstring(static_cast<LPCWSTR>(text));
}

// Keeps at most one dialog of each class. An open one is returned as it stands, with pParent
// ignored. s_pOpen is set only after Create succeeded, so it is still null while OnInitDialog runs
// and a failed dialog leaves no pointer behind.
template <class T>
T* ShowSingle(CWnd* pParent)
{
    if (T::s_pOpen)
        return T::s_pOpen;
    T* pDlg = new T(pParent);
    if (!pDlg->Create(T::IDD, pParent)) {
        delete pDlg;
        return nullptr;
    }
    T::s_pOpen = pDlg;
    pDlg->ShowWindow(SW_SHOW);
    pDlg->BringWindowToTop();
    return pDlg;
}

} // namespace

CAddNetGameDlg* CAddNetGameDlg::s_pOpen = nullptr;
CExecuteGameFailedDlg* CExecuteGameFailedDlg::s_pOpen = nullptr;
CLocateMmoDlg* CLocateMmoDlg::s_pOpen = nullptr;

CAddNetGameDlg* ShowAddWebGameDlg(CWnd* pParent) { return ShowSingle<CAddNetGameDlg>(pParent); }
CExecuteGameFailedDlg* ShowExecuteGameFailedDlg(CWnd* pParent) { return ShowSingle<CExecuteGameFailedDlg>(pParent); }
CLocateMmoDlg* ShowLocateMmoDlg(CWnd* pParent) { return ShowSingle<CLocateMmoDlg>(pParent); }

// -- the shared part ------------------------------------------------------------

CGameDialogBase::CGameDialogBase(UINT nIDTemplate, CWnd* pParent, const wchar_t* pszTitle, CSize size)
    : CSkinDialog(nIDTemplate, pParent, ExitButton), m_pszTitle(pszTitle), m_size(size)
{
}

void CGameDialogBase::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CGameDialogBase::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    // SWP_NOMOVE makes the two zeros meaningless. The size has to be final before CenterWindow,
    // and it is that of the whole window, so the buttons are placed from the client rectangle and
    // not from m_size.
    SetWindowPos(nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());
    SetCaptionText(m_pszTitle);
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcButton);
    // Centres the buttons in the bottom strip of m_nBottomMargin. With a client height of 160, a
    // button height of 24 and a margin of 34, y is 160 - 24 - 5 = 131, which leaves 5 above and 5
    // below.
    const int y = rcClient.Height() - rcButton.Height() - (m_nBottomMargin - rcButton.Height()) / 2;
    const int xCancel = rcClient.Width() - rcButton.Width() - 15;
    m_btnCancel.MoveWindow(xCancel, y, rcButton.Width(), rcButton.Height());
    m_btnOK.MoveWindow(xCancel - rcButton.Width() - 6, y, rcButton.Width(), rcButton.Height());
    m_btnOK.RecalcContentPos();
    m_btnCancel.RecalcContentPos();
    LayoutControls();
    return TRUE;
}

void CGameDialogBase::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
}

// The labels go into the memory DC after the base has drawn, since drawing them earlier would put
// them under the frame. The previous font is selected back at the end so that the DC does not keep
// g_pDefaultFont.
void CGameDialogBase::OnDrawClient()
{
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
    CFont* pOld = m_MemDC.SelectObject(g_pDefaultFont);
    m_MemDC.SetBkMode(TRANSPARENT);
    m_MemDC.SetTextColor(kLabelColor);
    for (const stLabel& label : m_labels) {
        CRect rc = label.rc;
        m_MemDC.DrawText(label.pszText, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    }
    m_MemDC.SelectObject(pOld);
}

// The text is kept in m_strError even when the control is not found. The balloon gets its text
// only after ShowBubbleTips, because it may have no window before that.
void CGameDialogBase::ShowError(const wchar_t* pszText, UINT nControl)
{
    m_strError = pszText;
    CWnd* pControl = GetDlgItem(nControl);
    if (!pControl)
        return;
    m_balloon.ShowBubbleTips(pControl, false);
    if (m_balloon.GetSafeHwnd())
        m_balloon.SetWindowText(pszText);
}

// The usual CDialog handler would only end a modal loop and hide a modeless window, so this
// destroys the window instead.
void CGameDialogBase::OnCancel() { Close(); }

// The last call a window object gets. OnDestroyed must clear s_pOpen before the delete, or the
// next Show call would return a deleted dialog. The object therefore has to come from new.
void CGameDialogBase::PostNcDestroy()
{
    OnDestroyed();
    CSkinDialog::PostNcDestroy();
    delete this;
}

// -- adding or renaming a web game -----------------------------------------------

CAddNetGameDlg::CAddNetGameDlg(CWnd* pParent) : CGameDialogBase(IDD, pParent, L"添加网页", CSize(297, 160))
{
    m_labels = {{L"游戏名称", CRect(12, 55, 67, 70)}, {L"游戏网址", CRect(12, 88, 67, 103)}};
}

// EM_LIMITTEXT restrains only what the user types or pastes; a longer text set by SetName or
// SetLink is shown whole.
BOOL CAddNetGameDlg::OnInitDialog()
{
    CGameDialogBase::OnInitDialog();
    SendDlgItemMessage(IDC_GAME_NAME_EDIT, EM_LIMITTEXT, MAX_NAME);
    SendDlgItemMessage(IDC_GAME_LINK_EDIT, EM_LIMITTEXT, MAX_LINK);
    return TRUE;
}

// Each edit starts 2 above its label and is 20 high: the label spans 55 to 70 and the edit 53 to
// 73, so the two line up.
void CAddNetGameDlg::LayoutControls()
{
    GetDlgItem(IDC_GAME_NAME_EDIT)->MoveWindow(71, 53, 210, 20);
    GetDlgItem(IDC_GAME_LINK_EDIT)->MoveWindow(71, 86, 210, 20);
}

// Selecting from 0 to -1 marks the whole text, so the next key typed replaces it.
void CAddNetGameDlg::FocusAll(UINT nID)
{
    GetDlgItem(nID)->SetFocus();
    SendDlgItemMessage(nID, EM_SETSEL, 0, -1);
}

// Besides filling the edit, this keeps the name as the old one, by which OnOK finds the entry to
// rename.
void CAddNetGameDlg::SetName(const std::wstring& name)
{
    m_strOldName = name;
    SetDlgItemText(IDC_GAME_NAME_EDIT, name.c_str());
    FocusAll(IDC_GAME_NAME_EDIT);
}

void CAddNetGameDlg::SetLink(const std::wstring& link)
{
    m_strOldLink = link;
    SetDlgItemText(IDC_GAME_LINK_EDIT, link.c_str());
    // The focus goes to the name, not the link, so it ends there whichever setter is called last.
    FocusAll(IDC_GAME_NAME_EDIT);
}

void CAddNetGameDlg::OnOK()
{
    const std::wstring name = EditText(this, IDC_GAME_NAME_EDIT);
    const std::wstring link = EditText(this, IDC_GAME_LINK_EDIT);
    if (name.empty()) {
        ShowError(L"请您输入网页游戏名字。", IDC_GAME_NAME_EDIT);
        FocusAll(IDC_GAME_NAME_EDIT);
        return;
    }
    if (link.empty()) {
        ShowError(L"请您输入网页游戏链接。", IDC_GAME_LINK_EDIT);
        FocusAll(IDC_GAME_LINK_EDIT);
        return;
    }
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    if (!pGames)
        return;
    stGameItemInfo game;
    game.strName = name;
    game.strLink = link;
    // A rename needs the old name and link as well as the new ones; the edits may have changed
    // since the setters ran.
    const int nResult = m_nMode == MODE_RENAME ? pGames->RenameWebGame(name, link, m_strOldName, m_strOldLink)
                                               : pGames->AddWebGame(game, true);
    // A taken name or link selects the field to correct and leaves the dialog open. Only ADD_OK
    // closes it; other results change nothing here.
    if (nResult == CNetGameInfoManager::ADD_NAME_TAKEN)
        FocusAll(IDC_GAME_NAME_EDIT);
    else if (nResult == CNetGameInfoManager::ADD_LINK_TAKEN)
        FocusAll(IDC_GAME_LINK_EDIT);
    else if (nResult == CNetGameInfoManager::ADD_OK)
        Close();
}

// -- the path dialogs ------------------------------------------------------------

bool CGamePathDlgBase::SplitGamePath(const std::wstring& path, std::wstring& directory, std::wstring& exeName)
{
    // "D:\Games\a.exe" gives "D:\Games" and "a.exe". A bare "a.exe" gives an empty directory and
    // so false. Both results are filled in even when the answer is false.
    const size_t nSlash = path.rfind(L'\\');
    directory = nSlash == std::wstring::npos ? std::wstring() : path.substr(0, nSlash);
    exeName = nSlash == std::wstring::npos ? path : path.substr(nSlash + 1);
    // The size test comes first because size() - 4 would wrap around for a shorter name.
    const bool bExe = exeName.size() >= 4 && exeName.compare(exeName.size() - 4, 4, L".exe") == 0;
    return !directory.empty() && !exeName.empty() && bExe;
}

// Does nothing for an unknown game. The StorePath overrides rely on this check: they use the
// manager, and one of them the game found, without testing for null.
void CGamePathDlgBase::OnOK()
{
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    if (!pGames || !pGames->FindClientGame(m_strGameName))
        return;
    std::wstring directory, exeName;
    if (!SplitGamePath(EditText(this, IDC_GAME_PATH_EDIT), directory, exeName)) {
        SysMsgBox(L"错误的游戏路径，请重新输入。", this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    StorePath(directory, exeName);
    Close();
}

BOOL CGamePathDlgBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_GAME_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        Browse();
        return TRUE;
    }
    return CGameDialogBase::OnCommand(wParam, lParam);
}

void CGamePathDlgBase::Browse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"EXE 文件(*.exe)|*.exe||", this);
    // The chosen path only lands in the edit; it is checked and stored when the user presses OK.
    if (dialog.DoModal() == IDOK) {
        SetDlgItemText(IDC_GAME_PATH_EDIT, dialog.GetPathName());
        return;
    }
    // DoModal answers the same for a cancelled and for a failed dialog. The extended error is zero
    // after a plain cancel, so only real failures are logged.
    if (const DWORD dwError = ::CommDlgExtendedError())
        ShellLogW(L"调用系统保存文件对话框失败，错误码：%s！\n", std::to_wstring(dwError).c_str());
}

CExecuteGameFailedDlg::CExecuteGameFailedDlg(CWnd* pParent)
    : CGamePathDlgBase(IDD, pParent, L"路径设置", CSize(306, 193))
{
    // The first label is the upper line of a sentence that m_stcSite continues below; the break
    // falls inside the word "启动".
    m_labels = {{L"游戏启动失败，您可以手动设置路径以启", CRect(66, 55, 291, 70)}, {L"文件路径", CRect(9, 119, 62, 134)}};
}

BEGIN_MESSAGE_MAP(CExecuteGameFailedDlg, CGamePathDlgBase)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClick)
END_MESSAGE_MAP()

void CExecuteGameFailedDlg::DoDataExchange(CDataExchange* pDX)
{
    CGamePathDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GAME_SITE_LINK, m_stcSite);
}

BOOL CExecuteGameFailedDlg::OnInitDialog()
{
    CGamePathDlgBase::OnInitDialog();
    SendDlgItemMessage(IDC_GAME_PATH_EDIT, EM_LIMITTEXT, 130);
    m_stcSite.SetLinkText(L"动游戏或登陆官方网站下载游戏客户端。");
    // Counted from 0, characters 6 to 9 of the text are "官方网站", so the numbers must follow any
    // change of wording. SITE_LINK is the id that OnLinkClick compares with.
    m_stcSite.SetLinkItem(6, SITE_LINK, 4);
    return TRUE;
}

void CExecuteGameFailedDlg::LayoutControls()
{
    m_stcSite.MoveWindow(66, 75, 225, 15);
    GetDlgItem(IDC_GAME_PATH_EDIT)->MoveWindow(66, 116, 165, 20);
    GetDlgItem(IDC_GAME_BROWSE)->MoveWindow(234, 114, kBrowseWidth, kBrowseHeight);
}

void CExecuteGameFailedDlg::OnDrawClient()
{
    m_stcSite.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CGamePathDlgBase::OnDrawClient();
}

// The game name is read at the click, so it may be set after the dialog is shown.
LRESULT CExecuteGameFailedDlg::OnLinkClick(WPARAM, LPARAM lParam)
{
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    if (lParam == SITE_LINK && pGames)
        OpenURL(pGames->GetOfficialSite(m_strGameName).c_str());
    return 0;
}

void CExecuteGameFailedDlg::StorePath(const std::wstring& directory, const std::wstring& exeName)
{
    CNetGameInfoManager::GetSingleton()->SetGamePath(m_strGameName, directory, exeName, true);
}

CLocateMmoDlg::CLocateMmoDlg(CWnd* pParent) : CGamePathDlgBase(IDD, pParent, L"路径设置", CSize(306, 154))
{
    m_labels = {{L"文件路径", CRect(9, 71, 64, 86)}};
}

void CLocateMmoDlg::LayoutControls()
{
    // This class has no OnInitDialog of its own; the limit is set here because the base calls
    // LayoutControls once the controls exist.
    SendDlgItemMessage(IDC_GAME_PATH_EDIT, EM_LIMITTEXT, 130);
    GetDlgItem(IDC_GAME_PATH_EDIT)->MoveWindow(65, 68, 166, 20);
    GetDlgItem(IDC_GAME_BROWSE)->MoveWindow(234, 66, kBrowseWidth, kBrowseHeight);
}

// A stored directory wins over the registry folder. When neither is known the program name is left
// out too, and OK refuses the text until a path is entered.
void CLocateMmoDlg::SetMmoName(const std::wstring& name)
{
    if (!WY_CHECK(GetSafeHwnd(), "GetSafeHwnd()"))
        return;
    m_strGameName = name;
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    const stMmoGameInfo* pGame = pGames ? pGames->FindClientGame(name) : nullptr;
    std::wstring directory, exeName;
    if (pGame) {
        directory = pGame->strDirectory.empty() ? ReadGameInstallPath(pGame->strRegKey) : pGame->strDirectory;
        if (!directory.empty())
            exeName = pGame->strExeName;
    }
    SetDlgItemText(IDC_GAME_PATH_EDIT, (directory + L"\\" + exeName).c_str());
}

void CLocateMmoDlg::StorePath(const std::wstring& directory, const std::wstring& exeName)
{
    CNetGameInfoManager* pGames = CNetGameInfoManager::GetSingleton();
    const stMmoGameInfo* pGame = pGames->FindClientGame(m_strGameName);
    // Compares with the stored values, not the text first shown: accepting a folder that came from
    // the registry still stores it, because the stored directory was empty.
    if (pGame->strExeName != exeName || pGame->strDirectory != directory)
        pGames->SetGamePath(m_strGameName, directory, exeName, true);
}
