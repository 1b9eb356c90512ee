/*
 * Lets the user choose between hiding and quitting when the main window closes, on top of the
 * shared ask-once dialog. OnInitDialog fills the controls from the main character's base settings,
 * and OnOK writes them back and then acts on the choice through the main window manager. The base
 * calls PlaceOwnControls on sizing and TakeFrameColours before drawing.
 */
#include "IM/Notice/CloseNotifyDlg.h"

#include "IM/Managers/MainWindowManager.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IMLib/Logon/MainCharacter.h"

IMPLEMENT_DYNAMIC(CCloseNotifyDlg, CAskOnceDlg)

namespace {
const CAskOnceDlg::stLayout kLayout = {IDD_CLOSE_NOTIFY, IDC_CLOSE_QUESTION, IDC_CLOSE_NO_ASK, 157, 46, 163, 11};
const COLORREF kWhite = RGB(255, 255, 255);

// Looked up on each use instead of being kept, because the main character may be missing. Callers
// must handle null.
stSysBaseSetInfo* BaseSettings()
{
    CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? &pSelf->m_sysSet.baseSet : nullptr;
}
} // namespace

CCloseNotifyDlg::CCloseNotifyDlg(CWnd* pParent) : CAskOnceDlg(kLayout, pParent)
{
}

void CCloseNotifyDlg::DoDataExchange(CDataExchange* pDX)
{
    CAskOnceDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CLOSE_MINIMIZE, m_radioMinimize);
    DDX_Control(pDX, IDC_CLOSE_EXIT, m_radioExit);
}

BOOL CCloseNotifyDlg::OnInitDialog()
{
    CAskOnceDlg::OnInitDialog();
    m_chkNoAsk.m_bOption = TRUE;
    m_radioMinimize.m_crBack = kWhite;
    m_radioExit.m_crBack = kWhite;
    const stSysBaseSetInfo* pSettings = BaseSettings();
    // Without settings, or with any stored value other than 1, the dialog starts on minimize, the
    // choice that does not end the program.
    const bool bExits = pSettings && pSettings->byCloseExits == 1;
    (bExits ? m_radioExit : m_radioMinimize).SetCheck(BST_CHECKED);
    m_chkNoAsk.SetCheck(pSettings && pSettings->byNoAskOnClose ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CCloseNotifyDlg::PlaceOwnControls()
{
    m_radioMinimize.MoveWindow(70, 69, 208, 15);
    m_radioExit.MoveWindow(70, 89, 86, 15);
}

void CCloseNotifyDlg::TakeFrameColours()
{
    // White from OnInitDialog stays as the background unless the frame is plain and the controls
    // are attached.
    if (PlainFrame() && m_chkNoAsk.m_hWnd) {
        m_chkNoAsk.m_crBack = PlainFrameColourUnder(m_chkNoAsk);
        m_radioMinimize.m_crBack = PlainFrameColourUnder(m_radioMinimize);
        m_radioExit.m_crBack = PlainFrameColourUnder(m_radioExit);
    }
    m_stcQuestion.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
}

void CCloseNotifyDlg::OnOK()
{
    const bool bMinimize = m_radioMinimize.GetCheck() == BST_CHECKED;
    // EndDialog just marks the modal loop as finished. The window exists until DoModal returns, so
    // the check box can still be read below.
    EndDialog(IDOK);
    // With no settings the choice is not stored, but it is still carried out. Storing comes first,
    // so the values are in place before quitting starts.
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
