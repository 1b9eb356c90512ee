/*
 * Lets the user type a new name for one group and sends it to the server. OnInitDialog fills the
 * edit from the relation manager's group, OnOK reads and trims the text, closes the dialog and
 * passes the name to SendNewName. That static method needs no dialog window, so the chat window's
 * in-place rename uses it too. The group is looked up by id each time and may have gone in
 * between.
 */
#include "IM/DiscussGroup/ModifyDisGrpNameDlg.h"

#include "IM/DiscussGroup/DiscussGroupIds.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const wchar_t kTitle[] = L"修改讨论组名";
const int kIconWarning = 1;

// Null both for an unknown group and while there is no relation manager.
const CDiscussGroup* GroupOf(uint32_t dwGroupID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetDiscussGroup(dwGroupID) : nullptr;
}

// Reads no further than the field's size. The code page is the one SendNewName writes with, so
// stored and typed names compare alike.
std::wstring NameOf(const CDiscussGroup& group)
{
    return appFieldToWide(group.m_name, sizeof(group.m_name), CP_OEMCP);
}
} // namespace

IMPLEMENT_DYNAMIC(CModifyDisGrpNameDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CModifyDisGrpNameDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CModifyDisGrpNameDlg::CModifyDisGrpNameDlg(CWnd* pParent) : CSkinDialog(IDD_MODIFY_DISGRP_NAME, pParent, ExitButton)
{
    // Paired with RemoveDialog in the destructor; both tolerate a missing manager.
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CModifyDisGrpNameDlg::~CModifyDisGrpNameDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
}

void CModifyDisGrpNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODIFY_NAME, m_edtName);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_MODIFY_NAME_LABEL, m_stcNameLabel);
}

BOOL CModifyDisGrpNameDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_edtName.UseDefaultImages();
    // The edit cuts every text before it knows its limit.
    m_edtName.SetLimitChars(NAME_CHARS);
    m_edtName.SetWindowText(L"");
    SetCaptionText(kTitle);
    SetWindowText(kTitle);
    // The size is set before CenterWindow, which centres by the current size.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());
    const CDiscussGroup* pGroup = GroupOf(m_dwGroupID);
    // TRUE lets Windows choose the focus. The FALSE at the end keeps the focus that was set on the
    // edit by hand.
    if (!WY_CHECK(pGroup, "0"))
        return TRUE;
    m_edtName.SetWindowText(NameOf(*pGroup).c_str());
    m_edtName.SetFocus();
    // The range 0 to -1 selects the whole name, so typing replaces it.
    m_edtName.SendMessage(EM_SETSEL, 0, -1);
    m_edtName.SendMessage(EM_SCROLLCARET, 0, 0);
    return FALSE;
}

void CModifyDisGrpNameDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // The buttons have no window until DoDataExchange has attached them, and a call before that
    // must not touch them.
    if (!m_btnOK.GetSafeHwnd())
        return;
    LoadPushButtonImages(m_btnOK);
    LoadPushButtonImages(m_btnCancel);
}

void CModifyDisGrpNameDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    // Sizes can arrive before the controls are attached. The places are fixed and ignore cx and
    // cy, as the dialog has a single size.
    if (!m_btnOK.GetSafeHwnd())
        return;
    m_stcNameLabel.MoveWindow(16, 54, 80, 14);
    m_edtName.MoveWindow(96, 50, 166, 22);
    m_btnOK.MoveWindow(104, 96, 77, 22);
    m_btnCancel.MoveWindow(186, 96, 77, 22);
}

HBRUSH CModifyDisGrpNameDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC && pWnd == &m_stcNameLabel) {
        // Without a frame brush the label falls back to the base class's colouring.
        if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
            return hBrush;
    }
    return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// The text is copied out before the base class ends the dialog. Only the right end is trimmed: a
// name of nothing but blanks becomes empty and is refused, while leading blanks stay.
void CModifyDisGrpNameDlg::OnOK()
{
    CString text;
    m_edtName.GetWindowText(text);
    text.TrimRight();
    // The dialog is gone before the user hears of an empty name.
    CSkinDialog::OnOK();
    if (text.IsEmpty()) {
        SysMsgBox(L"讨论组名称不能为空！", nullptr, kIconWarning, L"Vorna提示", CSysMsgDlg::BUTTONS_OK);
        return;
    }
    SendNewName(m_dwGroupID, static_cast<LPCWSTR>(text));
}

// True means the command was handed to the net service, not that the server accepted it. An
// unchanged name, an unknown group or a missing net service gives false, and the caller then
// leaves its title alone.
bool CModifyDisGrpNameDlg::SendNewName(uint32_t dwGroupID, const std::wstring& name)
{
    const CDiscussGroup* pGroup = GroupOf(dwGroupID);
    if (!pGroup || name == NameOf(*pGroup))
        return false;
    stDiscussInfoGroupUserCmd cmd;
    cmd.cmd = protocol::GROUPUSER_CMD;
    cmd.para = protocol::GROUPUSER_PARA_DISCUSS_PUBLIC;
    cmd.dwGroupID = dwGroupID;
    appFillAnsiField(cmd.szName, sizeof(cmd.szName), name, CP_OEMCP);
    CClientNetService* pNet = CClientNetService::GetSingleton();
    if (!pNet)
        return false;
    pNet->NetSendCommand(&cmd, sizeof(cmd));
    return true;
}

