#pragma once
// Category 3 of the command bus: the relation events. The handlers bring
// the contact windows in line: the friend tree directly, every other window
// through CRelationWindows. Events that carry a record get it with its
// length (stAppEventRecord); a record shorter than its layout is dropped.
// No state.
#include "IM/Main/UserInforTipsDlg.h"
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/AppCommand/AppEvents_Relation.h"
#include "IMLib/Protocol/RelationRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class CIMUser;

// The windows the relation events reach besides the friend tree. The
// defaults do what the client can do without the window; a window not part
// of the client yet is simply not there.
class CRelationWindows {
public:
    virtual ~CRelationWindows() = default;
    // The three add dialogs by the 5/11 result (1, 2, 3) and the success
    // notice, one at a time: while one is open, a later success (its friend
    // already in the tree) opens nothing.
    virtual void PopAddUserDlg(int nResult, uint32_t dwUserID, const std::string& oemName, uint32_t dwHead, uint32_t dwGroupID);
    virtual void ShowAddUserSuccess(uint32_t dwUserID, uint32_t dwHead, const std::string& oemName);
    virtual void ShowFriendCountLimit();
    // nType: 1 a friend, 0 a stranger, 2 without the add button.
    virtual void ShowSeeInfo(CIMUser* pUser, int nType);
    virtual void RefreshStrangerChats(uint32_t dwUserID) {}
    virtual void PlayFriendOnlineSound();
    // A remark arrived: the information dialog, the remark dialog, the
    // latest tree, the chat windows and the member lists.
    virtual void RemarkArrived(CIMUser* pUser);
    virtual void CloseVisibleChat(uint32_t dwUserID) {}
    virtual void SetTipsChannel(uint32_t dwUserID, uint32_t dwLow, uint32_t dwHigh, const std::string& oemName)
    {
        CUserInforTipsDlg::OnFriendChannelReply(dwUserID, (static_cast<uint64_t>(dwHigh) << 32) | dwLow, oemName);
    }
    // The channel member card showing him, while he is in the channel.
    virtual void SetMemberLevel(uint32_t dwUserID, uint16_t wLevel);
    // The channel member card first, while it is up; else the user card.
    virtual void SetMemberTips(uint32_t dwUserID, uint16_t wLevel, uint8_t byExtraIcon, const void* pRecord, size_t nLen);
    virtual void SetGuildPage(uint32_t dwUserID, bool bShowFlag);
    // The contact panel's batch of user-list updates (timer 1325, 200 ms).
    virtual void QueueUserListUpdates(const std::vector<uint32_t>& userIDs) {}

private:
    // The success notice on screen: one at a time.
    HWND m_hAddedNotice = nullptr;
};

class CAppCommandParser_Relation : public CAppCommandParser {
public:

    CAppCommandParser_Relation() = default;
    // The windows; null keeps the defaults. The caller keeps them alive.
    explicit CAppCommandParser_Relation(CRelationWindows* pWindows);

    // True for every sub-id.
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    static const stAppEventRow<CAppCommandParser_Relation> s_rows[];

    void OnAddedToGroup(WPARAM wParam, LPARAM lParam);
    void OnAddUserReply(const stAddReplyRelationUserCmd& cmd);
    void OnAddUserSuccess(const stAddSucceededRelationUserCmd& cmd);
    void OnSeeInfo(CIMUser* pUser, bool bNoAddButton);
    void OnStrangerInfo(WPARAM wParam);
    void OnReturnRemarkInfo(CIMUser* pUser);
    void OnUserRemoved(WPARAM wParam);
    void OnFriendChannel(const stFriendChannelRelationUserCmd& cmd, const stAppEventRecord& record);
    void OnMemberLevel(const stMemberLevelRelationUserCmd& cmd);
    void OnMemberTipsInfo(const stMemberTipsRelationUserCmd& cmd, const stAppEventRecord& record);
    void OnGroupOrderChanged(const stGroupOrderChangedRelationUserCmd& cmd);
    void OnGuildInfo(const stGuildInfoRelationUserCmd& cmd);
    void OnUserListUpdated(const stUserBaseInfoListRelationUserCmd& head, const stAppEventRecord& record);

    CRelationWindows m_defaultWindows;
    CRelationWindows* m_pWindows = &m_defaultWindows;
};
