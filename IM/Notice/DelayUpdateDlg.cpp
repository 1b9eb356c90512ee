/*
 * Offers an update now or after a chosen number of days and records the answer with the server
 * time in the main character's settings. The two radio buttons switch the day list on and off
 * through EnableDays, starting with now selected and the list disabled. OnOK turns the selection
 * into a record and saves it; starting the update is not done here. The explanatory text is drawn
 * straight into the frame's memory DC, while the choices are controls placed once during
 * initialisation.
 */
#include "IM/Notice/DelayUpdateDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Logon/MainCharacter.h"

IMPLEMENT_DYNAMIC(CDelayUpdateDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CDelayUpdateDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_UPDATE_NOW, OnUpdateNow)
    ON_BN_CLICKED(IDC_UPDATE_LATER, OnUpdateLater)
END_MESSAGE_MAP()

namespace {
const int kWidth = 300;
const int kHeight = 175;
const UINT kIconID = 473;
// In the same order as the strings added to the day list in OnInitDialog, because OnOK uses the
// list index to pick from here. A change to one needs the same change in the other, and in OnOK's
// index test.
const uint16_t kDays[] = {3, 10, 30};

using im_context::ServerTime;
} // namespace

CDelayUpdateDlg::CDelayUpdateDlg(int nMustClose, CWnd* pParent)
    : CSkinDialog(IDD_DELAY_UPDATE, pParent, ExitButton), m_nMustClose(nMustClose)
{
}

CDelayUpdateDlg::~CDelayUpdateDlg() = default;

// Any nonzero value selects the wording that says the program will be closed for the update.
const wchar_t* CDelayUpdateDlg::SecondLine(int nMustClose)
{
    return nMustClose ? L"现在关闭Vorna开始更新？" : L"现在开始更新？";
}

void CDelayUpdateDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPDATE_NOW, m_radioNow);
    DDX_Control(pDX, IDC_UPDATE_LATER, m_radioLater);
    DDX_Control(pDX, IDC_DELAY_DAYS, m_comboDays);
    DDX_Control(pDX, IDC_UPDATE_LATER_TEXT, m_stcLater);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CDelayUpdateDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_comboDays.AddString(L"3天");
    m_comboDays.AddString(L"10天");
    m_comboDays.AddString(L"30天");
    // Three days is preselected, so switching to later gives a valid delay without opening the
    // list.
    m_comboDays.SetCurSel(0);
    m_radioNow.SetCheck(BST_CHECKED);
    EnableDays(false);

    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    // This class has no WM_SIZE handler and the dialog is not resizable, so the controls are
    // placed here once, for the 300 by 175 size set above.
    m_radioNow.MoveWindow(62, 81, 84, 15);
    m_radioLater.MoveWindow(62, 106, 15, 15);
    m_comboDays.MoveWindow(82, 103, 62, 20);
    m_stcLater.MoveWindow(150, 107, 60, 15);
    CRect rcOK;
    m_btnOK.GetWindowRect(&rcOK);
    m_btnOK.MoveWindow(141, 149, rcOK.Width(), rcOK.Height());
    // Cancel is given OK's width and height, which keeps the pair equal whatever the template
    // says.
    m_btnCancel.MoveWindow(216, 149, rcOK.Width(), rcOK.Height());
    SetCaptionText(L"更新提示");
    return TRUE;
}

void CDelayUpdateDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
    // The content positions are worked out again after styling and images are in place, since both
    // can change what the buttons hold.
    m_btnOK.RecalcContentPos();
    m_btnCancel.RecalcContentPos();
    m_icon.Load(g_AppResources.hPixbank, kIconID);
}

void CDelayUpdateDlg::EnableDays(bool bEnable)
{
    m_comboDays.EnableWindow(bEnable);
    // The edit part is a window of its own and is switched along with the list, if it exists.
    if (m_comboDays.m_edit.m_hWnd)
        m_comboDays.m_edit.EnableWindow(bEnable);
    m_comboDays.Invalidate(FALSE);
}

void CDelayUpdateDlg::OnUpdateNow()
{
    // The check state is tested as well as the click, so the list follows the button that is
    // really selected.
    if (m_radioNow.GetCheck() == BST_CHECKED)
        EnableDays(false);
}

void CDelayUpdateDlg::OnUpdateLater()
{
    if (m_radioLater.GetCheck() == BST_CHECKED)
        EnableDays(true);
}

void CDelayUpdateDlg::OnDrawClient()
{
    // The choices stand on the frame, in its colour where they stand.
    if (PlainFrame() && m_radioNow.m_hWnd) {
        // Taken again on each draw, so the radio buttons follow a change of the frame's colour.
        m_radioNow.m_crBack = PlainFrameColourUnder(m_radioNow);
        m_radioLater.m_crBack = PlainFrameColourUnder(m_radioLater);
    }
    if (m_icon.GetHandle())
        ::DrawIconEx(m_MemDC.GetSafeHdc(), 12, 41, m_icon, 40, 40, 0, nullptr, DI_NORMAL);
    // The font and background mode are put back after the text, because the memory DC is shared
    // with the base's drawing.
    CFont* pOldFont = m_MemDC.SelectObject(g_pDefaultFont);
    const int nOldMode = m_MemDC.SetBkMode(TRANSPARENT);
    m_MemDC.SetTextColor(RGB(0, 0, 0));
    m_MemDC.TextOut(63, 45, CString(L"系统检测到您的Vorna不是最新版本，是否"));
    m_MemDC.TextOut(63, 60, CString(SecondLine(m_nMustClose)));
    m_MemDC.SetBkMode(nOldMode);
    m_MemDC.SelectObject(pOldFont);
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, hFrame);
    m_stcLater.SetBackBitmap(hFrame);
    CSkinDialog::OnDrawClient();
}

void CDelayUpdateDlg::OnOK()
{
    const bool bLater = m_radioLater.GetCheck() == BST_CHECKED;
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton()) {
        stDelayUpdateSysSet& record = pMainChar->m_sysSet.delayUpdateSet;
        // The index is -1 when nothing is selected. That and any other unexpected value fall back
        // to the first entry: index 2 gives 30 days, -1 gives 3. For an update now the days are 0.
        const int nItem = m_comboDays.GetCurSel();
        record.byPostpone = bLater ? 1 : 0;
        record.pad = 0;
        record.wDays = bLater ? kDays[nItem == 1 || nItem == 2 ? nItem : 0] : 0;
        // The time is stored for both answers, so a record with 0 days still tells when the user
        // chose.
        record.dwChoiceTime = ServerTime();
        pMainChar->SaveDelayUpdateSysSet();
    }
    // Both choices end with IDOK, even when there was no main character to record them, so the
    // result alone does not tell now from later.
    EndDialog(IDOK);
}

