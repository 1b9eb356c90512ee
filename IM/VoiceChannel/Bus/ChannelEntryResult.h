#pragma once
// The server's answer to entering a main channel, as the voice panel acts
// on it for the channel window, and the entry request sent again after a
// time-out. UI thread only.
#include <cstdint>

class CMainVoiceChannel;
class CWnd;
class IWYNetworkIO;

// What the answer does to the windows around it.
class IChannelEntryHost {
public:
    virtual void HideEnterWaitBox() = 0;
    // ExitVoiceChannel without the leave request.
    virtual void LeaveWithoutRequest() = 0;
    // Creates and shows the channel window when there is none.
    virtual void ShowChannelWindow() = 0;
    // The main channel's password asked without holding the records
    // behind the answer; a cancel, whenever it comes, leaves the channel
    // (LeaveEntry).
    virtual void AskMainChannelPassword(uint64_t qwChannelID) = 0;
    // A box with "Vorna提示" and the notice icon over the voice panel.
    virtual void ShowEntryMessage(const wchar_t* pszText) = 0;
    // A channel that does not exist leaves the channel trees and the cache.
    virtual void ForgetChannel(uint64_t qwChannelID) = 0;
    // Timer 13 of the channel window: the request goes again in 3 s.
    virtual void StartEntryRetryTimer() = 0;

protected:
    ~IChannelEntryHost() = default;
};

const uint8_t kMaxEntryRetries = 5;

// An entry given up: the wait box goes and the channel is left without
// the leave request.
void LeaveEntry(IChannelEntryHost& host);

// The result byte and channel of 25/4. A time-out (14) of the channel the
// model enters is tried again up to five times.
void EnterChannelReturn(uint8_t byResult, uint64_t qwChannelID, CMainVoiceChannel* pModel, IChannelEntryHost& host);

// Sends the request that went for the channel again: 25/3 with the same
// choice when the user was asked how to enter, else 25/1.
void SendEnterRequestAgain(IWYNetworkIO& net, uint64_t qwChannelID);

// The answer acted on for the channel window, its boxes over pParent
// (null: the desktop, while the client has no voice panel).
void EnterChannelReturnOver(CWnd* pParent, uint8_t byResult, uint64_t qwChannelID);
