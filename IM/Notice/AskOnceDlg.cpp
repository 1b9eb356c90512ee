/*
 * Lays out and draws a modal question with a do-not-ask-again box, for derived dialogs that supply
 * control ids and measures in a layout. Setting the size in OnInitDialog leads to OnSize, which
 * places the shared controls and calls PlaceOwnControls in between. Drawing calls TakeFrameColours
 * first, so the derived dialog can match its controls to the frame. Nothing here reads or stores
 * the check box's state.
 */
#include "IM/Notice/AskOnceDlg.h"

#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Notice/ChangeUserDlg.h"
#include "IM/Skin/AppResources.h"

IMPLEMENT_DYNAMIC(CAskOnceDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CAskOnceDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
const int kWidth = 322;
const UINT kIconID = 472;
const COLORREF kWhite = RGB(255, 255, 255);
} // namespace

// The base gets its template from the parameter, since m_layout is not yet set up while the base
// constructor runs.
CAskOnceDlg::CAskOnceDlg(const stLayout& layout, CWnd* pParent)
    : CSkinDialog(layout.nTemplate, pParent, ExitButton), m_layout(layout)
{
}

CAskOnceDlg::~CAskOnceDlg() = default;

void CAskOnceDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, m_layout.nQuestionID, m_stcQuestion);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, m_layout.nNoAskID, m_chkNoAsk);
}

BOOL CAskOnceDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_btnOK.SetWindowText(L"确定");
    m_btnCancel.SetWindowText(L"取消");
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    m_chkNoAsk.m_crBack = kWhite;
    m_icon.Load(g_AppResources.hPixbank, kIconID);
    SetCaptionText(L"关闭提示");
    // The size is set after the base call has bound the controls, so the resulting OnSize finds
    // them and can move them.
    SetWindowPos(nullptr, 0, 0, kWidth, m_layout.nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

void CAskOnceDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
}

void CAskOnceDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the window is being created, before DoDataExchange has attached the
    // controls.
    if (!m_stcQuestion.m_hWnd)
        return;
    m_stcQuestion.MoveWindow(70, m_layout.nQuestionY, m_layout.nQuestionWidth, 15);
    PlaceOwnControls();
    // Centres the 15 pixel high box in the bottom margin: with cy 157 and a margin of 35 its top
    // is 157 - 10 - 15 = 132.
    m_chkNoAsk.MoveWindow(m_nLeftMargin + 10, cy - (m_nBottomMargin - 15) / 2 - 15, 76, 15);
    PlaceQuestionButtons(*this, m_btnOK, m_btnCancel);
}

HBRUSH CAskOnceDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Static controls get no background of their own, so what the dialog drew beneath them shows
    // through.
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CAskOnceDlg::OnDrawClient()
{
    TakeFrameColours();
    if (m_icon.GetHandle())
        ::DrawIconEx(m_MemDC.GetSafeHdc(), m_layout.nIconX, 50, m_icon, 40, 40, 0, nullptr, DI_NORMAL);
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
}

