#pragma once
// The third page of a sub-channel's settings window (template 357): the
// main channel's announcement page (its editor, tool row, menu, painting
// and read-only switch) over its own copy of a sub-channel's record. On OK
// in editing mode it sends 0x17/0x14 when the markup differs byte for byte
// from the stored one; the stamp in front changes with every save, so any
// change the user made sends it again. One over the wire's 1054 UTF-8
// bytes is refused, never cut. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelCommendSetDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"
#include "Voice/VoiceChannel.h"

class CSubChannelCommendSetDlg : public CChannelCommendSetDlg {
public:
    enum { IDD = IDD_SUB_CHANNEL_COMMEND_SET };

    // send null sends on the main connection; ask null opens the element dialog.
    explicit CSubChannelCommendSetDlg(ChannelComment::SendFn send = ChannelComment::SendFn(), AskElementFn ask = AskElementFn());

    // A copy of the record; its announcement goes into the editor without
    // its stamp. Null is ignored.
    void InitData(const SubChannel* pRecord);
    // True when done (sent, or nothing to send); false keeps the window open.
    bool SaveResult();

    const SubChannel& Record() const { return m_record; }

protected:
    afx_msg void OnFaceToolOfFrame();
    DECLARE_MESSAGE_MAP()

private:
    SubChannel m_record;
};
