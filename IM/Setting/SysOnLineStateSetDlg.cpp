/*
 * Shows and stores the two automatic presence changes, one after idle minutes and one in full
 * screen. OnInitDialog fills both state lists, InitData selects the stored states in them,
 * CheckData refuses bad minutes with a balloon, and SaveData writes straight into the main
 * character's live record. SaveData does no checking of its own, so CheckData has to pass first.
 */
#include "IM/Setting/SysOnLineStateSetDlg.h"

#include "IM/Setting/SettingIds.h"
#include "IMLib/Logon/MainCharacter.h"

#include <cwchar>
#include <cwctype>

namespace {
const wchar_t kMinutesRefused[] = L"鼠标键盘无操作时间必须在1至60之间，请重新输入！";

stSysOnlineStateSetInfo& Record()
{
    return CMainCharacter::GetSingleton()->m_sysSet.onlineStateSet;
}

void FillStates(CFreeComboBox& combo)
{
    combo.ResetContent();
    // The state number travels as item data, at the index AddString returns, so saving does not
    // depend on the position or order of the entries.
    combo.SetItemData(combo.AddString(L"忙碌"), 7);
    combo.SetItemData(combo.AddString(L"离开"), 4);
}

void SelectState(CFreeComboBox& combo, unsigned nState)
{
    // Matches by display text, not by item data: 7 becomes "忙碌" and is found. A state whose name
    // the list lacks, such as 2 ("隐身"), leaves nothing selected.
    const CString name = GetStateText(nState);
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        if (text.Find(name) >= 0) {
            combo.SetCurSel(i);
            return;
        }
    }
    combo.SetCurSel(-1);
}

uint16_t SelectedState(const CFreeComboBox& combo)
{
    const int nSel = combo.GetCurSel();
    // No selection is stored as 0, and GetStateText names that "在线", which the lists lack, so the
    // next load again selects nothing.
    return nSel < 0 ? 0 : static_cast<uint16_t>(combo.GetItemData(nSel));
}
} // namespace

bool IsIdleMinutesText(const std::wstring& text)
{
    // The length test comes before the conversion, so wcstol sees two digits at most and cannot
    // overflow. "7" and "60" pass; "07", "100" and the empty text stop here, while "61" fails only
    // at the range test below.
    if (text.empty() || text.size() > 2 || text[0] == L'0')
        return false;
    for (wchar_t ch : text) {
        if (ch < L'0' || ch > L'9')
            return false;
    }
    const int n = static_cast<int>(wcstol(text.c_str(), nullptr, 10));
    return n >= 1 && n <= 60;
}

const wchar_t* GetStateText(unsigned nState)
{
    switch (nState) {
    case 1:
        return L"离线";
    case 2:
        return L"隐身";
    case 3:
        return L"闲置";
    case 4:
        return L"离开";
    case 5:
        return L"静音";
    case 7:
        return L"忙碌";
    default:
        return L"在线";
    }
}

CSysOnLineStateSetDlg::CSysOnLineStateSetDlg() : CSettingPage(IDD_SYS_ONLINESTATE_SET) {}

void CSysOnLineStateSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ONLINE_IDLE_CHECK, m_chkIdle);
    DDX_Control(pDX, IDC_ONLINE_FULLSCREEN_CHECK, m_chkFullScreen);
    DDX_Control(pDX, IDC_ONLINE_IDLE_MINUTES, m_edtMinutes);
    DDX_Control(pDX, IDC_ONLINE_IDLE_STATE, m_cmbIdleState);
    DDX_Control(pDX, IDC_ONLINE_FULLSCREEN_STATE, m_cmbFullScreenState);
}

BOOL CSysOnLineStateSetDlg::OnInitDialog()
{
    UpdateData(FALSE);
    m_edtMinutes.UseDefaultImages();
    m_chkIdle.UseDefaultImages();
    m_chkFullScreen.UseDefaultImages();
    // Two characters are enough for 60. The limit holds for typing only; text set by InitData may
    // be longer.
    m_edtMinutes.LimitText(2);
    m_cmbIdleState.UseDefaultImages();
    m_cmbFullScreenState.UseDefaultImages();
    // The lists must be filled before InitData runs, since SelectState searches their entries.
    FillStates(m_cmbIdleState);
    FillStates(m_cmbFullScreenState);
    return CSettingPage::OnInitDialog();
}

void CSysOnLineStateSetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    pIDs[0] = IDC_ONLINE_TITLE;
    nCount = 1;
}

void CSysOnLineStateSetDlg::InitData()
{
    const stSysOnlineStateSetInfo& record = Record();
    SelectState(m_cmbIdleState, record.wIdleState);
    SelectState(m_cmbFullScreenState, record.wFullScreenState);
    m_chkIdle.SetCheck(record.bySwitchWhenIdle ? BST_CHECKED : BST_UNCHECKED);
    m_chkFullScreen.SetCheck(record.bySwitchInFullScreen ? BST_CHECKED : BST_UNCHECKED);
    // Room for the ten digits of the largest 32-bit value and the terminator.
    wchar_t sz[16] = {};
    swprintf(sz, 16, L"%u", record.dwIdleMinutes);
    m_edtMinutes.SetWindowText(sz);
}

bool CSysOnLineStateSetDlg::CheckData()
{
    CString text;
    m_edtMinutes.GetWindowText(text);
    // The minutes are checked even when the idle switch is off, because SaveData stores them in
    // either case.
    if (IsIdleMinutesText(static_cast<const wchar_t*>(text))) {
        m_balloon.Hide();
        return true;
    }
    m_balloon.Show(&m_edtMinutes, kMinutesRefused);
    return false;
}

bool CSysOnLineStateSetDlg::SaveData()
{
    stSysOnlineStateSetInfo& record = Record();
    record.bySwitchWhenIdle = m_chkIdle.GetCheck() == BST_CHECKED ? 1 : 0;
    record.bySwitchInFullScreen = m_chkFullScreen.GetCheck() == BST_CHECKED ? 1 : 0;
    CString text;
    m_edtMinutes.GetWindowText(text);
    // Text that is not a number would become 0 here; CheckData is what keeps it out.
    record.dwIdleMinutes = static_cast<uint32_t>(wcstoul(text, nullptr, 10));
    record.wIdleState = SelectedState(m_cmbIdleState);
    record.wFullScreenState = SelectedState(m_cmbFullScreenState);
    return true;
}
