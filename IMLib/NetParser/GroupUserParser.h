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
#include "IMLib/NetParser/NetCommandParser.h"

#include <cstdint>

class CFlock;
class CRecordReader;

class CGroupUserParser : public CNetCommandParser {
public:
    // Returns false for every para: the dispatcher does not use the result.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

    // True when the change of version dwVersion is the next one for the flock.
    static bool IsNextVersion(const CFlock& flock, uint32_t dwVersion);

private:
    // Flocks.
    void OnResult(CRecordReader& in);
    void OnGroupMainData(CRecordReader& in);
    void OnMemberStates(CRecordReader& in);
    void OnMemberList(CRecordReader& in);
    void OnMembersAdded(CRecordReader& in);
    void OnMemberLeft(CRecordReader& in);
    void OnMemberRemoved(CRecordReader& in);
    void OnFlockData(CRecordReader& in);
    void OnMemberRole(CRecordReader& in);
    void OnNotice(CRecordReader& in);
    void OnDissolved(CRecordReader& in);
    void OnCreatorTransfer(CRecordReader& in);
    void OnCardName(CRecordReader& in);
    void OnMemberState(CRecordReader& in);
    void OnReceiveMode(CRecordReader& in);
    void OnGroupMemberChangeID(CRecordReader& in);
    void OnMemberCard(CRecordReader& in);
    void OnFlockFlag(CRecordReader& in);

    // System messages of flocks.
    void OnApply(CRecordReader& in);
    void OnInvite(CRecordReader& in);
    void OnInviteAnswer(CRecordReader& in);
    void OnApplyRefused(CRecordReader& in);
    void OnSysMsg34(CRecordReader& in);
    void OnSysMsg35(CRecordReader& in);
    void OnSysMsg53(CRecordReader& in);
    void OnSysMsg56(CRecordReader& in);
    void OnApplyAgreed(CRecordReader& in);

    // Discussion groups.
    void OnDiscussGroupNew(CRecordReader& in);
    void OnNotifyDiscussGroup(CRecordReader& in);
    void OnNotifyAddDiscussMember(CRecordReader& in);
    void OnNotifyLeaveDiscussGroup(CRecordReader& in);
    void OnDiscussGroupInfo(CRecordReader& in);
    void OnDisscusUpdatePublicInfo(CRecordReader& in);
    void OnDiscussInvited(CRecordReader& in);
    void OnDiscussMemberChangeID(CRecordReader& in);
    void OnDiscussForward(const stNullUserCmd* pCmd, CRecordReader& in);

    // Chat messages of groups.
    void OnGroupChatMsgGroupUser(CRecordReader& in);
    void OnFlockPlayMagicFace(CRecordReader& in);
    void OnDiscussGroupChatMsg(CRecordReader& in);
};
