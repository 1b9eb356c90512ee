#pragma once
// The keys both chat bases take before the focused control sees them.
#include <windows.h>

enum enChatKey { CHAT_KEY_NONE, CHAT_KEY_ALT_S, CHAT_KEY_ALT_C, CHAT_KEY_ESCAPE };

// A key-down or system key-down while Alt is held: the system marks a
// system key-down so (bit 29), which also holds for keys posted to the
// window, whose press never reached the keyboard state.
inline bool IsAltKeyDown(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    return (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29))) || ::GetKeyState(VK_MENU) < 0;
}

inline enChatKey ChatKeyOf(const MSG& msg)
{
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
        return CHAT_KEY_ESCAPE;
    if (!IsAltKeyDown(msg))
        return CHAT_KEY_NONE;
    if (msg.wParam == 'S')
        return CHAT_KEY_ALT_S;
    if (msg.wParam == 'C')
        return CHAT_KEY_ALT_C;
    return CHAT_KEY_NONE;
}
