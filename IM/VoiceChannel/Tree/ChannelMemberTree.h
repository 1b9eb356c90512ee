#pragma once
// The member tree of the channel window: the hall as the top item, its
// sub-channels in two levels below it, and under every channel item the
// members present in it. It mirrors the voice-channel model: rebuilt from
// it when a channel is shown, then kept in step by the voice category of
// the command bus. Arrivals, departures and moves come in bursts and wait
// in three queues that timer 4 applies twice a second. Hovering a member
// for a second shows his tips; hovering a channel whose name is cut shows
// the whole name. UI thread only; every operation returns at once without
// the model.
#include "FreeUI/wyCommonTreeCtrl.h"
#include "IM/VoiceChannel/Tree/FullTextShowTips.h"
#include "Voice/VoiceChannel.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSkinMenu;
class IWYNetworkIO;
struct stMenuLook;
struct stNullUserCmd;

// What the tree needs of the window around it. The defaults answer as a
// window without those parts.
class IChannelMemberTreeHost {
public:
    virtual ~IChannelMemberTreeHost() = default;
    virtual bool IsChannelWindowOpen() { return false; }
    // The window the tip of an item's full text is made over; null
    // without one.
    virtual CWnd* TipsParent() { return nullptr; }
    // The recent speakers, most recent first.
    virtual std::vector<uint32_t> RecentSpeakers() { return {}; }
    virtual void RemoveRecentSpeaker(uint32_t) {}
    virtual void ClearRecentSpeakers() {}
    // The dice activity window goes (with the manager window too when
    // bManager) and the deletable system box ends with 8.
    virtual void CloseDiceWindows(bool) {}
    // The left pane shows the speaking mode of the channel I arrived in.
    virtual void ApplyChannelMode(uint8_t) {}
    // The text interval and permission lines of the channel that has me.
    virtual void ShowTextTips(uint16_t, uint8_t) {}
    // The event line of a sub-channel I created.
    virtual void ShowSubChannelCreated(uint32_t, const std::wstring&) {}
    // The program's box with "Vorna提示" and the notice icon.
    virtual void ShowNotice(const std::wstring&) {}
    virtual bool IsCompactView() { return false; }

    // -- what the menus and actions reach ------------------------------------
    // A question with "确定" and "取消" and the icon kind; true for "确定".
    virtual bool Ask(const std::wstring&, int) { return false; }
    // Runs the menu's first pop-up at the screen point, the tree its owner.
    virtual void TrackMenu(CSkinMenu&, CWnd&, POINT) {}
    virtual void OpenPrivateChat(uint32_t) {}
    // The whisper panel with the member; the channel window takes the focus.
    virtual void StartWhisper(uint32_t) {}
    // The user's information; mine opens my settings at the basic page.
    virtual void ShowUserInfo(uint32_t, bool) {}
    virtual void OpenPersonalSettings() {}
    virtual void OpenChannelOrder(uint64_t) {}
    // The sub-channel's password dialog, which sends the entry itself.
    virtual void AskSubChannelPassword(uint16_t) {}
    // The standard colour dialog from the colour given; false on cancel.
    virtual bool ChooseColour(COLORREF&) { return false; }
    // The member's rows in the manager list, the queue and the recent
    // speakers follow his refused flags.
    virtual void RefreshMemberRows(uint32_t) {}
    // A dice activity of mine runs and the user chooses to stay.
    virtual bool KeepsDiceActivity() { return false; }
    // The administration dialogs. The create dialog sends its request and
    // fills the record (false when it sent nothing); the reason dialog answers false on cancel; the lock
    // confirmation false unless "确定"; the timed kick and the freeze send
    // their own requests.
    virtual bool RunCreateSubChannel(uint16_t, SubChannel&) { return false; }
    virtual bool RunKickReason(std::string&) { return false; }
    virtual void RunKickByTime(uint32_t, uint64_t) {}
    virtual bool RunLockConfirm(uint32_t, int) { return false; }
    virtual void RunLockIDAndMac(uint32_t, uint64_t) {}
};

// The record every item points to, kept in one of the tree's two maps.
struct stMemberTreeItemData {
    enum { KIND_CHANNEL = 1, KIND_MEMBER = 2 };
    uint8_t byKind = 0;
    // A channel's password kind byte; a member's power.
    uint8_t byValue = 0;
    // A member's staff kind.
    uint8_t bySecond = 0;
    // The sub-channel id (0 the hall) or the user id.
    uint32_t dwID = 0;
    wyCommonTreeCtrlItem* pItem = nullptr;
};

