// A sub-channel's settings window as the voice category reaches it.
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"

#include "IM/VoiceChannel/Settings/SubChannelSetMainDlg.h"

void CVoiceEventWindows::OpenSubChannelSettings(const SubChannel& room, bool bWithManagers, bool bEditing)
{
    OpenSubChannelSetMainDlg(room, bWithManagers, bEditing, false);
}
