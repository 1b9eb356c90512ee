/*
 * Edits which key sends a message and three system-wide hot keys, each either at its default or
 * typed into a box. One row index ties together kRows, m_boxes and the record field Stored
 * returns. A hot key is one number, with the modifiers from bit 16 up and the virtual key in the
 * low byte; 0 means no hot key. InitData turns the stored numbers into radio buttons and box
 * contents, and SaveData checks, registers and stores them once OnHotKeyValueChanged has noted a
 * change.
 */
#include "IM/Setting/SysHotKeySetDlg.h"

#include "IM/HotKeys/HotKeyRules.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Setting/SettingHooks.h"
#include "IM/Setting/SettingIds.h"
#include "IMLib/Logon/MainCharacter.h"

#include <commctrl.h>

#include <string>

namespace {
// The position here is the index into m_radios, which needs a slot for every ID.
const UINT kRadioIDs[] = {IDC_HOTKEY_SEND_CTRL_ENTER, IDC_HOTKEY_SEND_ENTER,  IDC_HOTKEY_VIEW_DEFAULT,
                          IDC_HOTKEY_VIEW_CUSTOM,     IDC_HOTKEY_CATCH_DEFAULT, IDC_HOTKEY_CATCH_CUSTOM,
                          IDC_HOTKEY_BOSS_DEFAULT,    IDC_HOTKEY_BOSS_CUSTOM};

stSysHotKeySetInfo& Record()
{
    return CMainCharacter::GetSingleton()->m_sysSet.hotKeySet;
}

// The window that the hot keys are registered for; null while there is no main window.
HWND HotKeyWindow()
{
    ISettingMainWindow* pMain = GetSettingMainWindow();
    return pMain ? pMain->GetHotKeyWindow() : nullptr;
}

// The control answers with the key in the low byte and the modifiers in the byte above, while the
// record keeps the modifiers from bit 16 up. Alt+Z comes as 0x045A and becomes 0x0004005A.
uint32_t BoxValue(const CSkinHotKeyCtrl& box)
{
    const DWORD dw = static_cast<DWORD>(::SendMessageW(box.GetSafeHwnd(), HKM_GETHOTKEY, 0, 0));
    return (static_cast<uint32_t>(HIBYTE(LOWORD(dw))) << 16) | LOBYTE(LOWORD(dw));
}

// The reverse of BoxValue: 0x00060051 splits into key 0x51 and modifiers 0x06 and is sent as
// 0x0651. A value of 0 empties the box.
void SetBoxValue(CSkinHotKeyCtrl& box, uint32_t dwValue)
{
    const WORD wKey = static_cast<WORD>(dwValue & 0xFF);
    const WORD wModifiers = static_cast<WORD>((dwValue >> 16) & 0xFF);
    ::SendMessageW(box.GetSafeHwnd(), HKM_SETHOTKEY, MAKEWORD(wKey, wModifiers), 0);
    box.Invalidate();
}
} // namespace

// The rows must stay in the order of the fields listed in Stored. The defaults use the packed
// form: 0x0004005A is HOTKEYF_ALT (4) with key 0x5A. The last column is the modifier the box adds
// by itself to a key typed without one.
const CSysHotKeySetDlg::stHotKeyRow CSysHotKeySetDlg::kRows[HOTKEY_COUNT] = {
    {IDC_HOTKEY_VIEW_DEFAULT, IDC_HOTKEY_VIEW_CUSTOM, IDC_HOTKEY_VIEW_BOX, HOTKEY_ID_VIEW_MESSAGE, 0x0004005A, L"[提取消息]",
     HOTKEYF_ALT},
    {IDC_HOTKEY_CATCH_DEFAULT, IDC_HOTKEY_CATCH_CUSTOM, IDC_HOTKEY_CATCH_BOX, HOTKEY_ID_CATCH_SCREEN, 0x00060051, L"[截屏]",
     HOTKEYF_CONTROL | HOTKEYF_ALT},
    {IDC_HOTKEY_BOSS_DEFAULT, IDC_HOTKEY_BOSS_CUSTOM, IDC_HOTKEY_BOSS_BOX, HOTKEY_ID_BOSS, 0x00040058, L"[老板键]", HOTKEYF_ALT},
};

BEGIN_MESSAGE_MAP(CSysHotKeySetDlg, CSettingPage)
    ON_MESSAGE(WM_FREEUI_VALUECHANGED, OnHotKeyValueChanged)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_HOTKEY_VIEW_CUSTOM, IDC_HOTKEY_SEND_ENTER, OnRadioClicked)
END_MESSAGE_MAP()

CSysHotKeySetDlg::CSysHotKeySetDlg() : CSettingPage(IDD_SYS_HOTKEY_SET) {}

void CSysHotKeySetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSettingPage::DoDataExchange(pDX);
    for (int i = 0; i < HOTKEY_COUNT; ++i)
        DDX_Control(pDX, kRows[i].nBox, m_boxes[i]);
    for (size_t i = 0; i < sizeof(kRadioIDs) / sizeof(kRadioIDs[0]); ++i)
        DDX_Control(pDX, kRadioIDs[i], m_radios[i]);
}

BOOL CSysHotKeySetDlg::OnInitDialog()
{
    UpdateData(FALSE);
    for (int i = 0; i < HOTKEY_COUNT; ++i) {
        m_boxes[i].UseDefaultImages();
        ::SendMessageW(m_boxes[i].GetSafeHwnd(), HKM_SETRULES, HKCOMB_NONE, kRows[i].wDefaultModifier);
    }
    for (CSkinRadioButton& radio : m_radios)
        radio.UseDefaultImages();
    return CSettingPage::OnInitDialog();
}

