#pragma once
// The second page of a sub-channel's settings window (template 500, the
// layout of the main channel's extra page): the sub-channel's message
// limits and its microphone and dice restrictions. On OK in editing mode
// it sends 13/224 and 26/5 for the sub-channel, each only when its values
// differ from what the channel model holds for it now. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelExtraSetBase.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"

#include <cstdint>
#include <functional>

class CSubChannelExtraSetDlg : public CChannelExtraSetBase {
public:
    enum { IDD = IDD_SUB_CHANNEL_EXTRA_SET };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection.
    explicit CSubChannelExtraSetDlg(SendFn send = SendFn());

    // Remembers the sub-channel and shows its values; null is ignored.
    void InitData(const SubChannel* pRecord);
    // True when done (or nothing to do: unchanged, or the sub-channel has
    // left the model); false keeps the window open.
    bool SaveResult();

    uint16_t GetSubChannelID() const { return m_wSubChannelID; }

private:
    SendFn m_send;
    bool m_bHasRecord = false;
    uint16_t m_wSubChannelID = 0;
};
