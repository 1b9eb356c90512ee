/*
 * Asks for a name and turns it into a new custom face group. OnInitDialog lets the skin base set
 * itself up and then places the controls at fixed positions. OnOK does the real work: a refusal
 * returns early and leaves the dialog open for another try, while a successful insert keeps the
 * name, saves, refreshes the open views and ends the dialog, in that order.
 */
#include "IM/Face/AddUserDefFaceGrpDlg.h"

#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceIds.h"
#include "IM/Face/FacePickerHosts.h"
#include "IM/Face/ShowFaceMgrDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"

IMPLEMENT_DYNAMIC(CAddUserDefFaceGrpDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CAddUserDefFaceGrpDlg, CSkinDialog)
    ON_WM_CTLCOLOR()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kGroupNameChars = 6;
} // namespace

CAddUserDefFaceGrpDlg::CAddUserDefFaceGrpDlg(CWnd* pParent) : CSkinDialog(IDD_ADD_USERDEF_FACE_GROUP, pParent, ExitButton)
{
}

CAddUserDefFaceGrpDlg::~CAddUserDefFaceGrpDlg() = default;

void CAddUserDefFaceGrpDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FACE_GROUP_NAME, m_edtName);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_FACE_GROUP_NAME_LABEL, m_stcLabel);
}

BOOL CAddUserDefFaceGrpDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"添加自定义分组");
    m_btnOK.SetTextPos(20, 5);
    m_btnCancel.SetTextPos(20, 5);
    m_edtName.SetLimitChars(kGroupNameChars);
    SetWindowPos(nullptr, 0, 0, 295, 187, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    m_stcLabel.MoveWindow(38, 74, 135, 15);
    m_edtName.MoveWindow(38, 91, 219, 20);
    LoadSkinImage();
    // SWP_NOSIZE makes the zero width and height ignored, so the buttons keep the size they have
    // after LoadSkinImage.
    m_btnOK.SetWindowPos(nullptr, 140, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnCancel.SetWindowPos(nullptr, 216, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_edtName.SetFocus();
    // FALSE keeps the focus on the name edit; TRUE would let the dialog manager move it to the
    // first tab stop.
    return FALSE;
}

void CAddUserDefFaceGrpDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadFaceDialogButton(m_btnOK);
    LoadFaceDialogButton(m_btnCancel);
}

HBRUSH CAddUserDefFaceGrpDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return FaceDialogCtlColor(pDC, pWnd, CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor));
}

void CAddUserDefFaceGrpDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CSkinDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        m_edtName.SetFocus();
}

void CAddUserDefFaceGrpDlg::OnOK()
{
    CString text;
    m_edtName.GetWindowText(text);
    const std::wstring name = static_cast<const wchar_t*>(text);
    if (RefuseGroupName(name, L"添加的分组名不能为空!", this))
        return;
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    // The table takes 8-bit text in the OEM code page, while m_strName keeps the wide form. The
    // converted string lives only until this call returns.
    switch (pOwn->AddUserFaceGroup(ToCodePage(name, CP_OEMCP, GROUP_NAME_BYTES).c_str())) {
    case FACEGROUP_FULL:
        SysMsgBox(L"自定义表情分组个数已经达到上限，添加失败！", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    case FACEGROUP_NAME_TAKEN:
        SysMsgBox(L"自定义表情分组名称重复，添加失败！", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        m_strName.clear();
        return;
    default:
        break;
    }
    m_strName = name;
    SaveFaceInfoToLocalDB(2);
    RefreshChatPickerTabs();
    CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance();
    // The manager object can exist without a window, so both are checked before its tabs are
    // rebuilt.
    if (pManager && pManager->m_hWnd)
        pManager->RefreshTabs();
    EndDialog(IDOK);
}
