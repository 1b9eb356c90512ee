#pragma once
// Category 3: the logged-on user's own data (profile, privacy settings,
// level, user-defined head images, guild), the mood text and nickname of a
// contact, and replies forwarded whole to the main-character category of
// the command bus.
#include "IMLib/NetParser/NetCommandParser.h"

#include <cstdint>

class CRecordReader;

class CMainCharInfoParser : public CNetCommandParser {
public:
    // Returns false for every para: the dispatcher does not use the result.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    void OnMainData(const stNullUserCmd* pCmd, unsigned nLen);
    void OnContactMood(CRecordReader& in);
    void OnContactNickName(CRecordReader& in);
    void OnSettings(CRecordReader& in);
    void OnNotebook(CRecordReader& in);
    void OnUserDefHeads(CRecordReader& in);
    void OnLevel(CRecordReader& in);
    void OnBaseInfo(CRecordReader& in);
    void OnGuild(CRecordReader& in);
    void OnDetailInfo(CRecordReader& in);
};
