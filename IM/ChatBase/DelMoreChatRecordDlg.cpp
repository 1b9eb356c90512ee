/*
 * Asks whether to delete all messages or only those older than a chosen period, and leaves the
 * answer in m_nResult without deleting anything itself. The two radio buttons switch the period
 * box on and off, and OnOK turns the choice into a number.
 */
#include "IM/ChatBase/DelMoreChatRecordDlg.h"

#include "IM/ChatBase/ChatRecordIds.h"
#include "IM/MsgBox/MsgBoxContent.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CDelMoreChatRecordDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CDelMoreChatRecordDlg, CSkinDialog)
    ON_BN_CLICKED(IDC_DEL_MORE_ALL, OnAll)
    ON_BN_CLICKED(IDC_DEL_MORE_OLDER, OnOlder)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
const int kWidth = 340;
const int kHeight = 170;
// The order is part of the result, because OnOK returns a row's index plus one; moving an entry
// changes what its number means.
const wchar_t* const kPeriods[] = {L"今天之前", L"一周之前", L"一个月之前", L"三个月之前", L"半年之前", L"一年之前"};
} // namespace

CDelMoreChatRecordDlg::CDelMoreChatRecordDlg(CWnd* pParent) : CSkinDialog(IDD_DEL_MORE_CHAT_RECORD, pParent, ExitButton)
{
}

CDelMoreChatRecordDlg::~CDelMoreChatRecordDlg() = default;

void CDelMoreChatRecordDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEL_MORE_PROMPT, m_stcPrompt);
    DDX_Control(pDX, IDC_DEL_MORE_SUFFIX, m_stcSuffix);
    DDX_Control(pDX, IDC_DEL_MORE_ALL, m_radioAll);
    DDX_Control(pDX, IDC_DEL_MORE_OLDER, m_radioOlder);
    DDX_Control(pDX, IDC_DEL_MORE_COMBO, m_comboPeriod);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CDelMoreChatRecordDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    for (const wchar_t* pszPeriod : kPeriods)
        m_comboPeriod.AddString(pszPeriod);
    m_comboPeriod.SetCurSel(0);
    m_radioAll.SetCheck(BST_CHECKED);
    m_radioOlder.SetCheck(BST_UNCHECKED);
    // Done by hand so that the period box matches the radio button checked above.
    EnablePeriods(false);

    // The size is set before centring, which works from the window's current size.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    m_stcPrompt.MoveWindow(30, 50, 160, 15);
    m_radioAll.MoveWindow(30, 75, 80, 15);
    m_radioOlder.MoveWindow(30, 100, 58, 15);
    m_comboPeriod.MoveWindow(90, 98, 160, CFreeComboBox::COMBO_HEIGHT);
    m_stcSuffix.MoveWindow(254, 102, 70, 15);
    // Both buttons take the OK button's size. GetWindowRect gives screen coordinates, so only
    // width and height are used.
    CRect rcOK;
    m_btnOK.GetWindowRect(&rcOK);
    m_btnOK.MoveWindow(180, 142, rcOK.Width(), rcOK.Height());
    m_btnCancel.MoveWindow(260, 142, rcOK.Width(), rcOK.Height());
    SetCaptionText(L"删除消息记录");
    SetWindowText(L"删除消息记录");
    return TRUE;
}

void CDelMoreChatRecordDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
    m_btnOK.RecalcContentPos();
    m_btnCancel.RecalcContentPos();
}

void CDelMoreChatRecordDlg::EnablePeriods(bool bEnable)
{
    m_comboPeriod.EnableWindow(bEnable);
    // The box's edit field is a window of its own and is switched separately, once it exists.
    if (m_comboPeriod.m_edit.m_hWnd)
        m_comboPeriod.m_edit.EnableWindow(bEnable);
    m_comboPeriod.Invalidate(FALSE);
    Invalidate(FALSE);
}

void CDelMoreChatRecordDlg::OnAll()
{
    // The check filters out click notices that arrive while this button is not the chosen one.
    if (m_radioAll.GetCheck() == BST_CHECKED)
        EnablePeriods(false);
}

void CDelMoreChatRecordDlg::OnOlder()
{
    if (m_radioOlder.GetCheck() == BST_CHECKED)
        EnablePeriods(true);
}

HBRUSH CDelMoreChatRecordDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Static controls get no background of their own, so the frame shows through. The stock brush
    // must not be deleted, which suits returning it on each call.
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CDelMoreChatRecordDlg::OnDrawClient()
{
    // The radio buttons paint a solid back, so with a plain frame they take the colour that lies
    // under them.
    if (PlainFrame() && m_radioAll.m_hWnd) {
        m_radioAll.m_crBack = PlainFrameColourUnder(m_radioAll);
        m_radioOlder.m_crBack = PlainFrameColourUnder(m_radioOlder);
    }
    // The frame's handle is fetched and passed on at each draw, before the base class draws, so
    // the controls do not keep the handle of an earlier bitmap.
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, hFrame);
    m_stcPrompt.SetBackBitmap(hFrame);
    m_stcSuffix.SetBackBitmap(hFrame);
    CSkinDialog::OnDrawClient();
}

void CDelMoreChatRecordDlg::OnOK()
{
    const int nItem = m_comboPeriod.GetCurSel();
    const bool bOlder = m_radioOlder.GetCheck() == BST_CHECKED && nItem >= 0 && nItem < static_cast<int>(std::size(kPeriods));
    // L"一个月之前" is row 2 and gives 3, the last row gives 6, and the choice of all messages gives 0.
    m_nResult = bOlder ? nItem + 1 : 0;
    EndDialog(IDOK);
}

