// A sub-channel's settings window as the voice category reaches it.
#include "IM/VoiceChannel/VoiceEventWindows.h"

#include "IM/VoiceChannel/SubChannelSetMainDlg.h"

void CVoiceEventWindows::OpenSubChannelSettings(const SubChannel& room, bool bWithManagers, bool bEditing)
{
    OpenSubChannelSetMainDlg(room, bWithManagers, bEditing, false);
}