class CChannelMemberTree : public wyCommonTreeCtrl {
public:
    enum : UINT_PTR { TIMER_MEMBER_TIPS = 1, TIMER_TIPS_LEAVE = 2, TIMER_FULL_TEXT = 3, TIMER_DEFERRED = 4 };
    static const UINT kTipsDelayMs = 1000;
    static const UINT kTipsLeaveMs = 200;
    static const UINT kDeferredMs = 500;
    static const COLORREF kReceptionColour = 16580801;   // RGB(193, 0, 253)
    static const uint16_t kSubChannelMemberLimit = 2000;
    // Images of the channel items in the voice-member icon list.
    enum { IMAGE_HALL = 0, IMAGE_WITH_CHILDREN = 1, IMAGE_OPEN = 2, IMAGE_PASSWORD = 3, IMAGE_EMPTY = 4, IMAGE_SPEAKING = 0 };

    // pHost and pNet: the parts of the window that owns the tree and where
    // the requests go; null takes a tree without a window (every part
    // absent) and the main connection.
    explicit CChannelMemberTree(IChannelMemberTreeHost* pHost = nullptr, IWYNetworkIO* pNet = nullptr);
    ~CChannelMemberTree() override;

    // -- building ---------------------------------------------------------
    // bRebuild: the channel is shown again after a network fault.
    void InitMemberListTree(bool bRebuild);
    void ClearAll();
    // As ClearAll, keeping the hovered items and without repainting.
    void ResetItems();

    // -- the deferred queues (timer 4) -------------------------------------
    // Timer 4 runs from the first queued change until the tick applies it,
    // so a quiet channel's tree never wakes.
    void QueueNewMember(const ChannelMember& member);
    void PushPendingID(uint32_t dwUserID);
    void QueueMemberMove(uint32_t dwUserID, uint16_t wTarget);
    // Additions oldest first, then moves, then removals.
    void ApplyDeferredUpdates();

    // -- items --------------------------------------------------------------
    // A sub-channel that has an item already gets none.
    wyCommonTreeCtrlItem* InsertChannelItem(wyCommonTreeCtrlItem* hParent, const SubChannel& record, bool bSort);
    void AddSubChannelItem(const SubChannel& record);
    void AddUserToTree(wyCommonTreeCtrlItem* hChannel, const ChannelMember* pMember, bool bSort, bool bRemoveFirst, bool bSkipModeChange);
    void AddMemberItem(const ChannelMember& member);
    void RemoveMemberItem(uint32_t dwUserID);
    bool MoveMember(uint32_t dwUserID, uint16_t wTarget);
    // Whether I was among the members moved out of it.
    bool RemoveChannelItemByID(uint16_t wID);
    void ForgetChannelMembers(uint16_t wID);

    // -- refreshing ---------------------------------------------------------
    void UpdateMemberItem(const ChannelMember& member, bool bSort);
    void UpdataMemberBaseInfor(uint32_t dwUserID);
    void ResetMicItemSpeakState(uint32_t dwUserID);
    void ResetMicAllItemsSpeakState();
    void UpdataChannelInfor(uint16_t wID);
    void UpdateChannelText(uint16_t wID);
    void SetChannelItemClrText(uint16_t wID, COLORREF clr);
    void SortAllItems();
    void SortChildItems(wyCommonTreeCtrlItem* hItem);
    // Timer 3: the whole name of the hovered channel over its item.
    void ShowChannelFullText();
    const CFullTextShowTips& FullTextTips() const { return m_fullText; }

    // -- results of requests --------------------------------------------------
    void CreateSubChannelReturn(uint16_t wID, uint8_t byResult);
    // The create dialog's record of the sub-channel asked for, under hParent.
    void BeginCreateSubChannel(wyCommonTreeCtrlItem* hParent, const SubChannel& record);
    void DelSubChannelSucc(uint16_t wID);
    void EnterChannelSucc(uint16_t wID);
    void RequestMicList(uint16_t wID);
    void RequestUpdateChannelInfor(uint16_t wID);

