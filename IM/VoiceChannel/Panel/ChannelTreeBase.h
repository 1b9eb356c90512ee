#pragma once
// The common part of the voice panel's channel trees: entering a channel
// on a double click or Enter, the context menu on a right click, the
// hover card, the head size and the channel line (id and member count)
// under each channel. Derived trees say which record an item shows and
// which menu it gets. UI thread only.
#include "FreeUI/wyRichTreeCtrl.h"
#include "IM/VoiceChannel/Panel/ChannelTreeTips.h"

#include <cstdint>
#include <functional>

class IWYNetworkIO;
struct VoiceChannelInfo;

class CChannelTreeBase : public wyRichTreeCtrl {
public:
    CChannelTreeBase();

    // The channel an item shows; null for groups and empty space.
    virtual const VoiceChannelInfo* ItemInfo(wyRichTreeCtrlItem* pItem) = 0;
    // The channel an item enters; 0 for none.
    virtual uint64_t ChannelOf(wyRichTreeCtrlItem* pItem);
    // The context menu of an item (null: empty space) as the first pop-up.
    virtual void BuildMenu(wyRichTreeCtrlItem* pItem, CMenu& menu) = 0;
    virtual void OnMenuCommand(UINT nID, wyRichTreeCtrlItem* pItem) = 0;

    // A double click or Enter on a channel item enters its channel.
    void EnterItem(wyRichTreeCtrlItem* pItem);
    void SetSmallHeads(bool bSmall);
    bool IsSmallHeads() const { return m_nViewMode == VIEW_SMALL; }
    void GetExtraInfo(wyRichTreeCtrlItem* hItem, void* pExtraInfo) override;

    // The connection requests go to; the client's service when null.
    IWYNetworkIO* m_pNet = nullptr;
    // Whether the user is online; the main character's state unless a test
    // puts its own.
    std::function<bool()> m_isOnline;
    CChannelTreeTips m_tips;

protected:
    bool IsOnline() const;
    void Send(const void* pCmd, int nLen);
    wyRichTreeCtrlItem* ItemAt(CPoint point);
    // The card stays hidden while this holds.
    virtual bool TipsBlocked() { return false; }
    // The menu commands every channel tree has: enter, collect, see the
    // information, the head size; false for the others.
    bool RunCommonCommand(UINT nID, wyRichTreeCtrlItem* pItem);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnLeafEnter(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
