#pragma once
// Category 5: friend groups and their members, presence changes and lists,
// users' base and full information, friend requests and their answers,
// remarks and id changes of friends. Keeps the relation manager and the
// user table of the history current and raises events of the relation and
// main-character categories of the command bus.
#include "IMLib/NetParser/NetCommandParser.h"

class CRecordReader;

class CRelationParser : public CNetCommandParser {
public:
    // Returns false for every para: the dispatcher does not use the result.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    void OnFriendGroups(CRecordReader& in);
    void OnUserState(CRecordReader& in);
    void OnUserStateList(CRecordReader& in);
    void OnAddedBy(CRecordReader& in);
    void OnFriendRequest(CRecordReader& in);
    void OnRequestAccepted(CRecordReader& in);
    void OnRequestRefused(CRecordReader& in);
    void OnRevUserFullInfo(CRecordReader& in);
    void OnUserRemark(CRecordReader& in);
    void OnBaseInfoList(const stNullUserCmd* pCmd, CRecordReader& in);
    void OnAddedToGroup(CRecordReader& in);
    void OnBuddyImIdUpdate(CRecordReader& in);
};
