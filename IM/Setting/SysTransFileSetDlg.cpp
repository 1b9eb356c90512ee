/*
 * Shows the file-receiving settings from the character's live record and writes them back.
 * InitData copies the record into the controls and SaveData copies the controls into the record.
 * In between, OnBrowse and OnLevelClicked change only the controls, so a choice is not stored
 * until SaveData runs. Both directions use stTransFilePageValues as the form between record and
 * controls.
 */
#include "IM/Setting/SysTransFileSetDlg.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Setting/SettingPageIds2.h"
#include "IM/Setting/SysPagesData.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

namespace {
const wchar_t kBrowseTitle[] = L"请选择接收文件的默认保存路径";
const wchar_t kNoFolder[] = L"所选文件夹路径不存在，请重新选择。";

// Hands out the live settings by reference, so a write through it changes the character at once.
// The CMainCharacter singleton must exist before the page calls this.
stSysTransFileSetInfo& Record()
{
    return CMainCharacter::GetSingleton()->m_sysSet.transFileSet;
}

int CALLBACK BrowseCallback(HWND hWnd, UINT nMsg, LPARAM, LPARAM lpData)
{
    // BROWSEINFOW has no field for a start folder, so the folder is selected once the browser's
    // window exists. TRUE tells the browser that lpData is a path string and not an item list.
    if (nMsg == BFFM_INITIALIZED)
        ::SendMessageW(hWnd, BFFM_SETSELECTIONW, TRUE, lpData);
    return 0;
}

class CItemList {
public:
    explicit CItemList(PIDLIST_ABSOLUTE p) : m_p(p) {}
    // The shell allocates the list and the caller must free it. CoTaskMemFree accepts null, which
    // is what a cancelled browser leaves here.
    ~CItemList() { ::CoTaskMemFree(m_p); }
    CItemList(const CItemList&) = delete;
    CItemList& operator=(const CItemList&) = delete;
    PIDLIST_ABSOLUTE Get() const { return m_p; }

private:
    PIDLIST_ABSOLUTE m_p;
};
} // namespace

BEGIN_MESSAGE_MAP(CSysTransFileSetDlg, CSettingPage)
    ON_BN_CLICKED(IDC_TRANS_BROWSE, OnBrowse)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_TRANS_HIGH, IDC_TRANS_LOW, OnLevelClicked)
END_MESSAGE_MAP()

CSysTransFileSetDlg::CSysTransFileSetDlg() : CSettingPage(IDD_SYS_TRANSFILE_SET) {}

void CSysTransFileSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRANS_PATH, m_edtFolder);
    DDX_Control(pDX, IDC_TRANS_HIGH, m_radHigh);
    DDX_Control(pDX, IDC_TRANS_MEDIUM, m_radMedium);
    DDX_Control(pDX, IDC_TRANS_LOW, m_radLow);
}

BOOL CSysTransFileSetDlg::OnInitDialog()
{
    // DDX_Control attaches the members to their windows here, ahead of LoadSkinImage, which works
    // on those members.
    UpdateData(FALSE);
    LoadSkinImage();
    return CSettingPage::OnInitDialog();
}

void CSysTransFileSetDlg::LoadSkinImage()
{
    m_edtFolder.UseDefaultImages();
    for (CSkinRadioButton* pRadio : {&m_radHigh, &m_radMedium, &m_radLow})
        pRadio->UseDefaultImages();
}

void CSysTransFileSetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    pIDs[0] = IDC_TRANS_PATH_TITLE;
    pIDs[1] = IDC_TRANS_LEVEL_TITLE;
    nCount = 2;
}

void CSysTransFileSetDlg::InitData()
{
    const stTransFilePageValues values = LoadTransFilePage(Record());
    m_edtFolder.SetWindowText(values.folder.c_str());
    // A level of 0 leaves the radios as they stand. Any other value that matches none of the three
    // clears them all.
    if (values.dwLevel == 0)
        return;
    m_radLow.SetCheck(values.dwLevel == TRANSFILE_LEVEL_LOW ? BST_CHECKED : BST_UNCHECKED);
    m_radMedium.SetCheck(values.dwLevel == TRANSFILE_LEVEL_MEDIUM ? BST_CHECKED : BST_UNCHECKED);
    m_radHigh.SetCheck(values.dwLevel == TRANSFILE_LEVEL_HIGH ? BST_CHECKED : BST_UNCHECKED);
}

bool CSysTransFileSetDlg::SaveData()
{
    stTransFilePageValues values;
    CString folder;
    m_edtFolder.GetWindowText(folder);
    values.folder = folder.GetString();
    // With no radio checked, dwLevel keeps the value stTransFilePageValues starts with.
    if (m_radLow.GetCheck() == BST_CHECKED)
        values.dwLevel = TRANSFILE_LEVEL_LOW;
    else if (m_radMedium.GetCheck() == BST_CHECKED)
        values.dwLevel = TRANSFILE_LEVEL_MEDIUM;
    else if (m_radHigh.GetCheck() == BST_CHECKED)
        values.dwLevel = TRANSFILE_LEVEL_HIGH;
    SaveTransFilePage(values, Record());
    return true;
}

void CSysTransFileSetDlg::OnLevelClicked(UINT nID)
{
    // The explanations stand between the radios, so the page keeps them
    // exclusive itself.
    m_radHigh.SetCheck(nID == IDC_TRANS_HIGH ? BST_CHECKED : BST_UNCHECKED);
    m_radMedium.SetCheck(nID == IDC_TRANS_MEDIUM ? BST_CHECKED : BST_UNCHECKED);
    m_radLow.SetCheck(nID == IDC_TRANS_LOW ? BST_CHECKED : BST_UNCHECKED);
}

void CSysTransFileSetDlg::OnBrowse()
{
    // The browser starts at the stored folder, not at one chosen but not
    // yet applied.
    const std::wstring start = LoadTransFilePage(Record()).folder;
    std::wstring chosen;
    if (!BrowseForFolder(start, chosen))
        return;
    const std::wstring folder = ReceiveFolderOf(chosen);
    if (folder.empty()) {
        SysMsgBox(kNoFolder, this, 4, L"Vorna提示", 0);
        return;
    }
    m_edtFolder.SetWindowText(folder.c_str());
    NotifyModified();
}

bool CSysTransFileSetDlg::BrowseForFolder(const std::wstring& start, std::wstring& chosen)
{
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    info.lpszTitle = kBrowseTitle;
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_VALIDATE | BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseCallback;
    // The callback gets this pointer as lpData. The string outlives the call, which returns only
    // when the browser has closed.
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    const CItemList item(::SHBrowseForFolderW(&info));
    if (!item.Get())
        return false;
    wchar_t szPath[MAX_PATH] = {};
    // Fails for an item without a file-system path, which OnBrowse then treats like a cancel.
    if (!::SHGetPathFromIDListW(item.Get(), szPath))
        return false;
    chosen = szPath;
    return true;
}
