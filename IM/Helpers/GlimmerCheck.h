#pragma once
// The one check a received magic emoticon passes before it is played or
// its preview shown: its movie and preview names are plain (letters,
// digits, "_" and "-", at most 28, then ".swf" or ".gif") and every address
// in its text names a host of the [Setup] FlashHosts list.
#include "IM/Face/GlimmerText.h"
#include "IMBaseLib/MsgIndexInfo.h"

#include <cstdint>
#include <string>

// Against the system settings' list (a listed host or a name under it);
// false without the settings.
bool IsAllowedGlimmer(const std::wstring& text, stGlimmerText* pParsed = nullptr);

class CWnd;
// A received emoticon message (number dwKey, from the peer, in the flock or
// 0 for a private chat) handed to the emoticon manager, which plays it over
// pView, when its text passes the check; nothing without the manager.
void PlayReceivedGlimmer(const stMsgIndexInfo::Message& msg, uint32_t dwPeerID, uint32_t dwFlockID, uint32_t dwKey, CWnd* pView);