    // -- menus (ChannelMemberTreeMenus.cpp) ---------------------------------
    // The menu of the item under the point (client coordinates).
    void PopMenuAt(CPoint point);
    void PopFirstChannelMemu(CPoint ptScreen);
    void PopSecondChannelMemu(CPoint ptScreen);
    void PopThirdChannelMenu(CPoint ptScreen);
    void PopUserMenu(CPoint ptScreen);
    // The menu of a member's id link in a message area, at the screen
    // point: his tree menu, or the reduced one when the tree lacks him.
    void PopLinkMenu(uint32_t dwUserID, CPoint ptScreen);
    // The member menu with that look, tracked at the screen point.
    void TrackMemberMenu(const stMenuLook& look, CPoint ptScreen);
    // A command of the menus on the member or channel the menu opened for.
    void OnMenuCommand(UINT nID);
    uint32_t MenuMember() const { return m_dwMenuMember; }
    uint16_t MenuChannel() const { return m_wMenuChannel; }
    // The menu's target, as opening it stores it.
    void SetMenuTarget(uint16_t wChannel, uint32_t dwMember);
    static void ApplyLook(CSkinMenu& menu, const stMenuLook& look);
    // The menu through the host, m_bMenuOpen set across its modal loop.
    void TrackModal(CSkinMenu& menu, CPoint ptScreen);
    // Menu 354 with its icons.
    static bool LoadMemberMenu(CSkinMenu& menu);

    // -- actions (ChannelMemberTreeActions.cpp) ------------------------------
    void EnterChannelByChannelID(uint16_t wID);
    void EnterSubChannelNoPassWord(uint16_t wID);
    void BeginChannelSecretChat(uint32_t dwUserID);
    void BeginConversation(uint32_t dwUserID);
    void AddFriend(uint32_t dwUserID);
    void ShowMemberInfo(uint32_t dwUserID);
    void CopyMemberNickname(uint32_t dwUserID);
    void SetChannelMemberPower(uint32_t dwUserID, uint8_t byPower);
    void DelChannelMemberPower(uint32_t dwUserID);
    void RevokeMembership(uint32_t dwUserID);
    void KickFromChannel(uint32_t dwUserID);
    void KickFromChannelByTime(uint32_t dwUserID);
    void KickFromRoom(uint32_t dwUserID);
    void LockMemberID(uint32_t dwUserID);
    void LockMemberIDAndMAC(uint32_t dwUserID);
    void ForbidSpeak(uint32_t dwUserID);
    void ForbidTextChat(uint32_t dwUserID);
    void RefuseContactVoice(uint32_t dwUserID);
    void RefuseContactText(uint32_t dwUserID);
    void SetMemberCtrlSpeaker(uint32_t dwUserID);
    void AddToMicQueue(uint32_t dwUserID);
    void MemberDispatch(uint32_t dwUserID);
    void DispatchChannel(uint16_t wDestination, uint16_t wSource);
    // The channel commands on ch.
    void CreateSubChannel(uint16_t wParent);
    void DeleteSubChannel(uint16_t wID);
    void SetAllPushToTalk(uint16_t wID);
    void ToggleTextPermission(uint16_t wID, uint8_t byBit);
    void SetResidentGuild();
    void ToggleReception(uint16_t wID);
    void ChooseChannelColour(uint16_t wID);
    void SendSubChannelRequest(uint8_t byPara, uint16_t wID);
    // The server's refusals of a move.
    void DispatchMemberFail(uint16_t wChannel, uint32_t dwUserID, uint8_t byResult);
    void DisPatchChannelFail(uint16_t wFirst, uint16_t wSecond, uint8_t byResult);

    // -- lookups --------------------------------------------------------------
    wyCommonTreeCtrlItem* FindChannelItem(uint16_t wID) const;
    wyCommonTreeCtrlItem* FindMemberItem(uint32_t dwUserID) const;
    const stMemberTreeItemData* ItemData(const wyCommonTreeCtrlItem* hItem) const;
    void LocateMember(uint32_t dwUserID);
    void LocateMemberChannel(uint32_t dwUserID);
    wyCommonTreeCtrlItem* HallItem() const { return m_hHall; }
    wyCommonTreeCtrlItem* MyItem() const { return m_hMyItem; }
    size_t MemberItemCount() const { return m_members.size(); }

    // The base control's compare of two children of one item: members
    // before channels; channels by order, then creation time; members by
    // staff class (1, 3, 2, others), power and text. Ties go by id, so no
    // two items compare equal.
    static int CALLBACK UserSortFunc(LPARAM lItem1, LPARAM lItem2, LPARAM lTree);
    // Texts and images as the items show them.
    static std::wstring ChannelText(const CVoiceChannel& model, const SubChannel& record);
    static std::wstring MemberText(const ChannelMember& member);
    // Collapsed and expanded images of a sub-channel item (the hall: 0, 0).
    static std::pair<int, int> ChannelImages(const SubChannel& record, bool bHasChildren);
    static int RoleIcon(const CVoiceChannel& model, const ChannelMember& member, bool bSpeakingVariant);

