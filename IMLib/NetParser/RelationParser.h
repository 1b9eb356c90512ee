#pragma once
// Category 5: friend groups and their members, presence changes and lists,
// users' base and full information, friend requests and their answers,
// remarks and id changes of friends. Keeps the relation manager and the
// user table of the history current and raises events of the relation and
// main-character categories of the command bus.
#include "IMLib/AppCommand/AppEvents_Relation.h"
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/RecordRows.h"
#include "IMLib/Protocol/RelationRecords.h"

class CRelationParser : public CNetCommandParser {
public:
    // Returns false for every para: the dispatcher does not use the result.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CRelationParser> s_rows[];

    void OnFriendGroups(const stFriendGroupListRelationUserCmd& head, CRecordReader& in);
    void OnUserState(const stUserStateRelationUserCmd& cmd, CRecordReader& in);
    void OnUserStateList(const stUserStateListRelationUserCmd& head, CRecordReader& in);
    void OnAddedBy(const stAddedByRelationUserCmd& cmd, CRecordReader& in);
    void OnFriendRequest(const stFriendRequestRelationUserCmd& cmd, CRecordReader& in);
    void OnRequestAccepted(const stRequestAcceptedRelationUserCmd& cmd, CRecordReader& in);
    void OnRequestRefused(const stRequestRefusedRelationUserCmd& cmd, CRecordReader& in);
    void OnListFull(const stNullUserCmd& head, CRecordReader& in);
    void OnRevUserFullInfo(const stUserFullInfoRelationUserCmd& cmd, CRecordReader& in);
    void OnUserRemark(const stUserRemarkInfoRelationUserCmd& cmd, CRecordReader& in);
    void OnBaseInfoList(const stUserBaseInfoListRelationUserCmd& head, CRecordReader& in);
    void OnAddedToGroup(const stAddedToGroupRelationUserCmd& cmd, CRecordReader& in);
    void OnBuddyImIdUpdate(const stIdChangesRelationUserCmd& head, CRecordReader& in);
    // The friend groups' order as the server confirmed it.
    void OnGroupOrder(const stGroupOrderChangedRelationUserCmd& cmd, CRecordReader& in);
    // Records the contact panel reads itself, checked against their layout.
    template <enRelationEvent nSubId, class Layout>
    void Forward(const Layout& head, CRecordReader& in);
};
