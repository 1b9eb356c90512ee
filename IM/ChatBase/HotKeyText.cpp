#include "IM/ChatBase/HotKeyText.h"

#include <windows.h>

namespace {
// By the system's MOD_ flags (Alt 1, Ctrl 2, Shift 4); bit 3 is the
// extended-key flag, which names no modifier.
const wchar_t* const kPrefixes[8] = {L"", L"Alt+", L"Ctrl+", L"Ctrl+Alt+", L"Shift+", L"Shift+Alt+", L"Ctrl+Shift+", L"Ctrl+Shift+Alt+"};

// Page Up to Delete, without Select, Print, Execute and Print Screen: the
// keys of the separate block, which the key name needs to know.
bool IsExtendedKey(UINT nKey)
{
    return nKey >= VK_PRIOR && nKey <= VK_DELETE && !(nKey >= VK_SELECT && nKey <= VK_SNAPSHOT);
}
} // namespace

std::wstring GetHotKeyText(uint32_t dwCode)
{
    unsigned m = (dwCode >> 16) & 0xFFFF;
    // The box's Shift and Alt bits lie the other way round.
    if (((m & 1) != 0) != ((m & 4) != 0))
        m ^= 5;
    const std::wstring prefix = m >= 1 && m <= 15 ? kPrefixes[m & 7] : L"";
    const UINT nKey = dwCode & 0xFFFF;
    LONG lParam = static_cast<LONG>(::MapVirtualKeyW(nKey, 0) << 16);
    if (IsExtendedKey(nKey))
        lParam |= 1 << 24;
    wchar_t name[255] = {};
    ::GetKeyNameTextW(lParam, name, 255);
    return prefix + name;
}
