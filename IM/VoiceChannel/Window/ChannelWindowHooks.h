#pragma once
// What the channel window asks of its panes and windows that other parts
// of the client make: the chat bar, the right pane's blocking switch and
// unread count, the broadcast window and the recording window. Each hook
// may be empty, and then the window does without it. UI thread only.
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>

struct stChannelWindowHooks {
    // The chat bar: its screen-lock flag and button flip.
    std::function<void()> flipScreenLock;
    // The whisper button stops blinking and stays pressed.
    std::function<void()> stopWhisperBlink;
    std::function<void()> updateWhisperButton;
    // The speak button reads "自由说话".
    std::function<void()> showFreeSpeakButton;
    // The right pane blocks all channel messages ("屏蔽所有频道消息").
    std::function<bool()> isMessageBlocking;
    // The broadcast window opens for the sub-channel over the parent; a
    // failed voice broadcast ends its broadcast.
    std::function<void(CWnd* pParent, uint16_t wSubChannelID)> openBoard;
    std::function<void()> endVoiceBoard;
    // The recording window stops and hides; false when it has no window.
    std::function<bool()> stopRecord;
};
