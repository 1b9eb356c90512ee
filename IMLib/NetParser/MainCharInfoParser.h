#pragma once
// Category 3: the logged-on user's own data (profile, privacy settings,
// level, user-defined head images, guild), the mood text and nickname of a
// contact, and replies forwarded whole to the main-character category of
// the command bus.
#include "IMLib/NetParser/NetCommandParser.h"

#include <cstdint>

class CMainCharBase;
class CRecordReader;
struct stUserMainDataMainCharCmd;

class CMainCharInfoParser : public CNetCommandParser {
public:
    // Returns false for every para: the dispatcher does not use the result.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

    // The own main data of 3/1 into the main character. A user-defined head
    // image whose name is no bare file name is dropped.
    static void ApplyMainData(CMainCharBase& mainChar, const stUserMainDataMainCharCmd& data);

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