    // The reception sub-channel (0 none), drawn in the reception colour.
    uint16_t m_wReceptionChannel = 0;
    // 0 while a create request is outstanding.
    uint8_t m_byCreateAllowed = 1;
    bool m_bMenuOpen = false;
    // Lives and dies with this tree: a menu keeps a weak copy across its
    // modal loop and touches the tree after it only while the copy has not
    // expired, as a command chosen in the loop may have destroyed the tree.
    std::shared_ptr<char> m_life = std::make_shared<char>();

protected:
    void OnItemExpand(wyCommonTreeCtrlItem* hItem) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMenuRange(UINT nID);
    void OnDragItemToRoot(wyCommonTreeCtrlItem* hRoot, std::vector<wyCommonTreeCtrlItem*>& items) override;
    DECLARE_MESSAGE_MAP()

private:
    void Forget();
    wyCommonTreeCtrlItem* ChannelItemOf(const ChannelMember& member) const;
    // The user's item when the model holds him too, with his record.
    wyCommonTreeCtrlItem* ItemAndMember(uint32_t dwUserID, const ChannelMember*& pMember) const;
    void ShowQuietRole(wyCommonTreeCtrlItem* hItem, const ChannelMember& member);
    void InsertRecordMembers(wyCommonTreeCtrlItem* hChannel, const SubChannel& record, bool bSkipModeChange);
    void SetChannelImages(wyCommonTreeCtrlItem* hItem, const SubChannel& record);
    // A sub-channel item that lost its last child shows as empty again.
    void MarkIfEmpty(wyCommonTreeCtrlItem* hChannel);
    void MarkHasChildren(wyCommonTreeCtrlItem* hChannel);
    bool IsSubChannelItem(const wyCommonTreeCtrlItem* hItem) const;
    void ResortParent(wyCommonTreeCtrlItem* hItem);
    void Refresh();
    void RequestRelayout();
    void Send(const stNullUserCmd& cmd, int nLen);
    void PopChannelMenu(int nKind, CPoint ptScreen);
    void OnChannelCommand(UINT nID);
    void OnMemberCommand(UINT nID);
    void SendMemberState(const ChannelMember& member, uint8_t byState);
    // Whether a press on the item may select it and start a drag.
    bool MayPress(const wyCommonTreeCtrlItem* hItem) const;

    void ShowMemberTips();
    void HideMemberTips();
    void HideChannelFullText(bool bForced);
    void RestartTimer(UINT_PTR nID, UINT nMs);

    friend bool CreateMemberTree(CChannelMemberTree& tree, CWnd* pParent, const CRect& rc);
    // The channel items' images, made from the member icons' first three.
    CImageList m_channelImages;
    IChannelMemberTreeHost* m_pHost;
    IWYNetworkIO* m_pNet;
    std::map<uint32_t, stMemberTreeItemData> m_members;
    std::map<uint16_t, stMemberTreeItemData> m_channels;
    wyCommonTreeCtrlItem* m_hHall = nullptr;
    wyCommonTreeCtrlItem* m_hMyItem = nullptr;
    wyCommonTreeCtrlItem* m_hCreating = nullptr;
    SubChannel m_creating;
    std::deque<ChannelMember> m_pendingAdds;
    std::deque<std::pair<uint32_t, uint16_t>> m_pendingMoves;
    std::vector<uint32_t> m_pendingRemovals;
    bool m_bDeferredTimer = false;
    void ArmDeferredTimer();

    // The hover tips.
    bool m_bTipsPending = false;
    bool m_bFullTextPending = false;
    bool m_bMouseLeft = false;
    bool m_bTrackingLeave = false;
    wyCommonTreeCtrlItem* m_hTipsItem = nullptr;
    wyCommonTreeCtrlItem* m_hFullTextItem = nullptr;
    std::wstring m_strFullText;
    CFullTextShowTips m_fullText;

    // The menu's target.
    uint32_t m_dwMenuMember = 0;
    uint16_t m_wMenuChannel = 0;
    // The colour chosen last in this run.
    static COLORREF s_clrLastChosen;
};

// Makes the tree's window (control 1539) in the rectangle of the parent,
// with the head-image manager's 18-pixel member icons for its members and,
// from that list's hall, sub-channel and locked icons, the five images of
// its channels, as the channel window's left side shows it.
bool CreateMemberTree(CChannelMemberTree& tree, CWnd* pParent, const CRect& rc);
