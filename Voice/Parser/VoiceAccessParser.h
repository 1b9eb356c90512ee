#pragma once
// The parser of category 25: entering a channel and receiving its contents
// (the reply, the base data, the sub-channels, the members, the power
// entries, the end of the contents) and the batches of category-13 records
// the server sends in one go. Every sub-command answers false. UI thread
// only.
#include "IMLib/NetParser/NetCommandParser.h"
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
    void OnEnterReply(CRecordReader& in);
    void OnBaseData(CRecordReader& in);
    void OnSubChannels(CRecordReader& in);
    void OnMembers(CRecordReader& in);
    void OnPowers(CRecordReader& in);
    void OnComplete(CRecordReader& in);
    void OnAskInfo(CRecordReader& in);
    void OnMembersCleared(CRecordReader& in);
    void OnRestored(CRecordReader& in);
    void OnEngineValue(CRecordReader& in);
    void OnBatch(CRecordReader& in, uint8_t para);
    // The voice connection that waited for the base data.
    void ConnectPendingVoice(CRecordReader& in);

    IWYNetworkIO* m_pNetIO;
    CVoiceParser m_voice;
};
