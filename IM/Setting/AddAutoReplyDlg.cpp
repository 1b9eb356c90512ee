/*
 * Runs the dialog for one auto reply: the text set beforehand is loaded into the edit, and OK
 * stores the edited text back for the caller to read. Size and skin handlers can run before the
 * controls are attached, so both test for the OK button's window first.
 */
#include "IM/Setting/AddAutoReplyDlg.h"

#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Setting/SettingIds.h"
#include "IM/Setting/SettingPage.h"
#include "IM/Skin/CommonDlgManager.h"

IMPLEMENT_DYNAMIC(CAddAutoReplyDlg, CSkinDialog)

namespace {
const int kWidth = 288;
const int kHeight = 177;
const int kReplyChars = 50;
const int kButtonGap = 15;
} // namespace

BEGIN_MESSAGE_MAP(CAddAutoReplyDlg, CSkinDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CAddAutoReplyDlg::CAddAutoReplyDlg(CWnd* pParent) : CSkinDialog(IDD_ADD_AUTOREPLY, pParent, ExitButton)
{
    // The destructor takes the dialog out again, so the manager keeps no pointer to a destroyed
    // one.
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->AddDialog(this);
}

CAddAutoReplyDlg::~CAddAutoReplyDlg()
{
    if (CCommonDlgManager* pManager = CCommonDlgManager::GetSingleton())
        pManager->RemoveDialog(this);
}

void CAddAutoReplyDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADD_REPLY_TEXT, m_edtText);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAddAutoReplyDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"自动回复（最多50个汉字）");
    m_edtText.UseDefaultImages();
    m_edtText.SetLimitChars(kReplyChars);
    m_edtText.SetWindowText(m_text.c_str());
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    m_edtText.SetFocus();
    // FALSE because the focus was set here; TRUE would let the dialog manager move it to the first
    // tab stop.
    return FALSE;
}

void CAddAutoReplyDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    if (m_btnOK.GetSafeHwnd()) {
        LoadPushButtonImages(m_btnOK);
        LoadPushButtonImages(m_btnCancel);
    }
}

void CAddAutoReplyDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    if (!m_btnOK.GetSafeHwnd())
        return;
    m_edtText.MoveWindow(18, 40, 251, 91);
    CRect rc;
    m_btnCancel.GetWindowRect(&rc);
    // Centres the buttons vertically in the bottom margin. Both take the size of Cancel: with cx
    // 288 and buttons 70 wide, Cancel starts at 203 and OK at 118.
    const int y = cy - m_nBottomMargin + (m_nBottomMargin - rc.Height()) / 2;
    const int xCancel = cx - kButtonGap - rc.Width();
    m_btnCancel.MoveWindow(xCancel, y, rc.Width(), rc.Height());
    m_btnOK.MoveWindow(xCancel - kButtonGap - rc.Width(), y, rc.Width(), rc.Height());
}

void CAddAutoReplyDlg::OnOK()
{
    CString text;
    m_edtText.GetWindowText(text);
    // The dialog stays open on an empty text, and m_text keeps its earlier value.
    if (text.IsEmpty()) {
        SysMsgBox(L"添加的内容不能为空。", this, 4, L"Vorna提示", 0);
        m_edtText.SetWindowText(L"");
        return;
    }
    // Stored before the dialog ends, so GetText is valid once the modal loop returns; Cancel never
    // reaches this line.
    m_text = static_cast<const wchar_t*>(text);
    CSettingPage::NotifyModified();
    EndDialog(IDOK);
}
