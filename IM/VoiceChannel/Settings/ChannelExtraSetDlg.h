#pragma once
// The second page of a main channel's settings window (template 499): the
// hall's message limits and its microphone and dice restrictions. On OK in
// editing mode it sends 13/224 and 26/5, each only when its values differ
// from the model's. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelExtraSetBase.h"

#include <cstddef>
#include <functional>

class CMainVoiceChannel;

class CChannelExtraSetDlg : public CChannelExtraSetBase {
public:
    enum { IDD = IDD_CHANNEL_EXTRA_SET };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection.
    explicit CChannelExtraSetDlg(SendFn send = SendFn());

    void InitFromChannel(CMainVoiceChannel* pModel);
    // The message limits of a limits notice (faces u16 at 14, targets at
    // 16, length u16 at 17); the microphone and dice boxes stay.
    void LoadExtraSettings(const uint8_t* pNotice, size_t nLen);
    // 1 done, 0 keep the window open (a 13/224 sent before the dice check
    // failed stays sent).
    int SaveResult();

    CMainVoiceChannel* m_pModel = nullptr;

private:
    SendFn m_send;
};
