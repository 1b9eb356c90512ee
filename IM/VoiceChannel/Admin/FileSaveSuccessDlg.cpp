/*
 * Asks after an export whether to open the file, its folder or nothing. It opens nothing itself:
 * each handler stores the choice in m_nResult and ends the dialog, and the caller reads GetResult
 * afterwards. The buttons are placed by PlaceButtons, both at start and after a skin change.
 */
#include "IM/VoiceChannel/Admin/FileSaveSuccessDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Admin/ChannelSequenceIds.h"

namespace {
const wchar_t kText[] = L"频道列表导出成功，是否打开文件？";
const int kButtonsBottom = 145;
const int kButtonsRight = 325;
const int kButtonGap = 10;
const int kCloseBoxResult = 8;
} // namespace

IMPLEMENT_DYNAMIC(CFileSaveSuccessDlg, CChannelPromptDlg)

BEGIN_MESSAGE_MAP(CFileSaveSuccessDlg, CChannelPromptDlg)
    ON_BN_CLICKED(IDC_SAVED_OPEN_FILE, OnOpenFile)
    ON_BN_CLICKED(IDC_SAVED_OPEN_FOLDER, OnOpenFolder)
END_MESSAGE_MAP()

CFileSaveSuccessDlg::CFileSaveSuccessDlg(CWnd* pParent) : CChannelPromptDlg(IDD_FILE_SAVE_SUCCESS, pParent, ExitButton)
{
    AddPushButton(m_btnOpen);
    AddPushButton(m_btnFolder);
    AddPushButton(m_btnCancel);
}

CFileSaveSuccessDlg::~CFileSaveSuccessDlg() = default;

void CFileSaveSuccessDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelPromptDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAVED_OPEN_FILE, m_btnOpen);
    DDX_Control(pDX, IDC_SAVED_OPEN_FOLDER, m_btnFolder);
    DDX_Control(pDX, IDC_SAVED_CANCEL, m_btnCancel);
}

BOOL CFileSaveSuccessDlg::OnInitDialog()
{
    CChannelPromptDlg::OnInitDialog();
    SetIcon(IDI_FILE_SAVE_SUCCESS, CPoint(32, 45));
    PlaceWindow(L"Vorna系统提示", kWidth, kHeight);
    PlaceButtons();
    return TRUE;
}

// One row, right-aligned, bottoms on one line: "打开", "打开文件夹", "取消".
void CFileSaveSuccessDlg::PlaceButtons()
{
    // Works from right to left. With buttons 70 wide, Cancel takes 255 to 325, the folder button
    // 175 to 245 and the open button 95 to 165. A button 25 high starts at 120, so buttons of
    // different heights still share the bottom line at 145.
    int nRight = kButtonsRight;
    for (CFreeUIButton* pButton : {&m_btnCancel, &m_btnFolder, &m_btnOpen}) {
        CRect rc;
        pButton->GetWindowRect(&rc);
        pButton->MoveWindow(nRight - rc.Width(), kButtonsBottom - rc.Height(), rc.Width(), rc.Height());
        nRight -= rc.Width() + kButtonGap;
    }
}

void CFileSaveSuccessDlg::LoadSkinImage()
{
    CChannelPromptDlg::LoadSkinImage();
    if (m_btnFolder.GetSafeHwnd() && g_AppResources.hVeneer)
        m_btnFolder.SetImageID(g_AppResources.hVeneer, 325, 327, 326, 325, TRUE);
    // New skin images may change the button sizes, so the row is laid out again. Before the
    // controls are attached there is nothing to place.
    if (m_btnOpen.GetSafeHwnd())
        PlaceButtons();
}

void CFileSaveSuccessDlg::OnDrawClient()
{
    CChannelPromptDlg::OnDrawClient();
    CFont* pOldFont = g_pDefaultFont ? m_MemDC.SelectObject(g_pDefaultFont) : nullptr;
    m_MemDC.SetBkMode(TRANSPARENT);
    m_MemDC.SetTextColor(CFreeUIHelper::ColorizeColor(RGB(0, 0, 0)));
    // The text gets x 88 to 330 on one 16-pixel line; a longer one ends in an ellipsis.
    CRect rcText(88, 57, kWidth - 10, 57 + 16);
    m_MemDC.DrawText(kText, -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    if (pOldFont)
        m_MemDC.SelectObject(pOldFont);
}

void CFileSaveSuccessDlg::OnOK()
{
    // The result is stored before the base ends the dialog.
    m_nResult = RESULT_OPEN_FILE;
    CChannelPromptDlg::OnOK();
}

void CFileSaveSuccessDlg::OnOpenFile()
{
    // Shares OnOK, so the button and the Enter key's default path give the same result.
    OnOK();
}

void CFileSaveSuccessDlg::OnOpenFolder()
{
    m_nResult = RESULT_OPEN_FOLDER;
    EndDialog(IDC_SAVED_OPEN_FOLDER);
}

void CFileSaveSuccessDlg::OnCancel()
{
    m_nResult = RESULT_NOTHING;
    CChannelPromptDlg::OnCancel();
}

void CFileSaveSuccessDlg::OnCloseBtn()
{
    m_nResult = RESULT_NOTHING;
    // The close box ends with a code of its own, but the stored result is the same as for Cancel.
    EndDialog(kCloseBoxResult);
}
