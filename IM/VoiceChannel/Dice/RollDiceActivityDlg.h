#pragma once
// The window of one running dice activity (template 1942), seen by the
// manager who launched it and by every member who joined: the prize kinds,
// the rolls so far, the dice control that sends my roll, my result, and for
// the initiator the stop control. Frameless and drawn by itself from the
// dialog-image library's bitmaps, with its own close and minimise controls.
// One at most: ShowRollDiceActivityDlg makes it, DestroyDlg ends it. Sends
// through the client's network service. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/VoiceChannel/Dice/RollDiceIds.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <vector>

class CChannelUserRollDiceActivityDlg : public CDialog {
public:
    enum { IDD = IDD_ROLLDICE_ACTIVITY };
    enum { CONTROL_CLOSE, CONTROL_MIN, CONTROL_DICE, CONTROL_STOP, CONTROL_COUNT };
    enum { STATE_NORMAL, STATE_HOVER, STATE_PRESSED };
    enum { kWidth = 592, kHeight = 333 };
    static const COLORREF kCaptionColour = 0xAB8861;
    static const COLORREF kFirstRollColour = 0x0A6FF8;
    static const COLORREF kRollColour = 0x6A553E;

    CChannelUserRollDiceActivityDlg();
    ~CChannelUserRollDiceActivityDlg() override;

    // Each of these is followed by a full repaint.
    void SetRollResult(uint32_t nPoints);
    void SetRollState(bool bWon);
    void SetActivityEnded();
    void ShowActivityEnd(uint32_t nWinners);
    void OnRollFinished();
    void UpdateStopButton();
    // The initiator's layout: the dice control beside the stop control.
    void LayoutDice();
    // My join was accepted again without a roll of mine: the dice comes
    // back when a roll I sent got no answer.
    void AllowRollAgain();
    void OnRecvPrizeList(const std::vector<stRollDicePrize>& prizes);
    void OnRecvRollRecords(const std::vector<stRollDiceRollEntry>& rolls);

    // The stop, only when I launched the activity.
    void RequestStopActivity();
    // My roll, when my member record is in the channel's member list.
    void SendRoll();
    // My member record is there and its id is the initiator's.
    bool IsInitiator() const;

    const CRect& ControlRect(int nControl) const { return m_rcControls[nControl]; }
    int ControlState(int nControl) const { return m_nStates[nControl]; }
    CFreeFlexListCtrl& PrizeList() { return m_lstPrizes; }
    CFreeFlexListCtrl& RollList() { return m_lstRolls; }
    CString CaptionText() const;

    uint32_t m_nActivityId = 0;
    uint32_t m_nInitiatorId = 0;
    bool m_bRunning = true;
    uint32_t m_nPoints = 0;
    bool m_bShowPrompt = true;
    bool m_bShowResult = false;
    bool m_bCanRoll = true;
    bool m_bWon = false;
    bool m_bInitiatorEnded = false;
    bool m_bShowStopHint = false;
    bool m_bResultShown = false;
    bool m_bIsInitiator = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void LoadBitmaps();
    void PlaceControl(int nControl, int x, int y);
    void SetRegion();
    void CreateLists();
    void SetCaption(const wchar_t* pszText);
    void Draw(CDC& dc);
    void DrawControl(CDC& dc, int nControl, bool bGrey);
    void SetState(int nControl, int nState);
    // The close rule of WM_CLOSE, Escape and the close control.
    void CloseRequested();
    void StopRequested();

    CFreeUIStatic m_stcCaption;
    CFreeFlexListCtrl m_lstPrizes;
    CFreeFlexListCtrl m_lstRolls;
    CBitmap m_bmpBack;
    CBitmap m_bmpPrompt;
    CBitmap m_bmpResultFrame;
    CBitmap m_bmpWon;
    CBitmap m_bmpNotWon;
    CBitmap m_bmpInitiatorEnded;
    CBitmap m_bmpStopHint;
    // Per control: normal, hover, pressed.
    CBitmap m_bmpControls[CONTROL_COUNT][3];
    CRect m_rcControls[CONTROL_COUNT];
    int m_nStates[CONTROL_COUNT] = {};
};

// Creates the window when there is none (parent the desktop), then
// restores it, brings it to the front and focuses it.
CChannelUserRollDiceActivityDlg* ShowRollDiceActivityDlg();
// The window when it exists with a window handle, else null.
CChannelUserRollDiceActivityDlg* GetRollDiceActivityDlg();
// Ends the window and forgets it; nothing without one.
void DestroyRollDiceActivityDlg();
