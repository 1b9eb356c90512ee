#pragma once
// The smaller voice parsers beside category 13 and 25: announcements and
// modes (23), additional information (26), the VIP list (27), ordinary
// notices (28), the guild order (29) and game voice channels (16). Each
// reads through the bounded reader, applies a record for the current
// channel only where it changes the model, and raises its events on the
// command bus. UI thread only.
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/RecordRows.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"

class CRecordReader;
class IWYNetworkIO;

// 23: answers true for every sub-command; its records are not tested
// against the current channel.
class CVoice2Parser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CVoice2Parser> s_rows[];

    void OnCreateMainChannel(const stNullUserCmd& head, CRecordReader& in);
    void OnSubChannelMode(const stSubChannelModeCmd& cmd, CRecordReader& in);
    void OnChannelComment(const stChannelCommentCmd& cmd, CRecordReader& in);
    void OnSubChannelComment(const stSubChannelCommentCmd& cmd, CRecordReader& in);
};

// 26: true for the sub-commands it handles.
class CVoiceInfoParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CVoiceInfoParser> s_rows[];

    bool OnExportAnnouncement(const stExportAnnouncementCmd& cmd, CRecordReader& in);
    bool OnExtraInfoSet(const stExtraInfoSetCmd& cmd, CRecordReader& in);
    bool OnExtraInfoList(const stExtraInfoListCmd& cmd, CRecordReader& in);
    // Records the bus reads, checked against their layout.
    template <enVoiceInfoEvent nSubId, class Layout>
    bool Forward(const Layout& head, CRecordReader& in);
};

// 27: the VIP list is passed on whole.
class CVoicePowerParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;
};

// 28: true for the sub-commands it handles.
class CVoiceNormalParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    bool OnRecentChanged(CRecordReader& in);
    bool OnDiceRoll(CRecordReader& in);
    bool OnSubType(CRecordReader& in);
    bool OnTimedMicQueue(CRecordReader& in);
};

// 29: the sub-channel order of the current channel.
class CVoiceGuildParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;
};

// 16: true for the sub-commands it handles.
class CGameVoiceParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    bool OnVoiceFont(CRecordReader& in);
    bool OnChannelJoined(CRecordReader& in);
};
