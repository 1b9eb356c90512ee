#pragma once
// The history page of the dice manager (template 1892): the activities held
// in my sub-channel, and the query that opens the winners window for the
// one chosen. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"
#include "IM/VoiceChannel/Dice/RollDiceIds.h"
#include "IMLib/Protocol/DiceCmd.h"

#include <vector>

class CChannelUserRollDiceHistory : public CDialog {
public:
    enum { IDD = IDD_ROLLDICE_HISTORY, kWidth = 525, kHeight = 430 };
    static const COLORREF kTextColour = 0x02496E;
    static const COLORREF kFrameColour = 0xF2E9C8;

    CChannelUserRollDiceHistory();

    void OnRecvHistory(const std::vector<stRollDiceHistoryEntry>& activities);
    // The winners of the first selected row: the winners window opens with
    // its initiator and time, and the query of kind 1 goes out; with no row
    // selected, a box says so and nothing is sent.
    void QueryDetail();

    CFreeFlexListCtrl& List() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg void OnListDblClk(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CFreeFlexListCtrl m_list;
};
