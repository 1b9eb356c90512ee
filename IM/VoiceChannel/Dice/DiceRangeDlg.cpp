/*
 * Edits the dice range in a modeless dialog that owns itself. OnInitDialog lays out the controls
 * with default values, SetRange overwrites them with the current range, and OnSave has
 * CheckDiceRange judge the text before handing the numbers to the channel window and the server.
 * Both saving and cancelling end in DestroyWindow, after which OnDestroy clears the shared pointer
 * and PostNcDestroy deletes the object, so nothing may touch the dialog after that call.
 */
#include "IM/VoiceChannel/Dice/DiceRangeDlg.h"

#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Dice/DiceRangeRules.h"
#include "IM/VoiceChannel/Dice/SingleDiceWindow.h"
#include "IMLib/Net/ClientNetService.h"

#include <cstdio>

namespace {
const wchar_t kTitle[] = L"摇骰子设置(值:1-99999999)";
const int kEditChars = 4;

// Handed out by reference, so that the shared window helper and OnDestroy work on the same single
// pointer.
CRollDiceSettingDlg*& ThePointer()
{
    static CRollDiceSettingDlg* pDlg = nullptr;
    return pDlg;
}
} // namespace

IMPLEMENT_DYNAMIC(CRollDiceSettingDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CRollDiceSettingDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_DICE_RANGE_SAVE, OnSave)
    ON_BN_CLICKED(IDC_DICE_RANGE_CANCEL, OnCancel)
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRollDiceSettingDlg::CRollDiceSettingDlg() : CSkinDialog(IDD, nullptr, ExitButton)
{
    // Registered for the object's whole life; the destructor takes it out again, so that the
    // manager is not left with a deleted dialog.
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CRollDiceSettingDlg::~CRollDiceSettingDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
}

void CRollDiceSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DICE_RANGE_MIN, m_edtMin);
    DDX_Control(pDX, IDC_DICE_RANGE_MAX, m_edtMax);
    DDX_Control(pDX, IDC_DICE_RANGE_SAVE, m_btnSave);
    DDX_Control(pDX, IDC_DICE_RANGE_CANCEL, m_btnCancel);
}

BOOL CRollDiceSettingDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    for (CFreeLimitedEdit* pEdit : {&m_edtMin, &m_edtMax}) {
        pEdit->UseDefaultImages();
        pEdit->SetLimitChars(kEditChars);
    }
    for (int nID : {IDC_DICE_RANGE_LABEL, IDC_DICE_RANGE_TO})
        GetDlgItem(nID)->SetFont(g_pDefaultFont);
    GetDlgItem(IDC_DICE_RANGE_LABEL)->MoveWindow(20, 60, 80, 15);
    m_edtMin.MoveWindow(78, 55, 80, 20);
    GetDlgItem(IDC_DICE_RANGE_TO)->MoveWindow(163, 60, 20, 15);
    m_edtMax.MoveWindow(180, 55, 80, 20);
    m_edtMin.SetWindowText(L"1");
    m_edtMax.SetWindowText(L"100");
    LoadSkinImage();
    m_btnSave.MoveWindow(120, 113, 62, 25);
    m_btnCancel.MoveWindow(200, 113, 62, 25);
    for (CFreeUIButton* pButton : {&m_btnSave, &m_btnCancel})
        pButton->SetTextPos(20, 5);
    if (CWnd* pCaption = GetDlgItem(IDC_CAPTION_LABEL))
        pCaption->MoveWindow(26, 8, 224, 20);
    SetCaptionText(kTitle);
    MoveWindow(500, 450, kWidth, kHeight);
    CenterWindow(CWnd::GetDesktopWindow());
    // The focus is set by hand, so the function returns FALSE; with TRUE the dialog manager would
    // move it to the first control in tab order.
    m_edtMin.SetFocus();
    return FALSE;
}

void CRollDiceSettingDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // The images may be asked for before DoDataExchange has attached the buttons; OnInitDialog
    // calls this again once they exist.
    if (!m_btnSave.GetSafeHwnd())
        return;
    LoadPushButtonImages(m_btnSave);
    LoadPushButtonImages(m_btnCancel);
}

void CRollDiceSettingDlg::SetRange(uint32_t nMin, uint32_t nMax)
{
    wchar_t szText[16];
    swprintf(szText, 16, L"%u", nMin);
    m_edtMin.SetWindowText(szText);
    swprintf(szText, 16, L"%u", nMax);
    m_edtMax.SetWindowText(szText);
}

void CRollDiceSettingDlg::OnSave()
{
    CString minText, maxText;
    m_edtMin.GetWindowText(minText);
    m_edtMax.GetWindowText(maxText);
    // A refused range leaves the dialog open with only the flagged edits emptied, and the members,
    // the channel window and the server keep the old values. For "5" and "5" a message appears and
    // both texts stay.
    const stDiceRangeCheck check = CheckDiceRange(static_cast<LPCWSTR>(minText), static_cast<LPCWSTR>(maxText));
    if (check.bClearMin)
        m_edtMin.SetWindowText(L"");
    if (check.bClearMax)
        m_edtMax.SetWindowText(L"");
    if (!check.message.empty()) {
        SysMsgBox(check.message, this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    m_nMin = check.nMin;
    m_nMax = check.nMax;
    if (IChannelWindowControls* pChannel = ChannelWindowControls())
        pChannel->SetDiceRange(m_nMin, m_nMax);
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        SendDiceRangeSet(*pNet, m_nMin, m_nMax);
    // Has to stay the last statement: it leads to "delete this".
    DestroyWindow();
}

// Replaces the base OnCancel, whose EndDialog would only hide a modeless dialog and leave it
// alive.
void CRollDiceSettingDlg::OnCancel()
{
    DestroyWindow();
}

HBRUSH CRollDiceSettingDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Static controls get the frame's brush when there is one; otherwise the base class decides.
    if (nCtlColor == CTLCOLOR_STATIC) {
        if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
            return hBrush;
    }
    return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CRollDiceSettingDlg::OnDestroy()
{
    if (ThePointer() == this)
        ThePointer() = nullptr;
    CSkinDialog::OnDestroy();
}

// The last call a window gets, hence the place to free the object; the dialog must therefore be
// created with new.
void CRollDiceSettingDlg::PostNcDestroy()
{
    delete this;
}

CRollDiceSettingDlg* ShowRollDiceSettingDlg()
{
    return ShowSingleDiceWindow(ThePointer());
}

CRollDiceSettingDlg* GetRollDiceSettingDlg()
{
    return UsableSingleDiceWindow(ThePointer());
}
