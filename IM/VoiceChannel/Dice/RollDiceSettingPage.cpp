/*
 * Lays out and reads the page's five fixed rows of prize edits, of which the kinds combo shows the
 * first one to five. Validate and LaunchActivity both read the edits through Rows and cut them to
 * Kinds, leaving the rules to CheckDicePrizes and the conversion to DicePrizeSettings. The page
 * keeps no copy of the prizes: the controls hold the state. Validate belongs before the launch
 * check, LaunchActivity after the server has given a ticket.
 */
#include "IM/VoiceChannel/Dice/RollDiceSettingPage.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Dice/RollDiceRequests.h"
#include "IMLib/Net/ClientNetService.h"
#include "Voice/VoiceChannel.h"

namespace {
// The six row tables run in parallel: index i in each belongs to row i, and the ids follow no
// usable pattern. Each needs ROWS entries, since the loops index them up to ROWS - 1; a change of
// ROWS also has to reach the combo's strings.
const int kPointsEdits[] = {1912, 1485, 1486, 1487, 1488};
const int kNameEdits[] = {1913, 1915, 1917, 1919, 1921};
const int kCountEdits[] = {1937, 1938, 1939, 1940, 1941};
const int kPointsLabels[] = {1901, 1902, 1904, 1905, 1906};
const int kNameLabels[] = {1907, 1908, 1909, 1910, 1911};
const int kCountLabels[] = {1926, 1929, 1933, 1935, 1936};
const int kLabels[] = {IDC_ROLLDICE_KINDS_LABEL, IDC_ROLLDICE_REWARD_LABEL, IDC_ROLLDICE_HINT};
const int kNameChars = 20;
const int kNumberChars = 3;

std::wstring TextOf(const CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

using channel_context::MyRoom;

bool IsRowLabel(int nID)
{
    for (int i = 0; i < CChannelUserRollDiceSettingDlg::ROWS; ++i) {
        if (nID == kPointsLabels[i] || nID == kNameLabels[i] || nID == kCountLabels[i])
            return true;
    }
    return false;
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelUserRollDiceSettingDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_CBN_SELCHANGE(IDC_ROLLDICE_KINDS, OnKindsChanged)
END_MESSAGE_MAP()

CChannelUserRollDiceSettingDlg::CChannelUserRollDiceSettingDlg() : CDialog(IDD, nullptr)
{
}

void CChannelUserRollDiceSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ROLLDICE_KINDS, m_cmbKinds);
    for (int i = 0; i < ROWS; ++i) {
        DDX_Control(pDX, kPointsEdits[i], m_edtPoints[i]);
        DDX_Control(pDX, kNameEdits[i], m_edtNames[i]);
        DDX_Control(pDX, kCountEdits[i], m_edtCounts[i]);
    }
}

BOOL CChannelUserRollDiceSettingDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members to their windows; they
    // can't be used before it.
    CDialog::OnInitDialog();
    // Kept as a member because OnCtlColor hands out its handle, and the brush must outlive that
    // message.
    m_brBack.CreateSolidBrush(CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
    m_cmbKinds.UseDefaultImages();
    // The entries go in ascending order, so index n stands for n + 1 kinds; ShowRows and Kinds
    // count on that.
    for (const wchar_t* pszKinds : {L"1", L"2", L"3", L"4", L"5"})
        m_cmbKinds.AddString(pszKinds);
    // Starts with all five kinds. SetCurSel sends no CBN_SELCHANGE, so OnKindsChanged doesn't run
    // here.
    m_cmbKinds.SetCurSel(ROWS - 1);
    for (int i = 0; i < ROWS; ++i) {
        for (CSkinEdit* pEdit : {&m_edtPoints[i], &m_edtCounts[i]}) {
            pEdit->UseDefaultImages();
            // Three characters are enough for 100 points and 255 prizes. They still let 999 in, so
            // the upper limits are left to CheckDicePrizes.
            pEdit->LimitText(kNumberChars);
        }
        m_edtNames[i].UseDefaultImages();
        m_edtNames[i].SetLimitChars(kNameChars);
    }
    GetDlgItem(IDC_ROLLDICE_KINDS_LABEL)->MoveWindow(30, 20, 100, 15);
    m_cmbKinds.MoveWindow(120, 17, 58, 20);
    GetDlgItem(IDC_ROLLDICE_REWARD_LABEL)->MoveWindow(45, 60, 100, 15);
    GetDlgItem(IDC_ROLLDICE_HINT)->MoveWindow(30, 305, 305, 15);
    LayoutRows();
    for (int nID : kLabels)
        GetDlgItem(nID)->SetFont(g_pDefaultFont);
    // Sets the size only; the position is left as it is.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CChannelUserRollDiceSettingDlg::LayoutRows()
{
    for (int i = 0; i < ROWS; ++i) {
        // Rows are 40 apart, so the last has its labels at 250 and its edits at 247, clear of the
        // hint at 305. The edits are 20 high and the labels 15, and the 3 units between their tops
        // bring their middles almost level.
        const int yLabel = 90 + 40 * i, yEdit = 87 + 40 * i;
        GetDlgItem(kPointsLabels[i])->MoveWindow(45, yLabel, 60, 15);
        GetDlgItem(kNameLabels[i])->MoveWindow(168, yLabel, 60, 15);
        GetDlgItem(kCountLabels[i])->MoveWindow(386, yLabel, 60, 15);
        for (int nID : {kPointsLabels[i], kNameLabels[i], kCountLabels[i]})
            GetDlgItem(nID)->SetFont(g_pDefaultFont);
        m_edtPoints[i].MoveWindow(105, yEdit, 50, 20);
        m_edtNames[i].MoveWindow(228, yEdit, 145, 20);
        m_edtCounts[i].MoveWindow(445, yEdit, 50, 20);
    }
}

// Hiding a row doesn't clear it: its text comes back when more kinds are chosen. Rows still
// returns it meanwhile, and callers cut it off with Kinds.
void CChannelUserRollDiceSettingDlg::ShowRows(size_t nKinds)
{
    for (int i = 0; i < ROWS; ++i) {
        const int nShow = static_cast<size_t>(i) < nKinds ? SW_SHOW : SW_HIDE;
        for (int nID : {kPointsEdits[i], kNameEdits[i], kCountEdits[i], kPointsLabels[i], kNameLabels[i], kCountLabels[i]})
            GetDlgItem(nID)->ShowWindow(nShow);
    }
    Invalidate();
}

void CChannelUserRollDiceSettingDlg::OnKindsChanged()
{
    const int nSel = m_cmbKinds.GetCurSel();
    // GetCurSel gives -1 when nothing is selected; the rows then stay as they were.
    if (nSel < 0 || nSel >= ROWS) {
        SysMsgBox(L"请选择一个有效数值！！！", nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    ShowRows(static_cast<size_t>(nSel) + 1);
}

size_t CChannelUserRollDiceSettingDlg::Kinds() const
{
    const int nSel = m_cmbKinds.GetCurSel();
    // Without a usable selection all five rows count, so none escapes the check.
    return static_cast<size_t>(nSel >= 0 && nSel < ROWS ? nSel + 1 : static_cast<int>(ROWS));
}

std::vector<stDicePrizeRow> CChannelUserRollDiceSettingDlg::Rows() const
{
    std::vector<stDicePrizeRow> rows;
    for (int i = 0; i < ROWS; ++i)
        rows.push_back({TextOf(m_edtPoints[i]), TextOf(m_edtNames[i]), TextOf(m_edtCounts[i])});
    return rows;
}

bool CChannelUserRollDiceSettingDlg::Validate()
{
    const stDicePrizeFault fault = CheckDicePrizes(Rows(), Kinds());
    if (fault.nField == DICE_FIELD_NONE)
        return true;
    // The points edit is the remaining case, which covers empty, out-of-range and repeated points.
    // fault.nRow counts from 0 and indexes the edits directly.
    CWnd* pEdit = fault.nField == DICE_FIELD_NAME    ? static_cast<CWnd*>(&m_edtNames[fault.nRow])
                  : fault.nField == DICE_FIELD_COUNT ? static_cast<CWnd*>(&m_edtCounts[fault.nRow])
                                                     : static_cast<CWnd*>(&m_edtPoints[fault.nRow]);
    m_tipText = fault.message;
    // The text is set after the balloon is shown, and only if it has a window by then. m_tipText
    // keeps the message separately for BalloonText.
    m_tip.ShowBubbleTips(pEdit, false);
    if (m_tip.GetSafeHwnd())
        m_tip.SetWindowText(m_tipText.c_str());
    return false;
}

std::wstring CChannelUserRollDiceSettingDlg::BalloonText() const
{
    return m_tip.GetSafeHwnd() && m_tip.IsWindowVisible() ? m_tipText : std::wstring();
}

bool CChannelUserRollDiceSettingDlg::LaunchActivity(uint32_t dwTicket)
{
    if (!MyRoom()) {
        SysMsgBox(L"发起活动失败，有未结束的活动或当前频道不允许发起活动。", nullptr, kIconNotice, kPromptCaption,
                  CSysMsgDlg::BUTTONS_OK);
        return false;
    }
    CClientNetService* pNet = CClientNetService::GetSingleton();
    // Of the ways to fail, only the missing sub-channel above shows a message; no network service
    // or a launch that can't be sent just gives false.
    return pNet && SendRollDiceLaunch(*pNet, dwTicket, DicePrizeSettings(Rows(), Kinds()));
}

void CChannelUserRollDiceSettingDlg::OnPaint()
{
    // CPaintDC also validates the update region; without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
}

HBRUSH CChannelUserRollDiceSettingDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const int nID = pWnd ? pWnd->GetDlgCtrlID() : 0;
    // Disabled and read-only edits send CTLCOLOR_STATIC too, so the ids are compared and other
    // controls keep the base class's colours.
    if (nCtlColor == CTLCOLOR_STATIC && (IsRowLabel(nID) || nID == IDC_ROLLDICE_KINDS_LABEL ||
                                         nID == IDC_ROLLDICE_REWARD_LABEL || nID == IDC_ROLLDICE_HINT)) {
        // The label text is drawn without its own background, over a brush of the same colour as
        // OnPaint uses, so no box shows around it.
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

