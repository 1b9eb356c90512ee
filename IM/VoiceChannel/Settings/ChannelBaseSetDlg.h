#pragma once
// The first page of a main channel's settings window (template 351): name,
// number, score rank, type and main game, network line, member limit,
// mic-queue time, password and the chat, search and ticket switches. It
// shows the channel model or a channel-information reply, checks the
// entries on every tab switch and on OK, and on OK in editing mode sends
// 13/55 when anything was changed. The stored password never reaches the
// page: a placeholder stands for it. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/Skin/GameListDropDownWnd.h"
#include "IM/Skin/SkinPassEdit.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsRules.h"

#include <cstdint>
#include <functional>

class CMainVoiceChannel;

class CChannelBaseSetDlg : public CChannelSetPageDlg {
public:
    enum { IDD = IDD_CHANNEL_BASE_SET };
    typedef std::function<void(const void* pRecord, int nLen)> SendFn;

    // send null sends on the main connection.
    explicit CChannelBaseSetDlg(SendFn send = SendFn());

    void InitFromChannel(CMainVoiceChannel* pModel);
    void InitFromReply(const uint8_t* pReply, size_t nLen);
    void SetEditMode(bool bEditing);
    bool CheckInput();
    // 1 done (sent or nothing to send), 0 keep the window open.
    int SaveResult();
    void LoadType(uint8_t byType, uint32_t dwGame);
    void LoadSubType(int nRow, uint32_t dwGame);

    // What the page holds now.
    ChannelSettings::stBasePage Values() const;

    CMainVoiceChannel* m_pModel = nullptr;
    bool m_bEditable = true;

    CFreeLimitedEdit m_edtName;
    CSkinEdit m_edtNumber;
    CSkinEdit m_edtRank;
    CFreeLimitedEdit m_edtMemberLimit;
    CSkinEdit m_edtMicTime;
    CSkinEdit m_edtInterval;
    CSkinPassEdit m_edtPassword;
    CFreeComboBox m_cmbNet;
    CFreeComboBox m_cmbType;
    CFreeComboBox m_cmbGame;
    CSkinCheckBox m_chkBoxes[8];
    CGameListDropDownWnd m_gameDrop;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    std::vector<IColourTarget*> ColouredControls() override;
    afx_msg void OnIntervalClicked();
    afx_msg void OnPasswordClicked();
    afx_msg void OnTypeChanged();
    DECLARE_MESSAGE_MAP()

private:
    void LoadNetLine(uint8_t byLine);
    void ShowInterval(uint16_t wInterval);
    void ShowPassword(bool bRequired);

    SendFn m_send;
};
