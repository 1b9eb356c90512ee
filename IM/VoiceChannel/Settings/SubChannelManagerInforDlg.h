#pragma once
// The fourth page of the sub-channel settings window (template 431): the
// managers (role 3) of one sub-channel, as the main channel's manager page
// shows them; its revoke command (33192) is the one the user's entry in
// the parent channel allows. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelManagerInforDlg.h"

class CSubChannelManagerInforDlg : public CChannelManagerPageBase {
public:
    enum { IDD = 431 };
    CSubChannelManagerInforDlg();

    // The sub-channel's managers; nothing without the record, the list's
    // window or the channel model.
    void LoadManagerList(const SubChannel* pRecord);
    // The nickname answer (or the confirmed revoke) is this page's.
    bool IsPageOf(uint64_t qwChannelID, uint16_t wSubChannelID) const
    {
        return qwChannelID == m_qwChannelID && wSubChannelID == m_wSubChannelID;
    }

protected:
    bool MenuLook(const stListMenuTarget& target, stMenuLook& look) override;
};
