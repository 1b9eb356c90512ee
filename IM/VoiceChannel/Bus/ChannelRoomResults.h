#pragma once
// The channel window's answers to entering a sub-channel and to the
// deletion of the main channel. UI thread only.
#include <cstdint>

class IWYNetworkIO;

class IChannelRoomHost {
public:
    // A box with "Vorna提示" and that icon kind, without a parent.
    virtual void ShowRoomMessage(const wchar_t* pszText, int nIconKind) = 0;
    // I entered the sub-channel: the dice manager closes, the member tree
    // moves me there and the dice range goes back to 1 to 100.
    virtual void MovedToSubChannel(uint16_t wSubChannelID) = 0;
    // The sub-channel's password dialog, modal.
    virtual void AskSubChannelPassword(uint16_t wSubChannelID) = 0;
    // ExitVoiceChannel with the leave request.
    virtual void LeaveWithRequest() = 0;

protected:
    ~IChannelRoomHost() = default;
};

// The result byte of entering the sub-channel; a success asks for the dice
// activity of the sub-channel my own record names.
void EnterSubChannelReturn(uint8_t byResult, uint16_t wSubChannelID, IWYNetworkIO* pNet, IChannelRoomHost& host);

// The result byte of deleting the main channel, or of the notice that it
// was deleted; the owner is told more than the others.
void MainChannelBeDel(uint8_t byResult, IChannelRoomHost& host);
