#pragma once
// The first page of a sub-channel's settings window (template 353): name,
// member limit, mic-queue time, password and the chat and ticket switches.
// It shows its own copy of the sub-channel's record, checks the entries on
// every tab switch and on OK, and on OK in editing mode sends 13/56 when
// anything was changed. The stored password never reaches the page: a
// placeholder stands for it. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/Skin/SkinPassEdit.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsRules.h"
#include "Voice/VoiceChannel.h"

#include <functional>

class CSubChannelBaseSetDlg : public CChannelSetPageDlg {
public:
    enum { IDD = IDD_SUB_CHANNEL_BASE_SET };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection.
    explicit CSubChannelBaseSetDlg(SendFn send = SendFn());

    // A copy of the record fills the page; null is ignored. A limit or a
    // password the record does not have leaves its box empty.
    void InitData(const SubChannel* pRecord);
    void SetEditMode(bool bEditing);
    bool CheckInput();
    // True when done (sent, or nothing to send); false keeps the window open.
    bool SaveResult();

    // What the page holds now.
    SubChannelSettings::stBasePage Values() const;
    const SubChannel& Record() const { return m_record; }

    CFreeLimitedEdit m_edtName;
    CFreeLimitedEdit m_edtMemberLimit;
    CSkinEdit m_edtMicTime;
    CSkinEdit m_edtInterval;
    CSkinPassEdit m_edtPassword;
    CSkinCheckBox m_chkBoxes[5];

protected:
    // Viewing keeps the password and interval boxes disabled whatever the
    // record says.
    bool m_bEditing = true;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    std::vector<IColourTarget*> ColouredControls() override;
    afx_msg void OnIntervalClicked();
    afx_msg void OnPasswordClicked();
    DECLARE_MESSAGE_MAP()

private:
    void PlaceControls();

    SendFn m_send;
    SubChannel m_record;
};
