#pragma once
// The parser of category 25: entering a channel and receiving its contents
// (the reply, the base data, the sub-channels, the members, the power
// entries, the end of the contents) and the batches of category-13 records
// the server sends in one go. Every sub-command answers false. UI thread
// only.
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/RecordRows.h"
#include "IMLib/Protocol/VoiceAccessRecords.h"
#include "Voice/Parser/VoiceParser.h"

class CRecordReader;
class IWYNetworkIO;

class CVoiceAccessParser : public CNetCommandParser {
public:
    // Requests go through pNetIO; null sends through the main connection
    // service. The batches go through a voice parser of the same sending.
    explicit CVoiceAccessParser(IWYNetworkIO* pNetIO = nullptr) : m_pNetIO(pNetIO), m_voice(pNetIO) {}

    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CVoiceAccessParser> s_rows[];

    void OnEnterReply(const stEnterReplyCmd& cmd, CRecordReader& in);
    void OnBaseData(const stChannelBaseDataCmd& cmd, CRecordReader& in);
    void OnSubChannels(const stAccessListCmd& cmd, CRecordReader& in);
    void OnMembers(const stAccessListCmd& cmd, CRecordReader& in);
    void OnPowers(const stPowerListCmd& cmd, CRecordReader& in);
    void OnComplete(const stChannelIDCmd& cmd, CRecordReader& in);
    void OnAskInfo(const stChannelIDCmd& cmd, CRecordReader& in);
    void OnMembersCleared(const stChannelIDCmd& cmd, CRecordReader& in);
    void OnRestored(const stChannelIDCmd& cmd, CRecordReader& in);
    void OnEngineValue(const stEngineValueCmd& cmd, CRecordReader& in);
    template <uint8_t para>
    void OnBatch(const stAccessListCmd& cmd, CRecordReader& in);
    // The voice connection that waited for the base data.
    void ConnectPendingVoice(CRecordReader& in);

    IWYNetworkIO* m_pNetIO;
    CVoiceParser m_voice;
};
