/*
 * Runs the sound page: six rows, each with a check box, a listen button, a path and a browse
 * button, plus one switch that mutes everything. InitData and SaveData carry the values through
 * LoadSoundPage and SaveSoundPage, and a row's index is the same in the controls, in kRows and in
 * those values. Clicks on the row buttons arrive at one handler, which finds the row from the
 * control id. Loading, a click and the main window's menu all end in ApplyMute, so the rows'
 * enabled state follows the mute box.
 */
#include "IM/Setting/SysSoundSetDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Setting/SettingPageIds2.h"
#include "IM/ShellServices/ShellLog.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"

#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>

namespace {
struct stSoundRow {
    UINT nCheck;
    UINT nListen;
    UINT nPath;
    UINT nBrowse;
};
// In the row order of kRowPaths and kRowFlags in SysPagesData.cpp; a different order here would
// show and save a sound under another event.
const stSoundRow kRows[SOUND_ROW_COUNT] = {
    {IDC_SOUND_FRIEND, IDC_SOUND_FRIEND_PLAY, IDC_SOUND_FRIEND_PATH, IDC_SOUND_FRIEND_BROWSE},
    {IDC_SOUND_FLOCK, IDC_SOUND_FLOCK_PLAY, IDC_SOUND_FLOCK_PATH, IDC_SOUND_FLOCK_BROWSE},
    {IDC_SOUND_SYSTEM, IDC_SOUND_SYSTEM_PLAY, IDC_SOUND_SYSTEM_PATH, IDC_SOUND_SYSTEM_BROWSE},
    {IDC_SOUND_ONLINE, IDC_SOUND_ONLINE_PLAY, IDC_SOUND_ONLINE_PATH, IDC_SOUND_ONLINE_BROWSE},
    {IDC_SOUND_VIDEO, IDC_SOUND_VIDEO_PLAY, IDC_SOUND_VIDEO_PATH, IDC_SOUND_VIDEO_BROWSE},
    {IDC_SOUND_CURTAIN, IDC_SOUND_CURTAIN_PLAY, IDC_SOUND_CURTAIN_PATH, IDC_SOUND_CURTAIN_BROWSE},
};
const COLORREF kColumnLine = RGB(169, 208, 241);
const COLORREF kFrame = RGB(200, 233, 242);
const COLORREF kHeadBand = RGB(169, 208, 241);
// Where the sound page sits in the settings window. SetOpenSoundPageMute looks it up by these two
// positions, so they must change when the page moves.
const int kSoundTab = 1;
const int kSoundEntry = 3;

// The member pointer picks the column to search, so one function serves both the listen and the
// browse buttons. Answers -1 when the id is not in that column.
int RowOf(UINT nID, UINT stSoundRow::*pMember)
{
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        if (kRows[i].*pMember == nID)
            return i;
    }
    return -1;
}

std::wstring WindowText(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

CRect ControlRect(const CWnd& page, UINT nID)
{
    CRect rc;
    if (CWnd* pControl = page.GetDlgItem(nID)) {
        pControl->GetWindowRect(&rc);
        page.ScreenToClient(&rc);
    }
    return rc;
}
} // namespace

// The range entry sends clicks of a whole span of ids to OnRowButton, so the listen and browse ids
// must stay between the two ends named here.
BEGIN_MESSAGE_MAP(CSysSoundSetDlg, CSettingPage)
    ON_BN_CLICKED(IDC_SOUND_MUTE_ALL, OnMuteAllClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SOUND_FRIEND_PLAY, IDC_SOUND_CURTAIN_BROWSE, OnRowButton)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSysSoundSetDlg::CSysSoundSetDlg() : CSettingPage(IDD_SYS_SOUND_SET) {}

void CSysSoundSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOUND_MUTE_ALL, m_chkMuteAll);
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        DDX_Control(pDX, kRows[i].nCheck, m_chkRows[i]);
        DDX_Control(pDX, kRows[i].nPath, m_edtPaths[i]);
    }
}

BOOL CSysSoundSetDlg::OnInitDialog()
{
    UpdateData(FALSE);
    LoadSkinImage();
    return CSettingPage::OnInitDialog();
}

void CSysSoundSetDlg::LoadSkinImage()
{
    m_chkMuteAll.UseDefaultImages();
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        m_chkRows[i].UseDefaultImages();
        m_edtPaths[i].UseDefaultImages();
    }
}

void CSysSoundSetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    pIDs[0] = IDC_SOUND_TITLE;
    nCount = 1;
}

void CSysSoundSetDlg::InitData()
{
    const stSysSet& set = CMainCharacter::GetSingleton()->m_sysSet;
    const stSoundPageValues values = LoadSoundPage(set.voiceSet, set.voiceSetExtra);
    m_chkMuteAll.SetCheck(values.bMuteAll ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        m_chkRows[i].SetCheck(values.bRowOn[i] ? BST_CHECKED : BST_UNCHECKED);
        m_edtPaths[i].SetWindowText(values.paths[i].c_str());
    }
    // Called directly, without counting on a click message, because the box was checked by code
    // and the rows must match it.
    ApplyMute();
}

