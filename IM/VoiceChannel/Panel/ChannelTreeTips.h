#pragma once
// The hover card of the voice panel's channel trees: a second on a channel
// item shows the channel's card beside the item (timer 1 of the tree);
// leaving the item or the tree hides it a second later unless the pointer
// went into the card or back onto the item (timer 2). UI thread only.
#include "Platform/Afx/Afx.h"

#include <functional>

struct VoiceChannelInfo;

class CChannelTreeTips {
public:
    enum { TIMER_SHOW = 1, TIMER_HIDE = 2, DELAY_MS = 1000, WIDTH = 265, HEIGHT = 145 };

    // The card's screen rectangle for an item's screen rectangle: its right
    // edge 2 pixels into the item, level with it; at the item's right edge
    // when the item stands less than a card's width from the left.
    static CRect PlaceFor(const CRect& rcItem);

    // The pointer is on a channel item (null: on none).
    void OnHover(CWnd& tree, const void* pItem);
    // The pointer left the tree.
    void OnLeave(CWnd& tree);
    // Timers 1 and 2: true when the timer was the card's. pHovered is the
    // item under the pointer now; bBlocked keeps the card from showing (a
    // menu open, the palette showing).
    bool OnTimer(CWnd& tree, UINT_PTR nIDEvent, const void* pHovered, const VoiceChannelInfo* pInfo, const CRect& rcItem,
                 bool bBlocked);
    void Hide();
    bool IsFor(const void* pItem) const { return pItem && pItem == m_pItem; }
    // The item is going: the card no longer follows it.
    void Forget() { m_pItem = nullptr; }

private:
    const void* m_pItem = nullptr;
};