void CSysHotKeySetDlg::GetSeparatorTitles(UINT* pIDs, int& nCount) const
{
    const UINT titles[] = {IDC_HOTKEY_SEND_TITLE, IDC_HOTKEY_VIEW_TITLE, IDC_HOTKEY_CATCH_TITLE, IDC_HOTKEY_BOSS_TITLE};
    nCount = 4;
    for (int i = 0; i < nCount; ++i)
        pIDs[i] = titles[i];
}

// Returns a reference into the live record, so assigning to the result changes the setting at
// once, although the method is const.
uint32_t& CSysHotKeySetDlg::Stored(int nRow) const
{
    stSysHotKeySetInfo& record = Record();
    uint32_t* values[HOTKEY_COUNT] = {&record.dwNextMessageKey, &record.dwCaptureKey, &record.dwBossKey};
    return *values[nRow];
}

void CSysHotKeySetDlg::InitData()
{
    const bool bEnter = Record().dwSendKey != 0;
    CheckRadioButton(IDC_HOTKEY_SEND_CTRL_ENTER, IDC_HOTKEY_SEND_ENTER,
                     bEnter ? IDC_HOTKEY_SEND_ENTER : IDC_HOTKEY_SEND_CTRL_ENTER);
    for (int i = 0; i < HOTKEY_COUNT; ++i) {
        const stHotKeyRow& row = kRows[i];
        const uint32_t dwValue = Stored(i);
        // A stored 0 never counts as the default; it shows as custom with an empty box, which is
        // how a switched-off hot key looks.
        const bool bDefault = dwValue != 0 && dwValue == row.dwDefault;
        CheckDlgButton(row.nDefaultRadio, bDefault ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(row.nCustomRadio, bDefault ? BST_UNCHECKED : BST_CHECKED);
        // A row at its default leaves the box empty, since the box is only for custom
        // combinations.
        SetBoxValue(m_boxes[i], bDefault ? 0 : dwValue);
    }
    EnableBoxes();
}

// A box takes input only while its row is not set to the default; all rows are gone through, so
// the handler needs no radio ID.
void CSysHotKeySetDlg::EnableBoxes()
{
    for (int i = 0; i < HOTKEY_COUNT; ++i)
        m_boxes[i].EnableWindow(IsDlgButtonChecked(kRows[i].nDefaultRadio) != BST_CHECKED);
}

void CSysHotKeySetDlg::OnRadioClicked(UINT)
{
    EnableBoxes();
}

LRESULT CSysHotKeySetDlg::OnHotKeyValueChanged(WPARAM, LPARAM)
{
    // Filling the controls also raises change notices; without this test, loading the page would
    // mark it as changed.
    if (IsLoading())
        return 0;
    m_bModified = true;
    NotifyModified();
    return 0;
}

BOOL CSysHotKeySetDlg::PreTranslateMessage(MSG* pMsg)
{
    // By the time a key is released the box holds the typed combination. If another box has the
    // same one, the box just typed into is emptied, so the earlier entry wins. Empty boxes are not
    // compared, as several may be 0, and the message still goes on to the base class.
    if (pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP) {
        for (int i = 0; i < HOTKEY_COUNT; ++i) {
            if (m_boxes[i].GetSafeHwnd() != pMsg->hwnd)
                continue;
            const uint32_t dwTyped = BoxValue(m_boxes[i]);
            for (int j = 0; j < HOTKEY_COUNT; ++j) {
                if (j != i && dwTyped != 0 && dwTyped == BoxValue(m_boxes[j])) {
                    SetBoxValue(m_boxes[i], 0);
                    break;
                }
            }
        }
    }
    return CSettingPage::PreTranslateMessage(pMsg);
}

bool CSysHotKeySetDlg::SaveData()
{
    // An untouched page registers nothing again and still counts as saved.
    if (!m_bModified)
        return true;
    Record().dwSendKey = IsDlgButtonChecked(IDC_HOTKEY_SEND_CTRL_ENTER) == BST_CHECKED ? 0 : 1;
    const HWND hWnd = HotKeyWindow();
    std::wstring failed;
    for (int i = 0; i < HOTKEY_COUNT; ++i) {
        const stHotKeyRow& row = kRows[i];
        if (IsDlgButtonChecked(row.nCustomRadio) == BST_CHECKED) {
            const uint32_t dwValue = BoxValue(m_boxes[i]);
            // Splits the packed value for the two calls below: 0x00060051 gives key 0x51 and
            // modifiers 6.
            const WORD wKey = static_cast<WORD>(dwValue & 0xFFFF);
            const WORD wModifiers = static_cast<WORD>(dwValue >> 16);
            // Custom with an empty box switches the hot key off: its registration is removed and 0
            // is stored, which InitData shows the same way.
            if (dwValue == 0) {
                ::UnregisterHotKey(hWnd, row.nID);
                Stored(i) = 0;
                continue;
            }
            // A combination the rules refuse ends the save here, and the window's save with it.
            if (!CheckHotKey(wKey, this, wModifiers))
                return false;
            // A failed registration only adds the row's tag, so the loop reaches the other hot
            // keys and one message can name all that failed.
            if (!SetHotKey(wModifiers, hWnd, row.nID, wKey))
                failed += row.pszTag;
            Stored(i) = dwValue;
        } else {
            if (!SetHotKeyValue(hWnd, row.nID, row.dwDefault))
                failed += row.pszTag;
            Stored(i) = row.dwDefault;
        }
    }
    // Two failures read "[截屏][老板键]" followed by the notice. The save still succeeds.
    if (!failed.empty())
        SysMsgBox(failed + L"已经被其它应用程序使用，请更换热键。", this, 4, L"Vorna提示", 0);
    return true;
}