bool CSysSoundSetDlg::SaveData()
{
    stSysSet& set = CMainCharacter::GetSingleton()->m_sysSet;
    stSoundPageValues values;
    values.bMuteAll = m_chkMuteAll.GetCheck() == BST_CHECKED;
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        // Disabled rows are read too, so the choices made per sound survive while everything is
        // muted.
        values.bRowOn[i] = m_chkRows[i].GetCheck() == BST_CHECKED;
        values.paths[i] = WindowText(m_edtPaths[i]);
    }
    SaveSoundPage(values, set.voiceSet, set.voiceSetExtra);
    return true;
}

void CSysSoundSetDlg::SetCheckAndApply(bool bMute)
{
    m_chkMuteAll.SetCheck(bMute ? BST_CHECKED : BST_UNCHECKED);
    ApplyMute();
}

void CSysSoundSetDlg::OnMuteAllClicked()
{
    ApplyMute();
}

void CSysSoundSetDlg::ApplyMute()
{
    // The rows keep their checks; only whether they can change follows.
    const BOOL bEnable = m_chkMuteAll.GetCheck() != BST_CHECKED;
    for (CSkinCheckBox& row : m_chkRows) {
        row.EnableWindow(bEnable);
        row.Invalidate();
    }
}

void CSysSoundSetDlg::OnRowButton(UINT nID)
{
    // The listen column is tried first. Playing takes the path now in the box, saved or not; it
    // returns at once, and SND_NODEFAULT keeps it silent when the file is not found.
    const int nListen = RowOf(nID, &stSoundRow::nListen);
    if (nListen >= 0) {
        ::PlaySoundW(WindowText(m_edtPaths[nListen]).c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
        return;
    }
    const int nBrowse = RowOf(nID, &stSoundRow::nBrowse);
    std::wstring path;
    // An id in neither column is ignored, and a cancelled dialog leaves the path and the modified
    // state as they were.
    if (nBrowse < 0 || !ChooseSoundFile(path))
        return;
    m_edtPaths[nBrowse].SetWindowText(path.c_str());
    NotifyModified();
}

bool CSysSoundSetDlg::ChooseSoundFile(std::wstring& path)
{
    // The filter is a list of text and pattern pairs that must end in two nulls: the written one
    // and the literal's own terminator.
    static const wchar_t kFilter[] = L"Wave文件(*.wav;*.Wav)\0*.wav;*.Wav\0";
    const std::wstring folder = GetSoundPath();
    // Must start empty, because the dialog takes the buffer's content as the initial file name.
    wchar_t szFile[MAX_PATH] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = L"提示音选择";
    ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (::GetOpenFileNameW(&ofn)) {
        path = szFile;
        return true;
    }
    // A cancelled dialog also returns FALSE but gives error code 0, so only real failures are
    // logged.
    if (const DWORD dwError = ::CommDlgExtendedError())
        ShellLogW(L"调用系统保存文件对话框失败，错误码：%s！\n", std::to_wstring(dwError).c_str());
    return false;
}

void CSysSoundSetDlg::OnPaint()
{
    CPaintDC dc(this);
    // The rows as a table: a heading band, column lines and a frame.
    const CRect rcType = ControlRect(*this, IDC_SOUND_TYPE_HEAD);
    const CRect rcLast = ControlRect(*this, IDC_SOUND_CURTAIN_BROWSE);
    // Measured from the first heading and the last browse button, so the table follows the
    // controls when the layout changes. With the heading's corner at (20, 40) it starts at (14,
    // 36).
    const CRect rcTable(rcType.left - 6, rcType.top - 4, rcLast.right + 4, rcLast.bottom + 5);
    CPen column(PS_SOLID, 1, CFreeUIHelper::ColorizeColor(kColumnLine));
    CPen band(PS_SOLID, 2, CFreeUIHelper::ColorizeColor(kHeadBand));
    CPen* pOldBand = dc.SelectObject(&band);
    dc.MoveTo(rcTable.left + 1, rcType.bottom + 4);
    dc.LineTo(rcTable.right - 1, rcType.bottom + 4);
    // The old pen goes back before the new one is destroyed, since a pen must not be deleted while
    // it is selected.
    dc.SelectObject(pOldBand);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    for (UINT nHead : {IDC_SOUND_LISTEN_HEAD, IDC_SOUND_FILE_HEAD}) {
        // Each column line stands 6 pixels left of its heading, with a white line directly to its
        // right. Both are drawn after the band and so cross it.
        const int x = ControlRect(*this, nHead).left - 6;
        CPen* pOld = dc.SelectObject(&column);
        dc.MoveTo(x, rcTable.top);
        dc.LineTo(x, rcTable.bottom);
        dc.SelectObject(&white);
        dc.MoveTo(x + 1, rcTable.top);
        dc.LineTo(x + 1, rcTable.bottom);
        dc.SelectObject(pOld);
    }
    // Drawn last, so the frame covers the ends of the column lines.
    CBrush frame(CFreeUIHelper::ColorizeColor(kFrame));
    dc.FrameRect(&rcTable, &frame);
}

void SetOpenSoundPageMute(bool bMute)
{
    CSettingDlg* pSetting = CSettingDlg::GetInstance();
    // The cast gives null if another kind of page sits at that position, and the call then does
    // nothing.
    CSysSoundSetDlg* pPage = pSetting ? dynamic_cast<CSysSoundSetDlg*>(pSetting->GetPage(kSoundTab, kSoundEntry)) : nullptr;
    // A page object can exist before its window does. Without a window there is no box to set, and
    // InitData reads the mute state from the record when it fills the page.
    if (pPage && pPage->GetSafeHwnd())
        pPage->SetCheckAndApply(bMute);
}
