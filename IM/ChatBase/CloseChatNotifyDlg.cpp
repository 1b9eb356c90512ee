#include "IM/ChatBase/CloseChatNotifyDlg.h"

#include "IM/ChatBase/ChatIds.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Notice/ChangeUserDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Logon/MainCharacter.h"

IMPLEMENT_DYNAMIC(CCloseChatNotifyDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CCloseChatNotifyDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
const int kWidth = 322;
const int kHeight = 151;
const UINT kIconID = 472;
const COLORREF kWhite = RGB(255, 255, 255);

stSysBaseSetInfoExtra* ExtraSettings()
{
    CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? &pSelf->m_sysSet.baseSetExtra : nullptr;
}
} // namespace

CCloseChatNotifyDlg::CCloseChatNotifyDlg(CWnd* pParent) : CSkinDialog(IDD_CLOSE_CHAT_NOTIFY, pParent, ExitButton)
{
}

CCloseChatNotifyDlg::~CCloseChatNotifyDlg() = default;

bool CCloseChatNotifyDlg::IsSuppressed()
{
    const stSysBaseSetInfoExtra* pSettings = ExtraSettings();
    return pSettings && pSettings->byNoAskOnChatClose;
}

void CCloseChatNotifyDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CLOSE_CHAT_QUESTION, m_stcQuestion);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_CLOSE_CHAT_NO_ASK, m_chkNoAsk);
}

BOOL CCloseChatNotifyDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_btnOK.SetWindowText(L"确定");
    m_btnCancel.SetWindowText(L"取消");
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    m_chkNoAsk.m_crBack = kWhite;
    m_chkNoAsk.SetCheck(IsSuppressed() ? BST_CHECKED : BST_UNCHECKED);
    m_icon.Load(g_AppResources.hPixbank, kIconID);
    SetCaptionText(L"关闭提示");
    SetWindowText(L"关闭提示");
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

void CCloseChatNotifyDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
}

void CCloseChatNotifyDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    if (!m_stcQuestion.m_hWnd)
        return;
    m_stcQuestion.MoveWindow(70, 62, 240, 15);
    m_chkNoAsk.MoveWindow(m_nLeftMargin + 10, cy - (m_nBottomMargin - 15) / 2 - 15, 76, 15);
    PlaceQuestionButtons(*this, m_btnOK, m_btnCancel);
}

HBRUSH CCloseChatNotifyDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CCloseChatNotifyDlg::OnDrawClient()
{
    if (m_icon.GetHandle())
        ::DrawIconEx(m_MemDC.GetSafeHdc(), 12, 50, m_icon, 40, 40, 0, nullptr, DI_NORMAL);
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
}

void CCloseChatNotifyDlg::OnOK()
{
    const bool bNoAsk = m_chkNoAsk.GetCheck() == BST_CHECKED;
    EndDialog(IDOK);
    if (stSysBaseSetInfoExtra* pSettings = ExtraSettings())
        pSettings->byNoAskOnChatClose = bNoAsk ? 1 : 0;
}

BOOL CCloseChatNotifyDlg::SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    ShiftMsgBoxButtons({&m_btnOK, &m_btnCancel}, nShiftR, nShiftG, nShiftB);
    return TRUE;
}

BOOL CCloseChatNotifyDlg::SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    ColorizeMsgBoxButtons({&m_btnOK, &m_btnCancel}, byHue, bySaturation, fAmount);
    return TRUE;
}

BOOL CCloseChatNotifyDlg::SetChildrenBright(int nBright, int nContrast)
{
    BrightMsgBoxButtons({&m_btnOK, &m_btnCancel}, nBright, nContrast);
    return TRUE;
}
