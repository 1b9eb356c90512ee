#pragma once
// The page "群设置" of the flock settings window: how the flock's messages
// are received, whether the receive mode is also kept on the server,
// whether the flock's pictures are refused on this client; for the creator
// and the administrators also the join rule and whether members may send
// pictures. Filled from the server's answers and the flock record, applied
// once when the settings window saves. UI thread only.
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinRadioButton.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/Flock/Settings/FlockSetPageDlg.h"

class CFlockMsgNotifySetDlg : public CFlockSetPageDlg {
public:
    enum { IDD = IDD_FLOCK_MSG_NOTIFY_SET };

    CFlockMsgNotifySetDlg();

    // The receive mode the server keeps (1 to 4), any other value when it
    // keeps none: the local mode shows then.
    void UpdateMsgNotifyDlg(uint8_t byMode);
    // The flock's join rule, 1 verification, 2 nobody, 3 anybody; its
    // buttons only for the creator and the administrators.
    void UpdateAddWay(uint8_t byRule);
    // The flock's allow-pictures flag, stored and shown; false for an
    // unknown flock.
    bool UpdateEnableSendPic(bool bAllow);
    // Applies the page: the receive mode locally and on the server, the join
    // rule, the pictures, the local refusal of pictures.
    void OnOK() override;

    CSkinRadioButton m_radModes[4];
    CSkinRadioButton m_radJoinRules[3];
    CSkinCheckBox m_chkKeepOnServer;
    CSkinCheckBox m_chkSendPictures;
    CSkinCheckBox m_chkRefusePictures;

    // As filled from the server and the flock, and as last chosen.
    int m_nKeepOnServerFilled = 0;
    uint8_t m_byAddWayFilled = 0;
    uint8_t m_byAddWayChosen = 0;
    uint8_t m_byModeFilled = 0;
    uint8_t m_byModeChosen = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter on the page applies nothing: the settings window saves.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    std::vector<IColourTarget*> ColouredControls() override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void SelectMode(int nMode);
    // The mode (1 to 4) of the checked button, 0 for none; the same for
    // the join rules.
    uint8_t CheckedMode() const;
    uint8_t CheckedJoinRule() const;
    void ApplyKeepOnServer(uint8_t byChosen);
    void ApplyRefusePictures(CFlock& flock);
};
