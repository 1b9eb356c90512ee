#pragma once
// The microphone pane of the channel window's left pane (template 364, a
// child of it): a 22-pixel caption strip with the time left of the current
// turn and the buttons grab/leave (1058), allow/forbid grabbing (1059) and
// hold/release the microphone (1215), and below it the queue of my
// sub-channel (CChannelMicList). It sends the queue requests, counts the
// turn down once a second on the server clock and, when my own turn runs
// out, gives the microphone back. The owner creates it with Create(parent)
// and places it with MoveWindow. UI thread only.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/VoiceChannel/Bus/ChannelMicEvents.h"
#include "IM/VoiceChannel/Mic/ChannelMicList.h"
#include "IM/VoiceChannel/Mic/ChannelMicListIds.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <vector>

class CSkinMenu;
struct stNullUserCmd;

// What the pane needs of the windows around it. The defaults reach the
// channel window's member tree and the main connection.
class IChannelMicListHost {
public:
    virtual ~IChannelMicListHost() = default;
    virtual void Send(const stNullUserCmd& cmd, int nLen);
    // Runs the menu's first pop-up at the screen point, the pane its owner.
    virtual void TrackMenu(CSkinMenu& menu, CWnd& owner, POINT pt);
    virtual bool IsChannelWindowOpen();
    virtual void BeginSecretChat(uint32_t dwUserID);
    virtual void AddFriend(uint32_t dwUserID);
    virtual void ShowMemberInfo(uint32_t dwUserID);
    // The member tree selects the user's item.
    virtual void LocateInTree(uint32_t dwUserID);
    // "查看当前位置": where the user is.
    virtual void LocateMember(uint32_t dwUserID);
    // The channel window's recent speakers.
    virtual std::vector<uint32_t> RecentSpeakers() { return {}; }
};

class CChannelMicListDlg : public CDialog, public IChannelMicEvents, public CSkinnedPane {
public:
    enum { IDD = IDD_CHANNEL_MIC_LIST };
    enum : UINT_PTR { TIMER_COUNTDOWN = 1, TIMER_GRAB_DELAY = 2 };
    static constexpr UINT kCountdownMs = 1000;
    static constexpr UINT kGrabDelayMs = 2000;
    static constexpr int kStripHeight = 22;
    static constexpr COLORREF kTextColour = 5258280;
    static constexpr COLORREF kDefaultStripColour = 16773083;
    static constexpr COLORREF kDefaultBodyColour = 16777215;

    // pHost: null takes the channel window's; the caller keeps it alive.
    explicit CChannelMicListDlg(IChannelMicListHost* pHost = nullptr);

    BOOL Create(CWnd* pParent) { return CDialog::Create(IDD, pParent); }

    // -- the bus's events (IChannelMicEvents) ---------------------------------
    void AddMicMember(uint32_t dwUserID) override;
    void RemoveMicMember(uint32_t dwUserID) override;
    void ClearMicQueue() override;
    void UpdateMicListState() override;
    void UpdateItemsInRange(uint32_t dwFrom, uint32_t dwTo) override;
    void UpdateMicItemInfo(uint32_t dwUserID) override;
    void ResetMicItemSpeakState(uint32_t dwUserID) override;
    void ResetMicAllItemsSpeakState() override;
    void CheckGrabMicState() override;
    void CheckControlMicState() override;
    void StartGrabMicDelay() override;
    void StartMicTimer() override;
    void StopMicTimer() override;
    void RestartMicTimer() override;
    bool IsMicTimerRunning() const override { return m_bCountdown; }
    void UpdateMicTimeText(uint32_t dwSeconds) override;
    void RefreshMicTimeText() override;

    // -- queue rows, buttons and the countdown ---------------------------------
    void UpdateMicMemberInfo(const ChannelMember& member);
    void SetDlgByPower();
    void PauseMicTimer();

    // -- requests --------------------------------------------------------------
    void RequestMicQueueList();
    // 82 when I head my sub-channel's queue.
    void RequestDelMicQueue();

    // The list's right click and double click.
    void OpenRowMenu(CPoint ptScreen);
    void LocateInTree(uint32_t dwUserID);

    bool IsQueued() const { return m_bQueued; }
    bool IsGrabDelayRunning() const { return m_bGrabDelay; }
    uint32_t SelectedUser() const { return m_dwSelUser; }
    CChannelMicList& List() { return m_list; }
    CFreeUIButton& GrabButton() { return m_btnGrab; }
    CFreeUIButton& GrabSwitchButton() { return m_btnGrabSwitch; }
    CFreeUIButton& ControlButton() { return m_btnControl; }
    CString CaptionText() const;

    // The skin's colours of the strip, the list and the buttons.
    void LoadColours();
    // The buttons and the list take the scheme; the caption's strip
    // follows the list.
    void TakeScheme(const CColourChange& change) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnRowSelected(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetupButton(CFreeUIButton& button, UINT nNormal, UINT nHover, UINT nDown);
    void LayOut(int cx, int cy);
    void SetQueued(bool bQueued);
    void ShowTimeLeft();
    void OnCountdownTick();
    void EndGrabDelay();
    void OnGrabClicked(bool bAlwaysLeave);
    void OnGrabSwitchClicked();
    void OnControlClicked();
    // The first six menu commands; false when the row or the model lacks.
    void RunQueueCommand(UINT nID);
    void ClearSelection();
    void SendCmd(const stNullUserCmd& cmd, int nLen);
    bool ArmTimer(UINT_PTR nID, UINT nMs);
    void StopTimer(UINT_PTR nID);

    IChannelMicListHost m_defaultHost;
    IChannelMicListHost* m_pHost;
    CFreeUIButton m_btnGrab;
    CFreeUIButton m_btnGrabSwitch;
    CFreeUIButton m_btnControl;
    CFreeUIStatic m_caption;
    CChannelMicList m_list{*this};
    uint32_t m_dwSelUser = 0;
    int m_nSelRow = 0;
    bool m_bCountdown = false;
    bool m_bGrabDelay = false;
    bool m_bQueued = false;
    COLORREF m_crStrip = kDefaultStripColour;
    COLORREF m_crBody = kDefaultBodyColour;
    stCOLORIZEPARAM m_colorize{};
};
