#pragma once
// "最近发言列表" in the channel window's left pane: the members of my
// sub-channel who spoke last, newest on top, at most four rows, each with
// the member's role icon and "nickname(id)". A member leaves on the second
// ten-second tick after his last speech; the speaker map keeps the members
// a tick may still remove (a row pushed out by a fifth speaker keeps its
// entry). A right click opens the member tree's member menu for the row,
// a double click finds him in the tree. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CSkinMenu;
struct ChannelMember;
struct stMenuLook;

class CLatestSpeakerList : public CFreeFlexListCtrl {
public:
    // Where the left pane places the list.
    enum { IDC_LATEST_SPEAKERS = 1668 };
    enum : UINT_PTR { TIMER_FRESH = 1 };
    static const UINT kFreshMs = 10000;
    static const int kMaxRows = 4;
    enum : uint8_t { ENTRY_FRESH = 0, ENTRY_STALE = 1 };

    BOOL Create(CWnd* pParent, const RECT& rc, UINT nID);

    // With bRefreshOnly the member's row, when he has one, shows his text
    // and icon again; otherwise he comes to the top.
    void UpdateSpeakerItem(const ChannelMember& member, bool bRefreshOnly);
    void DeleteSpeaker(uint32_t dwUserID);
    void ClearSpeakers();
    // Timer 1: stale entries go, fresh ones turn stale.
    void OnFreshTick();

    // The rows' members, top first.
    std::vector<uint32_t> RowMembers() const;
    const std::map<uint32_t, uint8_t>& SpeakerMap() const { return m_speakers; }
    uint32_t MenuMember() const { return m_dwMenuMember; }

    // What a right click on the row opens; replaced by tests.
    std::function<void(CSkinMenu& menu, CWnd& owner, POINT ptScreen)> m_trackMenu;

    // The list inside the channel window; null while no pane holds it.
    static CLatestSpeakerList* InWindow(CWnd* pWindow);
    // My own speaking mark changed in that window: speaking, I come to the top.
    static void MySpeakingChanged(CWnd* pWindow);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMemberCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void EnsureColumn();
    int RowOf(uint32_t dwUserID) const;
    void ShowMember(int nRow, const ChannelMember& member);
    // His speaking mark goes, and his tree item and queue row show it.
    static void ClearSpeakingMark(ChannelMember& member);

    std::map<uint32_t, uint8_t> m_speakers;
    uint32_t m_dwMenuMember = 0;
};
