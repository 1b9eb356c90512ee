/*
 * Records a speak key of one or two keys from raw key messages and refuses the common system
 * combinations. PreTranslateMessage feeds OnKey, which tracks how many keys are held and rebuilds
 * the code through SetKey, so code and shown text change together. The code stays after the keys
 * are released, until the next recorded key message starts afresh. IsSpeakKeyAllowed is a separate
 * check on a finished code; recording itself does not refuse these combinations.
 */
#include "IM/VoiceChannel/Chat/FastKeyCtrl.h"

#include "FreeUI/FreeUIMessages.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"

namespace {
// Keys that keep their system meaning and never become the speak key.
bool IsPassedOn(uint8_t byKey)
{
    switch (byKey) {
    case VK_TAB:
    case VK_PAUSE:
    case VK_SNAPSHOT:
    case VK_APPS:
    case VK_F1:
    case VK_NUMLOCK: return true;
    default: return false;
    }
}

bool IsKeyMessage(UINT nMessage)
{
    return nMessage == WM_KEYDOWN || nMessage == WM_SYSKEYDOWN || nMessage == WM_KEYUP || nMessage == WM_SYSKEYUP;
}

struct stRefusedCode {
    uint32_t dwCode;
    const wchar_t* pszText;
};
// The codes use the box's own layout: 0x7312 is Alt (0x12) held first in the low byte, then F4
// (0x73) in the high byte.
const stRefusedCode kRefused[] = {
    {0x4111, L"系统常用快捷键Ctrl+A不允许设置为快捷键！"}, {0x4311, L"系统常用快捷键Ctrl+C不允许设置为快捷键！"},
    {0x5611, L"系统常用快捷键Ctrl+V不允许设置为快捷键！"}, {0x5811, L"系统常用快捷键Ctrl+X不允许设置为快捷键！"},
    {0x5A11, L"系统常用快捷键Ctrl+Z不允许设置为快捷键！"}, {0x7311, L"系统常用快捷键Ctrl+F4不允许设置为快捷键！"},
    {0x7312, L"系统常用快捷键Alt+F4不允许设置为快捷键！"},
};
} // namespace

std::wstring CFastKeyCtrl::KeyText(uint32_t dwCode)
{
    const uint8_t byFirst = static_cast<uint8_t>(dwCode & 0xFF);
    const uint8_t bySecond = static_cast<uint8_t>((dwCode >> 8) & 0xFF);
    std::wstring text = byFirst ? CChannelEventLines::KeyName(byFirst) : std::wstring();
    if (bySecond)
        text += L" + " + CChannelEventLines::KeyName(bySecond);
    return text;
}

void CFastKeyCtrl::SetKey(uint32_t dwCode)
{
    // Before the window exists only the code is kept, and no text is set for it.
    m_dwCode = dwCode;
    if (GetSafeHwnd())
        SetWindowText(KeyText(dwCode).c_str());
}

void CFastKeyCtrl::OnKey(UINT nMessage, uint8_t byKey)
{
    if (m_nHeld == 0)
        SetKey(0);
    const bool bDown = nMessage == WM_KEYDOWN || nMessage == WM_SYSKEYDOWN;
    // Computed after the reset above. It keeps the auto-repeat of a held key from counting as a
    // second key, and the release of a foreign key from lowering the count.
    const bool bInCode = byKey == (m_dwCode & 0xFF) || byKey == ((m_dwCode >> 8) & 0xFF);
    if (bDown && m_nHeld < 2 && !bInCode) {
        ++m_nHeld;
        // Ctrl down gives 0x11 with one key held; A down then gives 0x4100 | 0x11 = 0x4111 with
        // two. Releasing both brings the count to 0 but leaves the code.
        SetKey(m_nHeld == 1 ? byKey : (static_cast<uint32_t>(byKey) << 8) | (m_dwCode & 0xFF));
    } else if (!bDown && bInCode && m_nHeld > 0) {
        --m_nHeld;
    }
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_FREEUI_VALUECHANGED, 0, 0);
}

BOOL CFastKeyCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == m_hWnd && IsKeyMessage(pMsg->message)) {
        const uint8_t byKey = static_cast<uint8_t>(pMsg->wParam & 0xFF);
        // The message goes on to the base class whether or not it was recorded.
        if (!IsPassedOn(byKey))
            OnKey(pMsg->message, byKey);
    }
    return CSkinEdit::PreTranslateMessage(pMsg);
}

bool IsSpeakKeyAllowed(uint32_t dwCode, CWnd* pOwner)
{
    for (const stRefusedCode& refused : kRefused) {
        if (refused.dwCode == dwCode) {
            SysMsgBox(refused.pszText, pOwner, 4, L"Vorna提示", 0);
            return false;
        }
    }
    return true;
}
