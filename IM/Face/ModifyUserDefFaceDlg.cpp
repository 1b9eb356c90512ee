/*
 * Edits the shortcut name and group of one entry in the own character's face table. The
 * constructor copies the entry into members, OnInitDialog shows them beside the picture, and OnOK
 * writes them back to the same index and saves. The row number in the group combo box serves as
 * the group number both when it is selected and when it is read back, so the rows must keep the
 * order of the group numbers.
 */
#include "IM/Face/ModifyUserDefFaceDlg.h"

#include "IM/Face/AddUserDefFaceGrpDlg.h"
#include "IM/Face/FaceDialogs.h"
#include "IM/Face/FaceIds.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CModifyUserDefFaceDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CModifyUserDefFaceDlg, CSkinDialog)
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDC_FACE_ADD_GROUP, OnAddGroup)
END_MESSAGE_MAP()

namespace {
const CRect kPictureFrame(10, 55, 114, 159);
} // namespace

CModifyUserDefFaceDlg::CModifyUserDefFaceDlg(CWnd* pParent, uint16_t wIndex)
    : CSkinDialog(IDD_MODIFY_USERDEF_FACE, pParent, ExitButton)
{
    const CMainCharBase* pOwn = GetHistoryMainChar();
    if (!pOwn || wIndex >= pOwn->GetUserFaceCount())
        return;
    const stUserFace& face = pOwn->m_userFace.faces[wIndex];
    m_wIndex = wIndex;
    // The name fields are fixed-size arrays, so their size goes along with the pointer.
    m_strFileName = FromCodePageField(face.szFileName, sizeof(face.szFileName), CP_ACP);
    m_strName = FromCodePageField(face.szShortcut, sizeof(face.szShortcut), CP_ACP);
    m_byGroup = face.group;
}

CModifyUserDefFaceDlg::~CModifyUserDefFaceDlg() = default;

void CModifyUserDefFaceDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FACE_GROUP_COMBO, m_cmbGroup);
    DDX_Control(pDX, IDC_FACE_NAME, m_edtName);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_FACE_ADD_GROUP, m_btnAddGroup);
    DDX_Control(pDX, IDC_FACE_GROUP_LABEL, m_stcGroup);
    DDX_Control(pDX, IDC_FACE_NAME_LABEL, m_stcName);
}

BOOL CModifyUserDefFaceDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"修改自定义表情");
    m_btnOK.SetTextPos(20, 5);
    m_btnCancel.SetTextPos(20, 5);
    m_btnAddGroup.SetTextPos(6, 5);
    const CMainCharBase* pOwn = GetHistoryMainChar();
    if (pOwn)
        FillFaceGroupCombo(m_cmbGroup, *pOwn);
    // A group number without a row selects nothing; OnOK then finds no selection and keeps
    // m_byGroup as it was.
    if (m_byGroup < m_cmbGroup.GetCount())
        m_cmbGroup.SetCurSel(m_byGroup);
    // The preview is created here and not bound in DoDataExchange, so it must exist before the
    // picture is shown in it. The point passed below is the middle of kPictureFrame: (10 + 114) /
    // 2 = 62 and (55 + 159) / 2 = 107.
    m_preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0);
    m_preview.ClearBackground();
    if (pOwn)
        ShowFittedPicture(m_preview, GetUserDefFacePath(m_strFileName, pOwn->m_id), CPoint(62, 107));
    m_edtName.LimitText(FACE_NAME_CHARS);
    m_edtName.SetWindowText(m_strName.c_str());
    SetWindowPos(nullptr, 0, 0, 420, 215, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    m_stcGroup.MoveWindow(135, 56, 35, 15);
    m_cmbGroup.MoveWindow(135, 74, 198, 20);
    m_stcName.MoveWindow(135, 110, 50, 15);
    m_edtName.MoveWindow(135, 128, 270, 20);
    LoadSkinImage();
    m_btnAddGroup.SetWindowPos(nullptr, 345, 72, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnOK.SetWindowPos(nullptr, 253, 185, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnCancel.SetWindowPos(nullptr, 325, 185, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    InvalidateRect(&kPictureFrame, FALSE);
    // No focus was set here, so TRUE lets the dialog manager choose the first control.
    return TRUE;
}

void CModifyUserDefFaceDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel, &m_btnAddGroup})
        LoadFaceDialogButton(*pButton);
}

HBRUSH CModifyUserDefFaceDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return FaceDialogCtlColor(pDC, pWnd, CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor));
}

void CModifyUserDefFaceDlg::OnDrawClient()
{
    CBrush frame(RGB(200, 200, 200));
    // FrameRect draws only the border, so what lies inside the frame is kept.
    m_MemDC.FrameRect(&kPictureFrame, &frame);
}

void CModifyUserDefFaceDlg::OnAddGroup()
{
    CAddUserDefFaceGrpDlg dialog(this);
    // Cancel or an empty name leaves the rows and the selection as they were.
    if (dialog.DoModal() != IDOK || dialog.GetGroupName().empty())
        return;
    // The new row is selected at once, and OnOK will take its number as the face's group.
    m_cmbGroup.SetCurSel(m_cmbGroup.AddString(dialog.GetGroupName().c_str()));
}

void CModifyUserDefFaceDlg::OnOK()
{
    CString name;
    m_edtName.GetWindowText(name);
    // LimitText bounds only what the user enters; a longer stored name put in by SetWindowText
    // gets past it and is caught here.
    if (name.GetLength() > FACE_NAME_CHARS) {
        SysMsgBox(L"表情名字不能超过3个字！", this, 4, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    m_strName = static_cast<const wchar_t*>(name);
    if (m_cmbGroup.GetCurSel() >= 0)
        m_byGroup = static_cast<uint8_t>(m_cmbGroup.GetCurSel());
    if (CMainCharBase* pOwn = GetHistoryMainChar()) {
        // The index is checked again because the table is fetched anew and may have changed while
        // the dialog was open.
        if (m_wIndex < pOwn->GetUserFaceCount()) {
            stUserFace& face = pOwn->m_userFace.faces[m_wIndex];
            face.group = m_byGroup;
            const std::string oem = ToCodePage(m_strName, CP_OEMCP, sizeof(face.szShortcut));
            // Clearing the whole field first leaves no tail of a longer old name: two bytes
            // written over six would otherwise keep the last four. The copy below relies on oem
            // being no longer than the field.
            memset(face.szShortcut, 0, sizeof(face.szShortcut));
            memcpy(face.szShortcut, oem.data(), oem.size());
        }
        SaveFaceInfoToLocalDB(1);
    }
    EndDialog(IDOK);
}
