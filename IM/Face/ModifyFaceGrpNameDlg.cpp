/*
 * Asks for a new name for the face group m_byGroup and writes it to the own character's group
 * table. OnInitDialog shows the present name, and OnOK checks the new one, renames, saves and
 * refreshes the open views before it closes the dialog. A refused name or a failed rename returns
 * early, so nothing is saved and the dialog stays open.
 */
#include "IM/Face/ModifyFaceGrpNameDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceIds.h"
#include "IM/Face/FacePickerHosts.h"
#include "IM/Face/ShowFaceMgrDlg.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"

IMPLEMENT_DYNAMIC(CModifyFaceGrpNameDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CModifyFaceGrpNameDlg, CSkinDialog)
    ON_WM_CTLCOLOR()
    ON_WM_SHOWWINDOW()
    ON_COMMAND(IDC_FACE_RENAME_OK, OnRenameOK)
    ON_COMMAND(IDC_FACE_RENAME_CANCEL, OnRenameCancel)
END_MESSAGE_MAP()

namespace {
const wchar_t kCaption[] = L"Vorna提示";
const int kGroupNameChars = 6;
} // namespace

CModifyFaceGrpNameDlg::CModifyFaceGrpNameDlg(CWnd* pParent, uint8_t byGroup)
    : CSkinDialog(IDD_MODIFY_FACE_GROUP_NAME, pParent, ExitButton), m_byGroup(byGroup)
{
}

CModifyFaceGrpNameDlg::~CModifyFaceGrpNameDlg() = default;

void CModifyFaceGrpNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FACE_OLD_GROUP_NAME, m_edtOldName);
    DDX_Control(pDX, IDC_FACE_NEW_GROUP_NAME, m_edtNewName);
    DDX_Control(pDX, IDC_FACE_RENAME_OK, m_btnOK);
    DDX_Control(pDX, IDC_FACE_RENAME_CANCEL, m_btnCancel);
}

BOOL CModifyFaceGrpNameDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"修改表情分组名");
    COLORREF crKey = RGB(250, 0, 0);
    // crKey goes in as both arguments, so the fallback starts again from the literal colour and
    // not from crKey.
    if (!CFreeUIHelper::GetColorizedKeyColor(crKey, crKey))
        crKey = CFreeUIHelper::ColorizeColor(RGB(250, 0, 0));
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel}) {
        pButton->SetTextPos(20, 5);
        pButton->SetTransparentColor(crKey, TRUE);
    }
    m_edtNewName.SetLimitChars(kGroupNameChars);
    const CMainCharBase* pOwn = GetHistoryMainChar();
    // Without a character, or with an index past the last group, the old name stays empty and the
    // dialog still opens.
    if (pOwn && m_byGroup < pOwn->GetUserFaceGroupCount()) {
        const stUserFaceGroup& group = pOwn->m_userFaceGroup.groups[m_byGroup];
        m_edtOldName.SetWindowText(FromCodePageField(group.szName, sizeof(group.szName), CP_ACP).c_str());
    }
    // The size is set before CenterWindow, which centres the window by the size it has at that
    // moment.
    SetWindowPos(nullptr, 0, 0, 343, 209, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    m_edtOldName.MoveWindow(100, 60, 200, 20);
    m_edtNewName.MoveWindow(100, 100, 200, 20);
    LoadSkinImage();
    // SWP_NOSIZE makes the two zeros count for nothing: the button moves and keeps its size.
    m_btnOK.SetWindowPos(nullptr, 190, 175, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnCancel.SetWindowPos(nullptr, 264, 175, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_edtNewName.SetFocus();
    // FALSE keeps the focus set just above; TRUE would let the dialog manager give it to the first
    // tab stop.
    return FALSE;
}

void CModifyFaceGrpNameDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadFaceDialogButton(m_btnOK);
    LoadFaceDialogButton(m_btnCancel);
}

HBRUSH CModifyFaceGrpNameDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return FaceDialogCtlColor(pDC, pWnd, CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor));
}

void CModifyFaceGrpNameDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CSkinDialog::OnShowWindow(bShow, nStatus);
    // The message also comes when the dialog is hidden, and then the focus is left alone.
    if (bShow)
        m_edtNewName.SetFocus();
}

void CModifyFaceGrpNameDlg::OnRenameOK()
{
    // The button's own command ends in the same OnOK that the dialog runs for IDOK, so both ways
    // check the name alike.
    OnOK();
}

void CModifyFaceGrpNameDlg::OnRenameCancel()
{
    OnCloseBtn();
}

void CModifyFaceGrpNameDlg::OnOK()
{
    CString text;
    m_edtNewName.GetWindowText(text);
    const std::wstring name = static_cast<const wchar_t*>(text);
    if (RefuseGroupName(name, L"新的分组名不能为空！", this))
        return;
    CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn)
        return;
    // The two failures return before anything is stored or saved; every other answer counts as
    // renamed.
    switch (pOwn->RenameUserFaceGroup(m_byGroup, ToCodePage(name, CP_OEMCP, GROUP_NAME_BYTES).c_str())) {
    case FACEGROUP_FIXED:
        SysMsgBox(L"自定义表情的默认分组不允许修改！", this, 4, kCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    case FACEGROUP_NO_GROUP:
        SysMsgBox(L"修改失败！", this, 1, kCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    default:
        break;
    }
    // Set only after the rename went through, so m_strName never holds a refused name.
    m_strName = name;
    SaveFaceInfoToLocalDB(2);
    RefreshChatPickerTabs();
    CShowFaceMgrDlg* pManager = CShowFaceMgrDlg::GetInstance();
    // The manager object can exist without a window, and its tabs are rebuilt only when there is
    // one.
    if (pManager && pManager->m_hWnd)
        pManager->RefreshTabs();
    EndDialog(IDOK);
}
