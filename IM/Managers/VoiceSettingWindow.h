#pragma once
// The audio settings window ("音频设置") as the chat and channel windows
// open it; the voice channel area makes it. There is at most one, and its
// owner stays disabled while it is open. UI thread only.
#include "IM/Skin/SkinDialog.h"

class CVoiceSettingDlg : public CSkinDialog {
public:
    // Makes the window over the owner when there is none, else reuses it;
    // shows it without activating it, brings it to the foreground and
    // disables the owner.
    static void ShowVoiceSettingDlg(CWnd* pOwner);
    // The open window, or null.
    static CVoiceSettingDlg* GetOpen();

    // Reads the devices, volumes and boost setting again after unmuting the
    // device microphone; music of the channel window stops while the stereo
    // mix would carry it into the recording.
    virtual void RefreshDeviceState() = 0;

protected:
    explicit CVoiceSettingDlg(UINT nIDTemplate) : CSkinDialog(nIDTemplate, nullptr, ExitButton) {}
};

// What every opener does: opens or raises the window, refreshes its device
// state and gives it the focus.
void OpenVoiceSettings(CWnd* pOwner);
