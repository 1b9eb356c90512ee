#pragma once
// What the voice category of the command bus tells the microphone pane of
// the channel window. The pane implements it; the bus reaches it through
// CVoiceEventWindows::MicPane() only while the pane has its window. UI
// thread only.
#include <cstdint>

class IChannelMicEvents {
public:
    // -- the queue of my sub-channel ------------------------------------------------
    virtual void AddMicMember(uint32_t dwUserID) = 0;
    virtual void RemoveMicMember(uint32_t dwUserID) = 0;
    virtual void ClearMicQueue() = 0;
    // After the whole queue arrived.
    virtual void UpdateMicListState() = 0;
    // The rows of the users with ids in the range show their names again.
    virtual void UpdateItemsInRange(uint32_t dwFrom, uint32_t dwTo) = 0;
    virtual void UpdateMicItemInfo(uint32_t dwUserID) = 0;
    virtual void ResetMicItemSpeakState(uint32_t dwUserID) = 0;
    // Every row of the queue loses its speaking mark.
    virtual void ResetMicAllItemsSpeakState() = 0;

    // -- the buttons --------------------------------------------------------------------
    // Grabbing, and holding the microphone, as the sub-channel's mode and my
    // roles allow now.
    virtual void CheckGrabMicState() = 0;
    virtual void CheckControlMicState() = 0;
    // Two seconds in which the grab button stays disabled after a join.
    virtual void StartGrabMicDelay() = 0;

    // -- the turn's countdown -----------------------------------------------------------
    virtual void StartMicTimer() = 0;
    virtual void StopMicTimer() = 0;
    virtual void RestartMicTimer() = 0;
    virtual bool IsMicTimerRunning() const = 0;
    // Stores the seconds as the turn's length and shows the time left.
    virtual void UpdateMicTimeText(uint32_t dwSeconds) = 0;
    virtual void RefreshMicTimeText() = 0;

protected:
    ~IChannelMicEvents() = default;
};
