#pragma once
// Category 3: the logged-on user's own data (profile, privacy settings,
// level, user-defined head images, guild), the mood text and nickname of a
// contact, and replies forwarded whole to the main-character category of
// the command bus.
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RecordRows.h"

#include <cstdint>

class CMainCharInfoParser : public CNetCommandParser {
public:
    // Returns false for every para: the dispatcher does not use the result.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CMainCharInfoParser> s_rows[];

    void OnMainData(const stUserMainDataMainCharCmd& data, CRecordReader& in);
    void OnStateChange(const stChangeStateMainCharCmd& cmd, CRecordReader& in);
    void OnContactMood(const stUserMoodMainCharCmd& cmd, CRecordReader& in);
    void OnContactNickName(const stUserNickNameMainCharCmd& cmd, CRecordReader& in);
    void OnSettings(const stUserSettingsMainCharCmd& cmd, CRecordReader& in);
    void OnNotebook(const stNotebookMainCharCmd& cmd, CRecordReader& in);
    void OnNotebookSaved(const stNullUserCmd& head, CRecordReader& in);
    void OnUserDefHeads(const stUserDefHeadsMainCharCmd& cmd, CRecordReader& in);
    void OnLevel(const stLevelMainCharCmd& cmd, CRecordReader& in);
    void OnBaseInfo(const stUserBaseInfoMainCharCmd& cmd, CRecordReader& in);
    void OnGuild(const stUserGuildMainCharCmd& cmd, CRecordReader& in);
    void OnDetailInfo(const stUserDetailInfoMainCharCmd& cmd, CRecordReader& in);
    // Replies read by the main-character handlers themselves: WPARAM the
    // record, LPARAM its length.
    template <enMainCharEvent nSubId>
    void Forward(const stNullUserCmd& head, CRecordReader& in);
};
