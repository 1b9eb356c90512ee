/*
 * Adds a picture file to the user's own faces under a short name and in a chosen group. The path
 * comes from OnBrowse or from the constructor that takes one, and ShowPicture puts it in
 * m_edtPath, which painting and OnOK read back. OnOK checks the input and hands over to
 * CopyAndEnter, which copies the file into the user's face folder, enters it in the face table and
 * brings open face windows up to date. The outcome stays in m_nResult, so that ShowResult can
 * report it separately from the dialog's own refusals.
 */
#include "IM/Face/AddUserDefFaceDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Face/AddUserDefFaceGrpDlg.h"
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceIds.h"
#include "IM/Face/FacePickerHosts.h"
#include "IM/Face/ShowFaceMgrDlg.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/FileDigest.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "WySystem/Log.h"

#include <commdlg.h>

IMPLEMENT_DYNAMIC(CAddUserDefFaceDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CAddUserDefFaceDlg, CSkinDialog)
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDC_FACE_BROWSE, OnBrowse)
    ON_COMMAND(IDC_FACE_ADD_GROUP, OnAddGroup)
END_MESSAGE_MAP()

namespace {
const wchar_t kCaption[] = L"Vorna提示";
// The middle of kPictureFrame: (15 + 119) / 2 = 67 and (55 + 159) / 2 = 107. Move both together.
const CPoint kPictureCentre(67, 107);
const CRect kPictureFrame(15, 55, 119, 159);

bool SystemOpenDialog(CWnd* pParent, std::wstring& path)
{
    // Pairs of label and pattern, each ended by a null; the literal's own closing null supplies
    // the second one that ends the list.
    static const wchar_t kFilter[] = L"所有支持的图像文件(*.bmp;*.jpg;*.gif)\0*.bmp;*.jpg;*.gif;;*.jpeg\0"
                                     L"\t\t\t\t\t   BMP 位图文件(*.bmp)\0*.bmp\0JPEG 图像文件(*.jpg)\0*.jpg\0GIF 图像文件(*.gif)\0*.gif\0";
    // Must start zeroed, because the system dialog reads the buffer as the initial file name.
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = pParent->GetSafeHwnd();
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (::GetOpenFileNameW(&ofn)) {
        path = file;
        return true;
    }
    // A cancelled dialog also returns FALSE but leaves this code 0, so only real failures are
    // logged.
    if (const DWORD dwError = ::CommDlgExtendedError())
        Release_WriteLogF("调用系统保存文件对话框失败，错误码：%s！\n", std::to_string(dwError).c_str());
    return false;
}

// Holds the function that asks for a file. It returns a reference so that SetOpenDialog can
// replace the function; passing null there brings the system dialog back.
CAddUserDefFaceDlg::OpenDialogFn& OpenDialog()
{
    static CAddUserDefFaceDlg::OpenDialogFn s_pfn = SystemOpenDialog;
    return s_pfn;
}

// True for files only: a folder, a missing path and an empty path all give false.
bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

void CAddUserDefFaceDlg::SetOpenDialog(OpenDialogFn pfn)
{
    OpenDialog() = pfn ? pfn : SystemOpenDialog;
}

CAddUserDefFaceDlg::CAddUserDefFaceDlg(CWnd* pParent, int nMode)
    : CSkinDialog(IDD_ADD_USERDEF_FACE, pParent, ExitButton), m_nMode(nMode)
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CAddUserDefFaceDlg::CAddUserDefFaceDlg(CWnd* pParent, const std::wstring& path, int nMode) : CAddUserDefFaceDlg(pParent, nMode)
{
    // No window exists yet, so the path is only kept; OnInitDialog shows it and disables the path
    // box and the browse button.
    m_strPath = path;
    m_bFromFile = true;
}

CAddUserDefFaceDlg::~CAddUserDefFaceDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
}

void CAddUserDefFaceDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FACE_PICTURE_LABEL, m_stcPicture);
    DDX_Control(pDX, IDC_FACE_GROUP_LABEL, m_stcGroup);
    DDX_Control(pDX, IDC_FACE_NAME_LABEL, m_stcName);
    DDX_Control(pDX, IDC_FACE_PATH, m_edtPath);
    DDX_Control(pDX, IDC_FACE_GROUP_COMBO, m_cmbGroup);
    DDX_Control(pDX, IDC_FACE_NAME, m_edtName);
    DDX_Control(pDX, IDC_FACE_BROWSE, m_btnBrowse);
    DDX_Control(pDX, IDC_FACE_ADD_GROUP, m_btnAddGroup);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAddUserDefFaceDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"添加自定义表情");
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel, &m_btnBrowse})
        pButton->SetTextPos(20, 5);
    m_btnAddGroup.SetTextPos(6, 5);
    if (const CMainCharBase* pOwn = GetHistoryMainChar())
        FillFaceGroupCombo(m_cmbGroup, *pOwn);
    // The first group is the fallback, and m_byGroup replaces it only when the combo reaches that
    // far: with 3 groups, 2 is selected but 3 leaves the first one.
    m_cmbGroup.SetCurSel(0);
    if (m_byGroup < m_cmbGroup.GetCount())
        m_cmbGroup.SetCurSel(m_byGroup);
    SetWindowPos(nullptr, 0, 0, 421, 257, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    m_stcPicture.MoveWindow(135, 56, 50, 15);
    m_edtPath.MoveWindow(135, 73, 198, 20);
    m_stcGroup.MoveWindow(135, 106, 35, 15);
    m_cmbGroup.MoveWindow(135, 124, 198, 20);
    m_stcName.MoveWindow(135, 155, 50, 15);
    m_edtName.MoveWindow(135, 172, 270, 20);
    LoadSkinImage();
    m_btnBrowse.SetWindowPos(nullptr, 345, 72, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnAddGroup.SetWindowPos(nullptr, 345, 122, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnOK.SetWindowPos(nullptr, 253, 231, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnCancel.SetWindowPos(nullptr, 325, 231, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Has to exist before ShowPicture below loads a picture into it.
    m_preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0);
    m_preview.ClearBackground();
    if (m_bFromFile) {
        m_btnBrowse.EnableWindow(FALSE);
        m_edtPath.EnableWindow(FALSE);
        ShowPicture(m_strPath);
    }
    m_edtPath.SetReadOnly(TRUE);
    m_edtName.LimitText(FACE_NAME_CHARS);
    // Its use as the starting selection is over; OnOK stores the group finally chosen.
    m_byGroup = 0;
    return TRUE;
}

void CAddUserDefFaceDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel, &m_btnBrowse, &m_btnAddGroup})
        LoadFaceDialogButton(*pButton);
}

HBRUSH CAddUserDefFaceDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return FaceDialogCtlColor(pDC, pWnd, CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor));
}

void CAddUserDefFaceDlg::OnDrawClient()
{
    CBrush frame(RGB(200, 200, 200));
    m_MemDC.FrameRect(&kPictureFrame, &frame);
    CString path;
    // Painting may come before the path box is attached; the path then stays empty and the
    // placeholder is drawn.
    if (m_edtPath.m_hWnd)
        m_edtPath.GetWindowText(path);
    if (FileExists(static_cast<const wchar_t*>(path)))
        return;
    CBitmap placeholder;
    // Attach hands the bitmap to the local object, which deletes it on leaving. If loading fails
    // the handle is null and only the frame is drawn.
    placeholder.Attach(AfxLoadScreenBitmap(g_AppResources.hPanelset, MAKEINTRESOURCEW(189)));
    // The numbers are kPictureFrame drawn in by 2 pixels on each side, so the frame line stays
    // visible.
    if (placeholder.GetSafeHandle())
        CFreeUIHelper::StretchImage(&placeholder, &m_MemDC, 17, 57, 117, 157);
}

void CAddUserDefFaceDlg::ShowPicture(const std::wstring& path)
{
    // The path is written even when the file is missing, because OnOK reads this box and gives the
    // refusal itself.
    m_edtPath.SetWindowText(path.c_str());
    if (FileExists(path))
        ShowFittedPicture(m_preview, path, kPictureCentre);
    // Repaints the frame's area, since OnDrawClient chooses between placeholder and picture by the
    // path just set.
    InvalidateRect(&kPictureFrame, FALSE);
}

void CAddUserDefFaceDlg::OnBrowse()
{
    std::wstring path;
    if (OpenDialog()(this, path))
        ShowPicture(path);
}

void CAddUserDefFaceDlg::OnAddGroup()
{
    CAddUserDefFaceGrpDlg dialog(this);
    if (dialog.DoModal() != IDOK || dialog.GetGroupName().empty())
        return;
    m_cmbGroup.SetCurSel(m_cmbGroup.AddString(dialog.GetGroupName().c_str()));
}

