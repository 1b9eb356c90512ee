/*
 * Asks for confirmation before a change of user, in a fixed-size skinned dialog with an icon, one
 * line of text and two buttons. OnInitDialog sets the size once the controls are bound, and OnSize
 * then places them. The button placement is a free function that works from the dialog's margins
 * and the buttons' current sizes, so CAskOnceDlg uses it too. The dialog stores nothing and has no
 * OK handler of its own, so acting on the answer is left to whoever shows it.
 */
#include "IM/Notice/ChangeUserDlg.h"

#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Skin/AppResources.h"

IMPLEMENT_DYNAMIC(CChangeUserDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CChangeUserDlg, CSkinDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
const int kWidth = 340;
const int kHeight = 155;
const UINT kIconID = 472;
const int kButtonGap = 15;
} // namespace

// Works from right to left, since OK's place depends on Cancel's. In a client area of 340 by 155
// with a right margin of 5, a bottom margin of 35 and buttons of 70 by 22, Cancel goes to x = 340
// - 5 - 15 - 70 = 250 and y = 155 - 22 - 6 = 127, and OK to x = 250 - 15 - 70 = 165.
void PlaceQuestionButtons(CSkinDialog& dlg, CWnd& ok, CWnd& cancel)
{
    // An early WM_SIZE can come before the buttons are attached; then neither is moved.
    if (!ok.m_hWnd || !cancel.m_hWnd)
        return;
    CRect rcClient, rcOK, rcCancel;
    dlg.GetClientRect(&rcClient);
    // These rectangles are in screen coordinates, so just their widths and heights are used.
    ok.GetWindowRect(&rcOK);
    cancel.GetWindowRect(&rcCancel);
    const int nCancelX = rcClient.Width() - dlg.m_nRightMargin - kButtonGap - rcCancel.Width();
    const int nCancelY = rcClient.Height() - rcCancel.Height() - (dlg.m_nBottomMargin - rcCancel.Height()) / 2;
    cancel.MoveWindow(nCancelX, nCancelY, rcCancel.Width(), rcCancel.Height());
    const int nOKY = rcClient.Height() - rcOK.Height() - (dlg.m_nBottomMargin - rcOK.Height()) / 2;
    ok.MoveWindow(nCancelX - kButtonGap - rcOK.Width(), nOKY, rcOK.Width(), rcOK.Height());
}

CChangeUserDlg::CChangeUserDlg(CWnd* pParent) : CSkinDialog(IDD_CHANGE_USER, pParent, ExitButton)
{
}

CChangeUserDlg::~CChangeUserDlg() = default;

void CChangeUserDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_CHANGE_USER_TEXT, m_stcQuestion);
}

BOOL CChangeUserDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"更改用户");
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    m_icon.Load(g_AppResources.hPixbank, kIconID);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

void CChangeUserDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
}

void CChangeUserDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    if (m_stcQuestion.m_hWnd)
        m_stcQuestion.MoveWindow(79, 62, 207, 15);
    PlaceQuestionButtons(*this, m_btnOK, m_btnCancel);
}

void CChangeUserDlg::OnDrawClient()
{
    if (m_icon.GetHandle())
        ::DrawIconEx(m_MemDC.GetSafeHdc(), 21, 50, m_icon, 40, 40, 0, nullptr, DI_NORMAL);
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    // The buttons and the question get the frame's bitmap on each draw, before the base draws, so
    // they follow a frame that has changed.
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, hFrame);
    m_stcQuestion.SetBackBitmap(hFrame);
    CSkinDialog::OnDrawClient();
}
