#pragma once
// Category 6: flocks and discussion groups. Keeps the relation manager's
// flocks and discussion groups and their history tables in step with the
// server, turns invitations, applications, removals and role changes into
// system messages, numbers group chat messages into their conversations,
// and raises events of the flock and discussion-group categories of the
// command bus.
//
// A change of a flock's member list is applied only when the flock holds a
// version (not 0) and the change carries exactly the next one; both the
// version and the server version then take it. Anything else is ignored.
#include "IMLib/AppCommand/AppEvents_Flock.h"
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/RecordRows.h"

#include <cstdint>

class CFlock;

class CGroupUserParser : public CNetCommandParser {
public:
    // Returns false for every para: the dispatcher does not use the result.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

    // True when the change of version dwVersion is the next one for the flock.
    static bool IsNextVersion(const CFlock& flock, uint32_t dwVersion);

private:
    // Each received record of the list with its typed handler.
    static const stRecordRow<CGroupUserParser> s_rows[];

    // Flocks.
    void OnResult(const stFlockByteGroupUserCmd& cmd, CRecordReader& in);
    void OnGroupMainData(const stGroupMainDataGroupUserCmd& cmd, CRecordReader& in);
    void OnMemberStates(const stFlockMembersGroupUserCmd& head, CRecordReader& in);
    void OnMemberList(const stFlockMembersGroupUserCmd& head, CRecordReader& in);
    void OnMembersAdded(const stMembersAddedGroupUserCmd& head, CRecordReader& in);
    void OnMemberLeft(const stMemberLeftGroupUserCmd& cmd, CRecordReader& in);
    void OnMemberRemoved(const stMemberRemovedGroupUserCmd& cmd, CRecordReader& in);
    void OnFlockData(const stFlockDataGroupUserCmd& cmd, CRecordReader& in);
    void OnMemberRole(const stMemberRoleGroupUserCmd& cmd, CRecordReader& in);
    void OnNotice(const stFlockByteGroupUserCmd& cmd, CRecordReader& in);
    void OnDissolved(const stOneIdGroupUserCmd& cmd, CRecordReader& in);
    void OnCreatorTransfer(const stCreatorGroupUserCmd& cmd, CRecordReader& in);
    void OnCardName(const stCardNameGroupUserCmd& cmd, CRecordReader& in);
    void OnMemberState(const stMemberStateGroupUserCmd& cmd, CRecordReader& in);
    void OnReceiveMode(const stFlockByteGroupUserCmd& cmd, CRecordReader& in);
    void OnGroupMemberChangeID(const stMemberIdGroupUserCmd& cmd, CRecordReader& in);
    void OnMemberCard(const stMemberCardGroupUserCmd& cmd, CRecordReader& in);
    void OnFlockFlag(const stFlockFlagGroupUserCmd& cmd, CRecordReader& in);

    // System messages of flocks.
    void OnApply(const stApplyGroupUserCmd& cmd, CRecordReader& in);
    void OnInvite(const stInviteGroupUserCmd& cmd, CRecordReader& in);
    void OnInviteAnswer(const stTwoIdsGroupUserCmd& cmd, CRecordReader& in);
    void OnApplyRefused(const stOneIdGroupUserCmd& cmd, CRecordReader& in);
    void OnSysMsg34(const stTwoIdsGroupUserCmd& cmd, CRecordReader& in);
    void OnSysMsg35(const stFlockNoticeGroupUserCmd& cmd, CRecordReader& in);
    void OnSysMsg53(const stFlockUserNoticeGroupUserCmd& cmd, CRecordReader& in);
    void OnSysMsg56(const stFlockValueNoticeGroupUserCmd& cmd, CRecordReader& in);
    void OnApplyAgreed(const stApplyAgreedGroupUserCmd& cmd, CRecordReader& in);

    // Discussion groups.
    void OnDiscussGroupNew(const stOneIdGroupUserCmd& cmd, CRecordReader& in);
    void OnNotifyDiscussGroup(const stDiscussGroupGroupUserCmd& head, CRecordReader& in);
    void OnNotifyAddDiscussMember(const stDiscussAddGroupUserCmd& head, CRecordReader& in);
    void OnNotifyLeaveDiscussGroup(const stDiscussLeftGroupUserCmd& cmd, CRecordReader& in);
    void OnDiscussGroupInfo(const stDiscussInfoGroupUserCmd& cmd, CRecordReader& in);
    void OnDisscusUpdatePublicInfo(const stDiscussInfoGroupUserCmd& cmd, CRecordReader& in);
    void OnDiscussInvited(const stDiscussInvitedGroupUserCmd& cmd, CRecordReader& in);
    void OnDiscussMemberChangeID(const stMemberIdGroupUserCmd& cmd, CRecordReader& in);
    void OnDiscussUserInfo(const stTwoIdsGroupUserCmd& cmd, CRecordReader& in);
    void OnDiscussCreateLimit(const stDiscussForwardGroupUserCmd& cmd, CRecordReader& in);
    void OnFlockDataUpdate(const stFlockInfoGroupUserCmd& info, CRecordReader& in);
    // The records the flock windows read themselves, passed on whole as the
    // event nSubId.
    template <enFlockEvent nSubId, class Layout>
    void Forward(const Layout& head, CRecordReader& in);

    // Chat messages of groups.
    void OnGroupChatMsgGroupUser(const stFlockChatMsgGroupUserCmd& head, CRecordReader& in);
    void OnFlockPlayMagicFace(const stGroupChatMsgGroupUserCmd& head, CRecordReader& in);
    void OnDiscussGroupChatMsg(const stDisGrpChatMsgGroupUserCmd& head, CRecordReader& in);
};
