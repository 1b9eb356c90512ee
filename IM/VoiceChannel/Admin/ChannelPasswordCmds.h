#pragma once
// The entry requests that carry a channel's password, as the password
// dialog and the games' COM server send them. The password travels as
// 8-bit text of the system code page, cut to 32 bytes on a character
// boundary; each sender wipes its record once it is sent. UI thread only.
#include "IMLib/Protocol/VoiceAdminCmd.h"

#include <string>

class IWYNetworkIO;

// 25/2 for the main channel.
void SendMainChannelPassword(IWYNetworkIO& net, uint64_t qwChannelID, const std::wstring& password);
// 13/36 for a sub-channel of the channel qwChannelID, on the network type.
void SendSubChannelPassword(IWYNetworkIO& net, uint64_t qwChannelID, uint16_t wSubChannelID, const std::wstring& password,
                            uint16_t wNetType);
