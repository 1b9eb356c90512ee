/*
 * Edits three global hot keys and keeps three things in step: the boxes, the keys stored in the
 * user's settings and the registrations with Windows. LoadHotKeys goes from stored to box,
 * SaveResult from box to registration and then to stored, and RestoreStoredHotKeys from stored to
 * registration. One index runs through the boxes, labels, names, ids and stored keys, so their
 * order must agree. A function at the end passes volume steps to the channel window.
 */
#include "IM/VoiceChannel/Personal/ChannelUserHotKeySetDlg.h"

#include "IM/HotKeys/HotKeyRules.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IMLib/Logon/MainCharacter.h"

#include <commctrl.h>

namespace {
const UINT kBoxIDs[] = {IDC_USERHOTKEY_SHOW, IDC_USERHOTKEY_UP, IDC_USERHOTKEY_DOWN};
const UINT kLabelIDs[] = {IDC_USERHOTKEY_SHOW_LABEL, IDC_USERHOTKEY_UP_LABEL, IDC_USERHOTKEY_DOWN_LABEL};
const wchar_t* const kKeyNames[] = {L"[弹出频道窗口热键]", L"[增大声音热键]", L"[减小声音热键]"};
const int kLabelY[] = {12, 73, 134};

// Points into the live settings, not at a copy: what SaveResult writes through it changes them at
// once. Null without a main character.
uint32_t* StoredKeys()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_sysSet.voiceChannelSet.dwHotKey : nullptr;
}

} // namespace

HWND CChannelUserHotKeySetDlg::Holder() const
{
    return m_holder ? m_holder() : GetMainWindowManager().GetHotKeyWindow();
}

const int CChannelUserHotKeySetDlg::kHotKeyIDs[KEY_COUNT] = {4129, 4130, 4131};

void CChannelUserHotKeySetDlg::DoDataExchange(CDataExchange* pDX)
{
    CChannelSetPageDlg::DoDataExchange(pDX);
    for (int i = 0; i < KEY_COUNT; ++i) {
        DDX_Control(pDX, static_cast<int>(kBoxIDs[i]), m_boxes[i]);
        DDX_Control(pDX, static_cast<int>(kLabelIDs[i]), m_labels[i]);
    }
}

BOOL CChannelUserHotKeySetDlg::OnInitDialog()
{
    CChannelSetPageDlg::OnInitDialog();
    for (CSkinHotKeyCtrl& box : m_boxes)
        box.UseDefaultImages();
    LoadHotKeys();
    LayOut();
    DropOwnNotices();
    return TRUE;
}

void CChannelUserHotKeySetDlg::LayOut()
{
    // Each box sits 17 pixels below its label: the first label at y 12 has its box at y 29.
    for (int i = 0; i < KEY_COUNT; ++i) {
        m_labels[i].m_crBack = BackColour();
        m_labels[i].m_pFont = g_pDefaultFont;
        m_labels[i].MoveWindow(15, kLabelY[i], 124, 15);
        m_boxes[i].MoveWindow(15, kLabelY[i] + 17, 282, 20);
    }
}

std::vector<IColourTarget*> CChannelUserHotKeySetDlg::ColouredControls()
{
    std::vector<IColourTarget*> controls;
    for (CSkinHotKeyCtrl& box : m_boxes)
        controls.push_back(&box);
    return controls;
}

void CChannelUserHotKeySetDlg::LoadHotKeys()
{
    const uint32_t* pKeys = StoredKeys();
    if (!pKeys || !GetSafeHwnd())
        return;
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (!pKeys[i])
            continue;
        // The stored form and the control's form differ. Stored 0x00020041 (Ctrl+A) splits into
        // key 0x41 and modifiers 0x02, and MAKEWORD packs them as 0x0241, the form HKM_SETHOTKEY
        // takes.
        const WORD wKey = static_cast<WORD>(pKeys[i] & 0xFF);
        const WORD wModifiers = static_cast<WORD>((pKeys[i] >> 16) & 0xFF);
        m_boxes[i].SendMessage(HKM_SETHOTKEY, MAKEWORD(wKey, wModifiers), 0);
        m_boxes[i].Invalidate();
    }
}

uint32_t CChannelUserHotKeySetDlg::BoxValue(int nBox) const
{
    const DWORD dw = static_cast<DWORD>(::SendMessageW(m_boxes[nBox].GetSafeHwnd(), HKM_GETHOTKEY, 0, 0));
    // The reverse of LoadHotKeys: 0x0241 from the control becomes 0x00020041. An empty box gives
    // 0.
    return (static_cast<uint32_t>(HIBYTE(LOWORD(dw))) << 16) | LOBYTE(LOWORD(dw));
}

// Keys are registered inside the loop but stored only after it. When a later box is refused, the
// earlier boxes' new keys are therefore already registered while the settings still hold the old
// ones; RestoreStoredHotKeys brings the registrations back in line.
bool CChannelUserHotKeySetDlg::SaveResult()
{
    uint32_t* pKeys = StoredKeys();
    if (!pKeys)
        return false;
    const HWND hHolder = Holder();
    uint32_t values[KEY_COUNT] = {};
    bool bChanged = false;
    for (int i = 0; i < KEY_COUNT; ++i) {
        values[i] = BoxValue(i);
        if (values[i] == pKeys[i])
            continue;
        bChanged = true;
        if (values[i] == 0) {
            ::UnregisterHotKey(hHolder, kHotKeyIDs[i]);
            continue;
        }
        const WORD wKey = static_cast<WORD>(values[i] & 0xFF);
        // No mask is needed, as BoxValue puts nothing above the eight modifier bits.
        const WORD wModifiers = static_cast<WORD>(values[i] >> 16);
        if (!CheckHotKey(wKey, this, wModifiers))
            return false;
        if (!SetHotKey(wModifiers, hHolder, kHotKeyIDs[i], wKey)) {
            SysMsgBox(std::wstring(kKeyNames[i]) + L"已经被其它应用程序使用，请更换热键。", this, 4, L"Vorna提示", 0);
            return false;
        }
    }
    // Reached only when every box has passed, so the three stored keys change together or not at
    // all.
    for (int i = 0; i < KEY_COUNT; ++i)
        pKeys[i] = values[i];
    // The main character is not tested again, because StoredKeys has already returned a pointer
    // into it.
    if (bChanged)
        CMainCharacter::GetSingleton()->SaveVoiceChannelSysSet();
    return true;
}

void CChannelUserHotKeySetDlg::RestoreStoredHotKeys()
{
    const uint32_t* pKeys = StoredKeys();
    const HWND hHolder = Holder();
    // A null window must not get through: to Windows it means a hot key tied to the calling
    // thread, not to the holder.
    if (!pKeys || !hHolder)
        return;
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (pKeys[i])
            SetHotKeyValue(hHolder, kHotKeyIDs[i], pKeys[i]);
        else
            ::UnregisterHotKey(hHolder, kHotKeyIDs[i]);
    }
}

// The step is passed on unchanged, and without a usable channel window nothing happens.
void StepChannelSpeakerVolume(int nStep)
{
    if (IChannelWindowControls* pWnd = UsableChannelWindowControls())
        pWnd->StepSpeakerVolume(nStep);
}
