#pragma once
// The rows of the microphone queue in the microphone pane: one per queued
// user of my sub-channel, head first, the position ("%d>") and the member's
// role icon with "nickname(id)"; the row data is the user id. A right
// click selects the row and lets the pane open its menu. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>

struct ChannelMember;
class CChannelMicListDlg;

class CChannelMicList : public CFreeFlexListCtrl {
public:
    enum { COL_POSITION = 0, COL_USER = 1 };
    // The pane hears of the row a right click chose (user id, row; 0, 0
    // for none).
    static constexpr UINT WM_MIC_ROW_SELECTED = WM_USER + 100;
    // The icon of a user the model does not have.
    static constexpr int kUnknownIcon = 19;

    explicit CChannelMicList(CChannelMicListDlg& pane) : m_pane(pane) {}

    // The window with its two columns.
    BOOL CreateList(CWnd* pParent, UINT nID);
    // All rows from my sub-channel's queue; true when I am in it.
    bool InitMicList();
    void AddMicItem(uint32_t dwUserID);
    // The user's row goes; the positions are numbered again from 1.
    void RemoveMicItem(uint32_t dwUserID);
    void UpdateMicItemInfo(uint32_t dwUserID);
    void UpdateMicItemInfo(const ChannelMember& member);
    // The rows at queue positions from..to (to clamped to the last) take
    // the model's queue again.
    void UpdateItemsInRange(uint32_t dwFrom, uint32_t dwTo);
    void ResetMicItemSpeakState(uint32_t dwUserID);
    void ResetMicAllItemsSpeakState(const std::vector<uint32_t>& recentSpeakers);

    int RowOf(uint32_t dwUserID);
    uint32_t UserAt(int nRow);

protected:
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // Icon and text of a row for the user.
    void FillRow(int nRow, uint32_t dwUserID, bool bSpeakingVariant);
    void SetPositionText(int nRow);
    static bool IsQueueMode();

    CChannelMicListDlg& m_pane;
};