void CAddUserDefFaceDlg::ShowResult(CWnd* pParent) const
{
    // Any other result, such as an addition with no chat picker to switch, is passed over without
    // a box.
    switch (m_nResult) {
    case RESULT_FULL:
        SysMsgBox(L"自定义表情个数已达上限，请删除部分自定义表情后再添加新的表情！", pParent, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        break;
    case RESULT_EXISTS:
        SysMsgBox(L"自定义表情中已存在该表情，不能重复添加！", pParent, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        break;
    case RESULT_ADDED:
        SysMsgBox(L"添加自定表情成功，您可以到表情页面中查看已添加表情。", pParent, 3, kCaption, CSysMsgDlg::BUTTONS_OK);
        break;
    default:
        break;
    }
}

void CAddUserDefFaceDlg::Refuse(const wchar_t* pszText, int nIcon)
{
    SysMsgBox(pszText, this, nIcon, kCaption, CSysMsgDlg::BUTTONS_OK);
}

void CAddUserDefFaceDlg::OnOK()
{
    CString path;
    m_edtPath.GetWindowText(path);
    m_strPath = static_cast<const wchar_t*>(path);
    // Refuse returns nothing, so each such return shows its box and leaves the dialog open for
    // another try.
    if (m_strPath.empty())
        return Refuse(L"您还没有选择要添加的表情文件！");
    if (!FileExists(m_strPath))
        return Refuse(L"您选择的表情文件不存在！");
    if (m_cmbGroup.GetCurSel() < 0)
        return Refuse(L"您还没有选择表情所属的分组！");
    // The combo's index serves as the group number, so its entries must keep the order of the
    // user's groups.
    const uint8_t byGroup = static_cast<uint8_t>(m_cmbGroup.GetCurSel());
    CString name;
    m_edtName.GetWindowText(name);
    // LimitText holds back typing but not text set by code, so the length is tested again.
    if (name.GetLength() > FACE_NAME_CHARS)
        return Refuse(L"表情名字不能超过3个字！");
    m_strName = static_cast<const wchar_t*>(name);
    m_byGroup = byGroup;
    // CopyAndEnter uses the main character without a test, so it must be known to exist here. The
    // file is looked up again because it may have gone since the first check.
    if (!GetHistoryMainChar() || !FileExists(m_strPath))
        return;
    // The preview doubles as the test of the file's content: without a width there is no usable
    // picture.
    if (m_preview.m_sizePicture.cx <= 0)
        return Refuse(L"错误的表情文件，添加表情失败！");
    if (CopyAndEnter(m_strName, byGroup))
        EndDialog(IDOK);
}

// Names the copy after the file's digest, copies it and enters it in the table. False means a
// refusal was shown and the dialog stays open. True also covers a full table and a duplicate,
// which close the dialog and are told apart by m_nResult.
bool CAddUserDefFaceDlg::CopyAndEnter(const std::wstring& name, uint8_t byGroup)
{
    CMainCharBase* pOwn = GetHistoryMainChar();
    const std::string oemPath = ToCodePage(m_strPath, CP_OEMCP, MAX_PATH - 1);
    // An MD5 digest as text takes 32 hex digits and the closing null.
    char digest[33] = {};
    if (!GetFileMD5(oemPath.c_str(), digest)) {
        Refuse(L"发生未知错误，添加表情失败！", 0);
        return false;
    }
    // The extension is the file name's own, so a dot in a folder name or a
    // long suffix never reaches the table.
    const std::wstring fileName = UserFaceFileName(m_strPath, digest);
    if (fileName.empty()) {
        Refuse(L"错误的表情文件，添加表情失败！");
        return false;
    }
    // FALSE allows overwriting: the same picture added again leads to the same digest, and the
    // copy must not fail because of the earlier file.
    if (!::CopyFileW(m_strPath.c_str(), GetUserDefFacePath(fileName, pOwn->m_id).c_str(), FALSE)) {
        Refuse(L"发生未知错误，添加表情失败！", 0);
        return false;
    }
    switch (pOwn->AddUserFace(ToCodePage(fileName, CP_OEMCP, 40).c_str(), ToCodePage(name, CP_OEMCP, 6).c_str(), byGroup)) {
    case USERFACE_ADD_FULL:
        m_nResult = RESULT_FULL;
        break;
    case USERFACE_ADD_DUPLICATE:
        m_nResult = RESULT_EXISTS;
        break;
    default:
        SaveFaceInfoToLocalDB(1);
        // The update has to stand left of the ||, or manager mode would skip it. It counts pickers
        // only in chat mode, so the success result needs a switched picker there, or manager mode.
        if (UpdateChatPickers(byGroup) > 0 || m_nMode == MODE_MANAGER)
            m_nResult = RESULT_ADDED;
        if (CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance(); pManager && pManager->m_hWnd)
            pManager->RefreshCurrentGroup();
        break;
    }
    return true;
}

// Turns the face pickers of visible chat windows to the group. In chat mode each picker obtained
// is switched and counted. In the other modes only pickers that already have a window are
// switched, then hidden, and the count stays 0.
int CAddUserDefFaceDlg::UpdateChatPickers(uint8_t byGroup) const
{
    int nUpdated = 0;
    for (IFacePickerHost* pHost : ChatFacePickerHosts()) {
        CWnd* pChat = pHost->GetFacePickerChatWnd();
        if (!pChat || !pChat->IsWindowVisible())
            continue;
        if (m_nMode == MODE_CHAT) {
            if (CShowFaceDlg* pPicker = pHost->GetShowFaceDlg()) {
                pPicker->SelectFaceGroup(byGroup);
                ++nUpdated;
            }
            continue;
        }
        CShowFaceDlg* pPicker = pHost->PeekShowFaceDlg();
        if (pPicker && pPicker->GetSafeHwnd()) {
            pPicker->SelectFaceGroup(byGroup);
            pPicker->ShowWindow(SW_HIDE);
        }
    }
    return nUpdated;
}
