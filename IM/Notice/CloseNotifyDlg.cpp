#include "IM/Notice/CloseNotifyDlg.h"

#include "IM/Managers/MainWindowManager.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Notice/ChangeUserDlg.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Logon/MainCharacter.h"

IMPLEMENT_DYNAMIC(CCloseNotifyDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CCloseNotifyDlg, CSkinDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
const int kWidth = 322;
const int kHeight = 157;
const UINT kIconID = 472;
const COLORREF kWhite = RGB(255, 255, 255);

COLORREF PixelOf(CBitmap& bitmap, CPoint pt)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    const COLORREF cr = dc.GetPixel(pt.x, pt.y);
    dc.SelectObject(pOld);
    return cr;
}

stSysBaseSetInfo* BaseSettings()
{
    CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? &pSelf->m_sysSet.baseSet : nullptr;
}
} // namespace

CCloseNotifyDlg::CCloseNotifyDlg(CWnd* pParent) : CSkinDialog(IDD_CLOSE_NOTIFY, pParent, ExitButton)
{
}

CCloseNotifyDlg::~CCloseNotifyDlg() = default;

void CCloseNotifyDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CLOSE_QUESTION, m_stcQuestion);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_CLOSE_NO_ASK, m_chkNoAsk);
    DDX_Control(pDX, IDC_CLOSE_MINIMIZE, m_radioMinimize);
    DDX_Control(pDX, IDC_CLOSE_EXIT, m_radioExit);
}

BOOL CCloseNotifyDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    m_btnOK.SetWindowText(L"确定");
    m_btnCancel.SetWindowText(L"取消");
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    m_chkNoAsk.m_crBack = kWhite;
    m_chkNoAsk.m_bOption = TRUE;
    m_radioMinimize.m_crBack = kWhite;
    m_radioExit.m_crBack = kWhite;
    m_icon.Load(g_AppResources.hPixbank, kIconID);
    const stSysBaseSetInfo* pSettings = BaseSettings();
    const bool bExits = pSettings && pSettings->byCloseExits == 1;
    (bExits ? m_radioExit : m_radioMinimize).SetCheck(BST_CHECKED);
    m_chkNoAsk.SetCheck(pSettings && pSettings->byNoAskOnClose ? BST_CHECKED : BST_UNCHECKED);
    SetCaptionText(L"关闭提示");
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

void CCloseNotifyDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
}

void CCloseNotifyDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    if (!m_stcQuestion.m_hWnd)
        return;
    m_stcQuestion.MoveWindow(70, 46, 163, 15);
    m_radioMinimize.MoveWindow(70, 69, 208, 15);
    m_radioExit.MoveWindow(70, 89, 86, 15);
    m_chkNoAsk.MoveWindow(m_nLeftMargin + 10, cy - (m_nBottomMargin - 15) / 2 - 15, 76, 15);
    PlaceQuestionButtons(*this, m_btnOK, m_btnCancel);
}

HBRUSH CCloseNotifyDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CCloseNotifyDlg::OnDrawClient()
{
    // The boxes stand on the frame; one painted "transparent" over a
    // clipped parent would show whatever its window held, so each takes the
    // frame's colour where it stands instead.
    if (m_bmpFramePlain.GetSafeHandle() && m_chkNoAsk.m_hWnd) {
        auto frameUnder = [this](CWnd& box) {
            CRect rc;
            box.GetWindowRect(&rc);
            ScreenToClient(&rc);
            return PixelOf(m_bmpFramePlain, rc.CenterPoint());
        };
        m_chkNoAsk.m_crBack = frameUnder(m_chkNoAsk);
        m_radioMinimize.m_crBack = frameUnder(m_radioMinimize);
        m_radioExit.m_crBack = frameUnder(m_radioExit);
    }
    if (m_icon.GetHandle())
        ::DrawIconEx(m_MemDC.GetSafeHdc(), 11, 50, m_icon, 40, 40, 0, nullptr, DI_NORMAL);
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, hFrame);
    m_stcQuestion.SetBackBitmap(hFrame);
    CSkinDialog::OnDrawClient();
}

void CCloseNotifyDlg::OnOK()
{
    const bool bMinimize = m_radioMinimize.GetCheck() == BST_CHECKED;
    EndDialog(IDOK);
    if (stSysBaseSetInfo* pSettings = BaseSettings()) {
        pSettings->byCloseExits = bMinimize ? 0 : 1;
        pSettings->byNoAskOnClose = m_chkNoAsk.GetCheck() == BST_CHECKED ? 1 : 0;
    }
    // Hidden to the tray: the tray icon brings the window back.
    if (bMinimize)
        GetMainWindowManager().HideMainWindow();
    else
        GetMainWindowManager().QuitApp(TRUE);
}

BOOL CCloseNotifyDlg::SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    ShiftMsgBoxButtons({&m_btnOK, &m_btnCancel}, nShiftR, nShiftG, nShiftB);
    return TRUE;
}

BOOL CCloseNotifyDlg::SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    ColorizeMsgBoxButtons({&m_btnOK, &m_btnCancel}, byHue, bySaturation, fAmount);
    return TRUE;
}

BOOL CCloseNotifyDlg::SetChildrenBright(int nBright, int nContrast)
{
    BrightMsgBoxButtons({&m_btnOK, &m_btnCancel}, nBright, nContrast);
    return TRUE;
}
