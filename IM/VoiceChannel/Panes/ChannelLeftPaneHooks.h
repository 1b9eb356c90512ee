#pragma once
// The two upper panes of the channel window's left pane that their own
// classes make: the recent speakers list (control 1668) and the
// microphone-queue pane (dialog 364). The left pane creates, places, shows
// and hides them through these and keeps working without them. UI thread
// only.
#include <windows.h>

#include <cstdint>

class CWnd;

class IChannelSpeakerPane {
public:
    virtual ~IChannelSpeakerPane() = default;
    // Creates the window, hidden, as a child of the pane.
    virtual bool CreateIn(CWnd* pPane) = 0;
    virtual CWnd* Window() = 0;
    // The user of the first row; 0 when the list is empty.
    virtual uint32_t FirstSpeaker() = 0;
    // The column's width, the pane's width minus 20.
    virtual void FitColumn(int nWidth) = 0;
    virtual void SetBackColour(COLORREF cr) = 0;
};

class IChannelMicPane {
public:
    virtual ~IChannelMicPane() = default;
    // Creates the pane from its template, hidden, as a child of the pane.
    virtual bool CreateIn(CWnd* pPane) = 0;
    virtual CWnd* Window() = 0;
    virtual void ApplySkin() = 0;
    virtual void SetBackColour(COLORREF cr) = 0;
    // The second column of its list, the pane's width minus 50.
    virtual void FitColumns(int nWidth) = 0;
    // Reloads the queue of my sub-channel from the model.
    virtual void ReloadMicQueue() = 0;
    virtual void ClearMicQueue() = 0;
    virtual void StopMicTimer() = 0;
    // The user joined the queue: his row; when he is me, the grab button
    // reads "下麦" and the pane marks me queued.
    virtual void AddMicItem(uint32_t dwUserID, bool bMe) = 0;
};
