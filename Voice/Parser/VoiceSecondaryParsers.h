#pragma once
// The smaller voice parsers beside category 13 and 25: announcements and
// modes (23), additional information (26), the VIP list (27), ordinary
// notices (28), the guild order (29) and game voice channels (16). Each
// reads through the bounded reader, applies a record for the current
// channel only where it changes the model, and raises its events on the
// command bus. UI thread only.
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/RecordRows.h"
#include "IMLib/Protocol/GameVoiceCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceGuildCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "IMLib/Protocol/VoicePowerCmd.h"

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

private:
    static const stRecordRow<CVoicePowerParser> s_rows[];

    bool OnVipList(const stNullUserCmd& head, CRecordReader& in);
};

// 28: true for the sub-commands it handles.
class CVoiceNormalParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CVoiceNormalParser> s_rows[];

    bool OnRecentChanged(const stRecentChangedCmd& cmd, CRecordReader& in);
    bool OnDiceRoll(const stDiceRollHeadCmd& cmd, CRecordReader& in);
    bool OnSubType(const stSubTypeCmd& cmd, CRecordReader& in);
    bool OnTimedMicQueue(const stTimedMicQueueCmd& cmd, CRecordReader& in);
    bool OnCreateMainChannel(const stNullUserCmd& head, CRecordReader& in);
    // Records the bus reads, checked against their layout.
    template <enVoiceNormalEvent nSubId>
    bool Forward(const stNullUserCmd& head, CRecordReader& in);
    template <enVoiceEvent nSubId>
    bool ForwardToVoice(const stNullUserCmd& head, CRecordReader& in);
};

// 29: the sub-channel order of the current channel.
class CVoiceGuildParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CVoiceGuildParser> s_rows[];

    bool OnGuildOrder(const stGuildOrderCmd& cmd, CRecordReader& in);
};

// 16: true for the sub-commands it handles.
class CGameVoiceParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CGameVoiceParser> s_rows[];

    bool OnVoiceFont(const stGameVoiceFontCmd& cmd, CRecordReader& in);
    bool OnChannelJoined(const stGameChannelJoinedCmd& cmd, CRecordReader& in);
    bool OnChannelCreated(const stNullUserCmd& head, CRecordReader& in);
    // Records the game bus reads, checked against their layout.
    template <enGameEvent nSubId>
    bool Forward(const stNullUserCmd& head, CRecordReader& in);
};
