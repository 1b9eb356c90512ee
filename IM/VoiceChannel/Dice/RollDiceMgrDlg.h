#pragma once
// The dice manager (template 1898), opened by the channel window's dice
// button: a channel manager sets up and launches a dice activity on its
// prize settings page, and every member looks at the activities of his
// sub-channel on its history page and joins a running one through its link.
// One at most: ShowRollDiceMgrDlg makes it; it deletes itself when
// destroyed. Sends through the client's network service. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/LinkButton.h"
#include "IM/Skin/SkinDialog.h"
#include "IM/Skin/SkinTab.h"
#include "IM/VoiceChannel/Dice/RollDiceHistoryPage.h"
#include "IM/VoiceChannel/Dice/RollDiceIds.h"
#include "IM/VoiceChannel/Dice/RollDiceSettingPage.h"

class CChannelUserRollDiceMgrDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CChannelUserRollDiceMgrDlg)
public:
    enum { IDD = IDD_ROLLDICE_MGR, kWidth = 525, kHeight = 430 };
    enum : UINT_PTR { TIMER_LAUNCH = 105 };
    static const UINT kLaunchWaitMs = 5000;

    CChannelUserRollDiceMgrDlg();
    ~CChannelUserRollDiceMgrDlg() override;

    // History only, for members who may not launch: the settings page and
    // the launch button go, the history page and the detail button stay.
    void ResetPages();
    // The join link shows exactly while my sub-channel runs an activity.
    void UpdateJoinLink();
    // The launch check was answered: no more waiting for it.
    void StopLaunchTimer();

    bool IsManagerMode() const { return m_bManagerMode; }
    bool IsLaunchTimerRunning() const { return m_bLaunchTimer; }
    CChannelUserRollDiceSettingDlg& SettingPage() { return m_setting; }
    CChannelUserRollDiceHistory& HistoryPage() { return m_history; }
    CSkinTab& Tabs() { return m_tabs; }
    CLinkButton& JoinLink() { return m_lnkJoin; }
    CFreeUIButton& LaunchButton() { return m_btnLaunch; }
    CFreeUIButton& DetailButton() { return m_btnDetail; }

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    // The settings page is a plain dialog: its skinned children take the
    // scheme from here.
    void ColourChildren(const CColourChange& change) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnLaunch();
    afx_msg void OnJoin();
    afx_msg void OnDetail();
    afx_msg LRESULT OnTabClicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateButtons();
    void BuildTabs();
    void ShowSettingPage();
    void ShowHistoryPage();
    CRect PageRect(int nTopOffset, int nWidth) const;

    CSkinTab m_tabs;
    CLinkButton m_lnkJoin;
    CFreeUIButton m_btnDismiss;
    CFreeUIButton m_btnLaunch;
    CFreeUIButton m_btnDetail;
    CChannelUserRollDiceSettingDlg m_setting;
    CChannelUserRollDiceHistory m_history;
    bool m_bManagerMode = true;
    bool m_bLaunchTimer = false;
};

// Creates the manager when there is none (parent the desktop), then shows
// it, restored when it has a window, and focuses it.
CChannelUserRollDiceMgrDlg* ShowRollDiceMgrDlg();
// The manager when it exists with a window handle, else null.
CChannelUserRollDiceMgrDlg* GetRollDiceMgrDlg();
// Ends the manager and forgets it; nothing without one.
void DestroyRollDiceMgrDlg();
