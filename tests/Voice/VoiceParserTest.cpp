// The parser of category 13 over the channel of the voice tests: records
// built from the protocol's own layouts go through the parser from memory
// that ends at a guard page, and a recording bus writes down the events
// with their words. One table of cases gives record in, model change and
// events out; every valid record of it is then cut at every length and
// lengthened by garbage. Last, three member records travel from the
// scripted server over a real connection through the client's dispatch.
#include "ChannelFixture.h"
#include "FakeServer/FakeServer.h"
#include "FakeSoundSystem.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Chat.h"
#include "IMLib/AppCommand/AppEvents_Game.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/GuardedBuffer.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/RecordingBus.h"
#include "MainConnectionRig.h"
#include "ScriptedVoiceEngine.h"
#include "Support/LogCapture.h"
#include "Voice/Parser/VoiceParser.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace channel_fixture;

namespace {

// ---- records ----

template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

// A record of category 13 about the test channel.
template <class T>
T Voice(uint8_t para, uint64_t qwChannelID = kChannelID)
{
    T record;
    record.cmd = protocol::VOICE_CMD;
    record.para = para;
    record.qwChannelID = qwChannelID;
    return record;
}

template <size_t N>
void Text(char (&field)[N], const char* pszText)
{
    strncpy(field, pszText, N);
}

// A chat text: the 70-character font header (height 180) and a body.
std::string ChatText(const std::string& body, const char* pszHeight = " 180")
{
    std::string header = std::string("SimSun") + std::string(26, ' ') + pszHeight + "0       134  0" + std::string(20, ' ');
    return header + body;
}

std::string TextRecord(uint32_t dwSender, const std::string& text, size_t nClaimed = std::string::npos)
{
    stChannelTextCmd cmd = Voice<stChannelTextCmd>(protocol::VOICE_PARA_TEXT);
    cmd.dwTimestamp = 1000;
    cmd.dwSenderID = dwSender;
    cmd.wTextLen = static_cast<uint16_t>(nClaimed == std::string::npos ? text.size() : nClaimed);
    return Bytes(cmd) + text;
}

std::string WhisperRecord(uint32_t dwSender, uint32_t dwPartner, const std::string& text)
{
    stWhisperCmd cmd = Voice<stWhisperCmd>(protocol::VOICE_PARA_WHISPER);
    cmd.dwSenderID = dwSender;
    cmd.dwPartnerID = dwPartner;
    cmd.wTextLen = static_cast<uint16_t>(text.size());
    return Bytes(cmd) + text;
}

std::string EnteredRecord(uint32_t dwUser, uint16_t wSub, uint64_t qwChannelID = kChannelID)
{
    stMemberEnteredCmd cmd = Voice<stMemberEnteredCmd>(protocol::VOICE_PARA_MEMBER_ENTERED, qwChannelID);
    cmd.byPower = POWER_MEMBER;
    cmd.dwUserID = dwUser;
    Text(cmd.szNickName, "newcomer");
    cmd.byHallState = MEMBER_STATE_NORMAL;
    cmd.wSubChannelID = wSub;
    cmd.bySubChannelState = MEMBER_STATE_VOICE_FORBIDDEN;
    return Bytes(cmd);
}

std::string MovedRecord(uint32_t dwUser, uint16_t wSub)
{
    return Bytes(stMemberMovedCmd(kChannelID, dwUser, wSub, MEMBER_STATE_TEXT_FORBIDDEN));
}

std::string LeftRecord(uint32_t dwUser)
{
    stMemberLeftCmd cmd = Voice<stMemberLeftCmd>(protocol::VOICE_PARA_MEMBER_LEFT);
    cmd.dwUserID = dwUser;
    return Bytes(cmd);
}

std::string StatesRecord(uint8_t para, const std::vector<stMemberStateEntry>& entries, uint16_t wClaimed)
{
    std::string tail;
    for (const stMemberStateEntry& entry : entries)
        tail += Bytes(entry);
    if (para == protocol::VOICE_PARA_MEMBER_STATES) {
        stMemberStatesCmd cmd = Voice<stMemberStatesCmd>(para);
        cmd.wCount = wClaimed;
        return Bytes(cmd) + tail;
    }
    stDispatchSubChannelCmd cmd = Voice<stDispatchSubChannelCmd>(para);
    cmd.wSubChannelID = kOther;
    cmd.wCount = wClaimed;
    return Bytes(cmd) + tail;
}

std::string SubResult(uint8_t para, uint16_t wSub, uint8_t byResult = protocol::SUB_CHANNEL_RESULT_DONE)
{
    stSubChannelResultCmd cmd = Voice<stSubChannelResultCmd>(para);
    cmd.wSubChannelID = wSub;
    cmd.byResult = byResult;
    return Bytes(cmd);
}

std::string TransferRecord(uint8_t byKind, uint32_t dwNewOwner)
{
    stTransferResultCmd cmd = Voice<stTransferResultCmd>(protocol::VOICE_PARA_TRANSFER_RESULT);
    cmd.byKind = byKind;
    cmd.dwNewOwner = dwNewOwner;
    return Bytes(cmd);
}

std::string BecameOwnerRecord()
{
    stBecameOwnerCmd cmd = Voice<stBecameOwnerCmd>(protocol::VOICE_PARA_BECAME_OWNER);
    Text(cmd.szName, "mine now");
    cmd.byResult = protocol::OWNER_RESULT_DONE;
    return Bytes(cmd);
}

std::string SettingsRecord()
{
    stChannelSettingsCmd cmd = Voice<stChannelSettingsCmd>(protocol::VOICE_PARA_CHANNEL_SETTINGS);
    cmd.wMemberLimit = 300;
    Text(cmd.szName, "renamed");
    cmd.dwMicTime = 120;
    cmd.byVoiceMode = 1;
    return Bytes(cmd);
}

std::string SubSettingsRecord(uint16_t wSub)
{
    stSubChannelSettingsCmd cmd = Voice<stSubChannelSettingsCmd>(protocol::VOICE_PARA_SUB_CHANNEL_SETTINGS);
    cmd.wSubChannelID = wSub;
    cmd.wMemberLimit = 40;
    Text(cmd.szName, "first again");
    return Bytes(cmd);
}

std::string ScoreRecord(uint32_t dwScore)
{
    stScoreCmd cmd = Voice<stScoreCmd>(protocol::VOICE_PARA_SCORE);
    cmd.dwScore = dwScore;
    return Bytes(cmd);
}

std::string RankRecord(uint32_t dwKind, uint32_t dwValue)
{
    stRankCmd cmd = Voice<stRankCmd>(protocol::VOICE_PARA_RANKS);
    cmd.dwKind = dwKind;
    cmd.dwValue = dwValue;
    return Bytes(cmd);
}

std::string VoiceModeRecord()
{
    stVoiceModeCmd cmd = Voice<stVoiceModeCmd>(protocol::VOICE_PARA_VOICE_MODE);
    cmd.byVoiceMode = 1;
    cmd.byVoiceFlag = 1;
    return Bytes(cmd);
}

std::string ServerRecord(uint64_t qwChannelID = kChannelID)
{
    stVoiceServerCmd cmd = Voice<stVoiceServerCmd>(protocol::VOICE_PARA_VOICE_SERVER, qwChannelID);
    cmd.dwAddress = 0x01020304;
    cmd.wPort = 5000;
    cmd.byVoiceMode = 0;
    cmd.wPortCount = 2;
    return Bytes(cmd) + std::string("\x89\x13\x8A\x13", 4);   // 5001, 5002
}

std::string MemberInfoRecord(uint32_t dwUser, const std::string& nick, size_t nClaimed)
{
    stMemberInfoCmd cmd = Voice<stMemberInfoCmd>(protocol::VOICE_PARA_MEMBER_INFO);
    cmd.dwUserID = dwUser;
    cmd.byNickLen = static_cast<uint8_t>(nClaimed);
    return Bytes(cmd) + nick;
}

std::string SpeakingRecord(uint32_t dwUser)
{
    stSpeakingCmd cmd = Voice<stSpeakingCmd>(protocol::VOICE_PARA_SPEAKING);
    cmd.dwUserID = dwUser;
    cmd.bySpeaking = 1;
    return Bytes(cmd);
}

template <class T>
std::string UserRecord(uint8_t para, uint32_t dwUser)
{
    T cmd = Voice<T>(para);
    cmd.dwUserID = dwUser;
    return Bytes(cmd);
}

std::string Plain(uint8_t para)
{
    return Bytes(Voice<stChannelIDCmd>(para));
}

// ---- the world ----

// The events whose WPARAM is a record with its length.
bool CarriesRecord(unsigned nCategory, unsigned nSubId)
{
    static const std::set<unsigned> kVoiceWords = {VOICEEVT_P2P_TALK_REQUEST, VOICEEVT_P2P_TALK_ANSWER,
                                                   VOICEEVT_P2P_TALK_NOTIFY,  VOICEEVT_MEMBER_ENTERED,
                                                   VOICEEVT_CHAT_TEXT,        VOICEEVT_SEARCH_EMPTY,
                                                   VOICEEVT_TRANSFER_USER_OFFLINE, VOICEEVT_WHISPER};
    if (nCategory == APPCMD_VOICE)
        return kVoiceWords.count(nSubId) == 0;
    return nCategory == APPCMD_GAME && nSubId != GAMEEVT_SUB_CHANNEL;
}

std::string MemberArg(const void* p)
{
    return p ? "m" + std::to_string(static_cast<const ChannelMember*>(p)->dwUserID) : "0";
}

// What a pointer argument of the voice events stands for, read while the
// event runs.
std::string VoiceArg(unsigned nSubId, LPARAM lParam)
{
    const void* p = reinterpret_cast<const void*>(lParam);
    switch (nSubId) {
    case VOICEEVT_MEMBER_MOVE_BEGIN:
    case VOICEEVT_MEMBER_MOVE_END:
    case VOICEEVT_DISPATCH_MEMBER_BEGIN:
    case VOICEEVT_MEMBER_INFO:
    case VOICEEVT_MEMBER_SPEAKING:
    case VOICEEVT_MEMBER_GUILD_INFO:
    case VOICEEVT_TRANSFER_RESULT:
    case VOICEEVT_CHANNEL_TRANSFERRED:
        return MemberArg(p);
    case VOICEEVT_SUB_CHANNEL_CREATED:
    case VOICEEVT_SUB_SETTINGS_CHANGED:
        if (!p)
            return "0";
        return "s" + std::to_string(static_cast<const SubChannel*>(p)->wID) + ":" + static_cast<const SubChannel*>(p)->szName;
    case VOICEEVT_CHANNEL_SETTINGS_CHANGED: {
        // The hall's name as the handler sees it: old before, new after.
        const std::string hall = CMainVoiceChannel::GetSingleton()->m_hall.szName;
        return (p ? std::string("i:") + static_cast<const VoiceChannelInfo*>(p)->szName : "0") + "@" + hall;
    }
    case VOICEEVT_MEMBER_STATES: {
        std::string out = "[";
        for (const ChannelMember* pMember : *static_cast<const std::vector<ChannelMember*>*>(p))
            out += (out.size() > 1 ? "," : "") + MemberArg(pMember) + "=" + std::to_string(pMember->byState);
        return out + "]";
    }
    case VOICEEVT_CHAT_TEXT:
    case VOICEEVT_WHISPER: {
        const auto* pMsg = static_cast<const CChatMessageManager::stP2PChatMessage*>(p);
        return "msg" + std::to_string(pMsg->senderId) + ":" + pMsg->senderName + ":" + pMsg->text.substr(70);
    }
    default:
        return std::to_string(static_cast<long long>(lParam));
    }
}

class CVoiceParserWorld {
public:
    static const char kGarbage[];

    CVoiceParserWorld() : m_guard(0x1000)
    {
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
        CIMInfoNotifyQueue::NewInstance();
        CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::NewInstance();
        for (uint32_t dwCategory : {2u, 3u, 4u})
            pInfos->AddCategory(dwCategory, "");
        pInfos->AddChannelToCategory(VoiceChannelInfo(0x17, 0x45, "cached"), CVoiceChannelInfoManager::CATEGORY_MINE);
        m_pApp = CClientApplication::NewInstance();
        m_pApp->SetCommandBus(&m_bus);
        m_pVoice.reset(new CVoiceManager(m_devices, m_engines));
        m_fixture.MainChar().m_id = kMe;
        strcpy(m_fixture.MainChar().m_nickName, "me");
        m_fixture.Model().m_dwOwner = kOwner;
        for (unsigned nCategory : {0u, 9u})
            m_bus.Describe(nCategory, [nCategory](unsigned nSubId, WPARAM wParam, LPARAM lParam) {
                return Describe(nCategory, nSubId, wParam, lParam);
            });
    }
    ~CVoiceParserWorld()
    {
        m_pVoice.reset();
        CClientApplication::RemoveInstance();
        CVoiceChannelInfoManager::RemoveInstance();
        CIMInfoNotifyQueue::RemoveInstance();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
    }
    CVoiceParserWorld(const CVoiceParserWorld&) = delete;
    CVoiceParserWorld& operator=(const CVoiceParserWorld&) = delete;

    bool Feed(const std::string& record)
    {
        s_pFed = m_guard.Place(record.data(), record.size());
        s_nFed = record.size();
        return m_parser.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(s_pFed), static_cast<unsigned>(record.size()));
    }
    std::string Events()
    {
        const std::string out = m_bus.Joined();
        m_bus.m_events.clear();
        return out;
    }

    CInspectedChannel& Model() { return m_fixture.Model(); }
    CMainCharacter& Me() { return m_fixture.MainChar(); }
    CVoiceManager& VoiceManager() { return *m_pVoice; }
    CScriptedVoiceEngine* Engine() { return m_engines.m_pLast; }

    // Everything a record may change: the model, the own current channel,
    // the cache's own channels, the waiting server information and the
    // system messages.
    std::string Snapshot()
    {
        const CVoiceChannel& model = Model();
        std::string out = Room(model.m_hall);
        for (const auto& entry : model.GetSubChannelIndex())
            out += Room(*entry.second);
        for (const auto& entry : model.GetMemberIndex()) {
            const ChannelMember& m = *entry.second;
            out += Format("m%u@%u p%u s%u n%s k%u c%llu/%s;", m.dwUserID, m.wSubChannelID, m.byPower, m.byState, m.szNickName,
                          m.bySpeaking, static_cast<unsigned long long>(m.qwCurChannelID), m.szCurChannelName);
        }
        out += Format("own%u score%u rank%u pop%u rec%u icon%u/%u/%s type%u net%u;", model.m_dwOwner, model.m_dwScore,
                      model.m_dwRank, model.m_dwPopularityRank, model.m_wReceptionSubChannel, model.m_byIconKind,
                      model.m_dwIconNumber, model.m_szIconName, model.m_byChannelType, model.m_byNetLine);
        out += Format("me%llu;", static_cast<unsigned long long>(Me().m_curChannelID));
        out += Format("mine%u;", static_cast<unsigned>(CVoiceChannelInfoManager::GetSingleton()->GetCategoryCount(2)));
        out += Format("pending%d %s %u;", m_pVoice->m_bServerInfoPending, m_pVoice->m_strPendingServerAddress.c_str(),
                      static_cast<unsigned>(m_pVoice->GetCandidatePorts().size()));
        out += Format("sys%u", static_cast<unsigned>(CSystemMessageManager::GetSingleton()->GetMessages().size()));
        return out;
    }

private:
    template <class... T>
    static std::string Format(const char* pszFormat, T... args)
    {
        char sz[512];
        snprintf(sz, sizeof(sz), pszFormat, args...);
        return sz;
    }
    static std::string Room(const SubChannel& r)
    {
        std::string out = Format("r%u<%u l%u %s pw%u lim%u int%u tp%u mt%u g%u c%u h%u col%u f%u/%u/%u vm%u/%u {", r.wID,
                                 r.wParentID, r.byLevel, r.szName, r.byPassword, r.wMemberLimit, r.wTextInterval, r.byTextPermission,
                                 r.dwMicTime, r.byGrabMicAllowed, r.byControlledMic, r.dwMicHolder, r.dwItemColour,
                                 r.wFaceLimit, r.byLengthFlag, r.wLengthLimit, r.byVoiceMode, r.byVoiceFlag);
        for (const auto& power : r.powers)
            out += Format("%u=%u,", power.first, power.second);
        return out + "};";
    }
    static std::string Describe(unsigned nCategory, unsigned nSubId, WPARAM wParam, LPARAM lParam)
    {
        std::string w;
        if (CarriesRecord(nCategory, nSubId)) {
            CRecordReader in = AppEventRecordReader(wParam);
            if (in.Current() == s_pFed)
                w = in.Size() == s_nFed ? "rec" : "rec[" + std::to_string(in.Size()) + "]";
            else
                w = std::to_string(in.Current()[0]) + "/" + std::to_string(in.Current()[1]) + "[" +
                    std::to_string(in.Size()) + "]";
        } else if (nCategory == APPCMD_VOICE && nSubId == VOICEEVT_MEMBER_ENTERED) {
            const ChannelMember* pMember = reinterpret_cast<const ChannelMember*>(wParam);
            w = MemberArg(pMember) + "@" + std::to_string(pMember->wSubChannelID) + "s" + std::to_string(pMember->byState);
        } else {
            w = std::to_string(static_cast<unsigned long long>(wParam));
        }
        std::string l;
        if (nCategory == APPCMD_VOICE)
            l = VoiceArg(nSubId, lParam);
        else if (nSubId == GAMEEVT_MEMBER_FLAG)
            l = MemberArg(reinterpret_cast<const void*>(lParam));
        else
            l = std::to_string(static_cast<long long>(lParam));
        return w + "," + l;
    }

    static const uint8_t* s_pFed;
    static size_t s_nFed;

    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    CRecordingBus m_bus;
    CChannelFixture m_fixture;
    CClientApplication* m_pApp = nullptr;
    std::unique_ptr<CVoiceManager> m_pVoice;
    CGuardedBuffer m_guard;
    CVoiceParser m_parser;
};

const char CVoiceParserWorld::kGarbage[] = "\xA5\x5A\xFF\x00\x7F garbage \x01\x02";
const uint8_t* CVoiceParserWorld::s_pFed = nullptr;
size_t CVoiceParserWorld::s_nFed = 0;

typedef std::function<void(CVoiceParserWorld&)> Step;

void InGame(CVoiceParserWorld& world)
{
    world.Model().m_dwGameChannel = 1;
}

// One row: the world is set up, the record fed, the events compared and the
// model checked. A record the parser passes through whole raises its event
// even when cut.
struct stCase {
    const char* pszName;
    std::string record;
    const char* pszEvents;
    Step check;
    Step setup;
    bool bPassedWhole;
    // A record whose count or length reaches past its end: no valid record
    // to cut or lengthen.
    bool bMalformed;
};

std::string ChatBody(const char* pszBody)
{
    return ChatText(pszBody);
}

std::vector<stCase> Cases()
{
    const std::string hello = ChatBody("hello");
    return {
        {"34 for another channel", EnteredRecord(600, kFirst, kChannelID + 1), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(600)); }},
        {"34 for a sub-channel not in the model", EnteredRecord(600, 99), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(600)); }},
        {"34 into a sub-channel takes that room's state", EnteredRecord(600, kFirst), "0/8(m600@10s3,0)",
         [](CVoiceParserWorld& w) {
             const ChannelMember* pMember = w.Model().FindMember(600);
             ASSERT_NE(nullptr, pMember);
             EXPECT_EQ(kFirst, pMember->wSubChannelID);
             EXPECT_EQ(MEMBER_STATE_VOICE_FORBIDDEN, pMember->byState);
             EXPECT_STREQ("newcomer", pMember->szNickName);
         }},
        {"34 into the hall takes the hall's state", EnteredRecord(600, 0), "0/8(m600@0s1,0)"},
        {"38 into the sub-channel he is in", MovedRecord(kMember, kFirst), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(MEMBER_STATE_NORMAL, w.Model().FindMember(kMember)->byState); }},
        {"38 into another sub-channel", MovedRecord(kMember, kOther), "0/9(rec,m6) 0/83(rec,m6)",
         [](CVoiceParserWorld& w) {
             EXPECT_EQ(kOther, w.Model().FindMember(kMember)->wSubChannelID);
             EXPECT_EQ(MEMBER_STATE_TEXT_FORBIDDEN, w.Model().FindMember(kMember)->byState);
         }},
        {"38 of a member not in the model", MovedRecord(600, kOther), ""},
        {"40 removes him between its two events", LeftRecord(kGuest), "0/11(rec,0) 0/86(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(kGuest)); }},
        {"22 of the reception sub-channel clears it", SubResult(protocol::VOICE_PARA_DELETE_SUB_CHANNEL, kOther),
         "0/5(rec,20)", [](CVoiceParserWorld& w) { EXPECT_EQ(0, w.Model().m_wReceptionSubChannel); },
         [](CVoiceParserWorld& w) { w.Model().m_wReceptionSubChannel = kOther; }},
        {"22 of another sub-channel keeps the reception", SubResult(protocol::VOICE_PARA_DELETE_SUB_CHANNEL, kFirst),
         "0/5(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(kOther, w.Model().m_wReceptionSubChannel); },
         [](CVoiceParserWorld& w) { w.Model().m_wReceptionSubChannel = kOther; }},
        {"23 below a first-level sub-channel", [] {
             stSubChannelCreatedCmd cmd = Voice<stSubChannelCreatedCmd>(protocol::VOICE_PARA_SUB_CHANNEL_CREATED);
             Text(cmd.szName, "fresh");
             cmd.wParentID = kOther;
             cmd.wSubChannelID = 21;
             return Bytes(cmd);
         }(),
         "0/10(rec,s21:fresh)", [](CVoiceParserWorld& w) {
             const SubChannel* pRecord = w.Model().FindSubChannel(21);
             ASSERT_NE(nullptr, pRecord);
             EXPECT_EQ(3, pRecord->byLevel);
             EXPECT_EQ(2000, pRecord->wMemberLimit);
         }},
        {"63 from a member whose text I refuse", TextRecord(kHallManager, hello), "", nullptr,
         [](CVoiceParserWorld& w) { w.Model().AddRefusedContact(kHallManager, 1); }},
        {"63 from a text-forbidden member", TextRecord(kHallManager, hello), "", nullptr,
         [](CVoiceParserWorld& w) { w.Model().FindMember(kHallManager)->byState = MEMBER_STATE_TEXT_FORBIDDEN; }},
        {"63 from a member of another sub-channel", TextRecord(kMember, hello), ""},
        {"63 from a manager of my room is privileged", TextRecord(kHallManager, hello), "0/12(1,msg5:nick:hello)"},
        {"63 from a visitor is not", TextRecord(kSuperAdmin, hello), "0/12(0,msg101:nick:hello)"},
        {"63 with a header out of range", TextRecord(kOwner, ChatText("hello", " 100")), ""},
        {"63 whose length reaches past the record", TextRecord(kOwner, hello, hello.size() + 1), "", nullptr, nullptr, false,
         true},
        {"145 whisper", WhisperRecord(kMember, kMe, hello), "0/80(500,msg6:nick:hello)"},
        {"145 from a member whose text I refuse", WhisperRecord(kMember, kMe, hello), "", nullptr,
         [](CVoiceParserWorld& w) { w.Model().AddRefusedContact(kMember, 2); }},
        {"45 naming me changes nothing", TransferRecord(protocol::TRANSFER_DONE, kMe), ""},
        {"45 gives the channel", TransferRecord(protocol::TRANSFER_DONE, kGeneral), "0/23(rec,m1)",
         [](CVoiceParserWorld& w) {
             EXPECT_EQ(kGeneral, w.Model().m_dwOwner);
             EXPECT_EQ(POWER_OWNER, w.Model().FindMember(kGeneral)->byPower);
             EXPECT_EQ(POWER_VISITOR, w.Model().FindMember(kOwner)->byPower);
             EXPECT_EQ(0, w.Model().m_hall.GetPower(kOwner));
         }},
        {"45 by staff also leaves my channels and adds a message", TransferRecord(protocol::TRANSFER_BY_STAFF, kGeneral),
         "0/23(rec,m1) 4/0(0,0)", [](CVoiceParserWorld& w) {
             EXPECT_EQ(0u, CVoiceChannelInfoManager::GetSingleton()->GetCategoryCount(2));
             ASSERT_EQ(1u, CSystemMessageManager::GetSingleton()->GetMessages().size());
             const CSystemMessageManager::SystemMessage& msg = CSystemMessageManager::GetSingleton()->GetMessages().back();
             EXPECT_EQ(201, msg.type);
             EXPECT_EQ(9u, msg.GetDataCount());
         }},
        {"46 makes me the owner", BecameOwnerRecord(), "0/24(rec,m1) 4/0(0,0)",
         [](CVoiceParserWorld& w) {
             EXPECT_EQ(kMe, w.Model().m_dwOwner);
             EXPECT_EQ(POWER_OWNER, w.Model().FindMember(kMe)->byPower);
             EXPECT_EQ(POWER_VISITOR, w.Model().FindMember(kOwner)->byPower);
             EXPECT_EQ(9u + 4 + 8, CSystemMessageManager::GetSingleton()->GetMessages().back().GetDataCount());
         }},
        {"46 once more keeps me the owner", BecameOwnerRecord(), "0/24(rec,m500) 4/0(0,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(POWER_OWNER, w.Model().FindMember(kMe)->byPower); },
         [](CVoiceParserWorld& w) { w.Model().m_dwOwner = kMe; }},
        {"57 raises 28 before and after the copy", SettingsRecord(), "0/28(rec,0@) 0/28(rec,i:renamed@renamed)",
         [](CVoiceParserWorld& w) {
             EXPECT_EQ(300, w.Model().m_hall.wMemberLimit);
             EXPECT_STREQ("renamed", CVoiceChannelInfoManager::GetSingleton()->FindChannelInfo(kChannelID)->szName);
         }},
        {"58 raises 29 before and after the copy", SubSettingsRecord(kFirst), "0/29(rec,0) 0/29(rec,s10:first again)"},
        {"58 of a sub-channel not in the model", SubSettingsRecord(99), "0/29(rec,0)"},
        {"100 keeps a higher score", ScoreRecord(300), "0/46(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(500u, w.Model().m_dwScore); },
         [](CVoiceParserWorld& w) { w.Model().m_dwScore = 500; }},
        {"100 takes a higher score", ScoreRecord(900), "0/46(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(900u, w.Model().m_dwScore); },
         [](CVoiceParserWorld& w) { w.Model().m_dwScore = 500; }},
        {"103 rank 0 of kind 1 is 101", RankRecord(protocol::RANK_POPULARITY, 0), "0/47(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(101u, w.Model().m_dwPopularityRank); },
         [](CVoiceParserWorld& w) { w.Model().m_dwPopularityRank = 7; }},
        {"103 rank 0 of kind 3 is 1001", RankRecord(protocol::RANK_SECOND, 0), "0/47(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(1001u, w.Model().m_dwRank); },
         [](CVoiceParserWorld& w) { w.Model().m_dwRank = 7; }},
        {"103 rank of kind 1", RankRecord(protocol::RANK_POPULARITY, 42), "0/47(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(42u, w.Model().m_dwPopularityRank); }},
        {"199 raises nothing on category 0", VoiceModeRecord(), "9/94(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(1, w.Model().m_hall.byVoiceMode); }},
        {"78 before the base data waits", ServerRecord(), "", [](CVoiceParserWorld& w) {
             EXPECT_TRUE(w.VoiceManager().m_bServerInfoPending);
             EXPECT_EQ("1.2.3.4", w.VoiceManager().m_strPendingServerAddress);
             EXPECT_EQ((std::list<uint16_t>{5000, 5001, 5002}), w.VoiceManager().GetCandidatePorts());
             EXPECT_EQ(nullptr, w.Engine());
         }},
        {"78 after the base data connects", ServerRecord(), "0/100(rec,0)",
         [](CVoiceParserWorld& w) {
             ASSERT_NE(nullptr, w.Engine());
             EXPECT_EQ(1, w.VoiceManager().GetEngineType());
             EXPECT_EQ("1.2.3.4", w.Engine()->m_address);
             EXPECT_EQ(5000, w.VoiceManager().GetCurrentPort());
             EXPECT_EQ(kMe, w.VoiceManager().m_dwCurrentID);
         },
         [](CVoiceParserWorld& w) { w.VoiceManager().m_bChannelEntered = true; }},
        {"78 for another channel", ServerRecord(kChannelID + 1), "",
         [](CVoiceParserWorld& w) { EXPECT_FALSE(w.VoiceManager().m_bServerInfoPending); }},
        {"94 moves the listed members", StatesRecord(protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, {{kMember, 2}, {600, 1}}, 2),
         "0/41(rec,0) 0/41(rec,1)", [](CVoiceParserWorld& w) {
             EXPECT_EQ(kOther, w.Model().FindMember(kMember)->wSubChannelID);
             EXPECT_EQ(2, w.Model().FindMember(kMember)->byState);
         }},
        {"94 whose count reaches past the record moves nobody",
         StatesRecord(protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, {{kMember, 2}}, 2), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(kFirst, w.Model().FindMember(kMember)->wSubChannelID); }, nullptr, false, true},
        {"126 sets the known members' states",
         StatesRecord(protocol::VOICE_PARA_MEMBER_STATES, {{kGuest, 2}, {600, 3}, {kMember, 4}}, 3),
         "0/64(rec,[m7=2,m6=4])"},
        {"126 whose count reaches past the record", StatesRecord(protocol::VOICE_PARA_MEMBER_STATES, {{kGuest, 2}}, 2), "",
         [](CVoiceParserWorld& w) { EXPECT_EQ(MEMBER_STATE_NORMAL, w.Model().FindMember(kGuest)->byState); }, nullptr, false,
         true},
        {"97 renames a member", MemberInfoRecord(kGuest, "renamed", 7), "0/43(rec,m7)",
         [](CVoiceParserWorld& w) { EXPECT_STREQ("renamed", w.Model().FindMember(kGuest)->szNickName); }},
        {"97 cuts a nickname to 32 bytes", MemberInfoRecord(kGuest, std::string(40, 'n'), 40), "0/43(rec,m7)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(std::string(32, 'n'), w.Model().FindMember(kGuest)->szNickName); }},
        {"97 whose length reaches past the record", MemberInfoRecord(kGuest, "renamed", 8), "",
         [](CVoiceParserWorld& w) { EXPECT_STREQ("nick", w.Model().FindMember(kGuest)->szNickName); }, nullptr, false, true},
        {"123 of a voice-forbidden member", SpeakingRecord(kGuest), "", nullptr,
         [](CVoiceParserWorld& w) { w.Model().FindMember(kGuest)->byState = MEMBER_STATE_VOICE_FORBIDDEN; }},
        {"123 of a known member", SpeakingRecord(kGuest), "0/63(rec,m7)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(1, w.Model().FindMember(kGuest)->bySpeaking); }},
        {"123 of an unknown member goes to the games", SpeakingRecord(600), "9/70(rec,0)"},
        {"216 of another sub-channel keeps the reception", Bytes(Voice<stReceptionCmd>(protocol::VOICE_PARA_RECEPTION_CANCELLED)),
         "", nullptr, [](CVoiceParserWorld& w) { w.Model().m_wReceptionSubChannel = kOther; }},
        {"1 notes the request", [] {
             stP2PTalkRequestCmd cmd;
             cmd.dwPeerID = kMember;
             cmd.dwConnectionID = 77;
             return Bytes(cmd);
         }(),
         "0/0(6,0)"},
        {"2 answering no request of ours", [] {
             stP2PTalkAnswerCmd cmd;
             cmd.dwRequesterID = kMember;
             cmd.byAnswer = protocol::P2P_TALK_ACCEPTED;
             return Bytes(cmd);
         }(),
         "", [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.VoiceManager().FindP2PVoiceSession(kMember)); }},
        {"17 goes to the games as well", Plain(protocol::VOICE_PARA_CREATE_MAIN_CHANNEL), "0/3(rec,14) 9/76(rec,0)", nullptr,
         nullptr, true},
        {"25 goes to the games as well", Bytes(Voice<stDeleteMainChannelResultCmd>(protocol::VOICE_PARA_DELETE_MAIN_CHANNEL)),
         "0/20(rec,0) 9/78(rec,0)"},
        // Game routing: every sub-command the game column names.
        {"game 20 adds the prepared sub-channel", SubResult(protocol::VOICE_PARA_CREATE_SUB_CHANNEL, 30), "9/113(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_NE(nullptr, w.Model().FindSubChannel(30)); }, InGame},
        {"game 22 removes the sub-channel", SubResult(protocol::VOICE_PARA_DELETE_SUB_CHANNEL, kSecond), "9/114(rec,10)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindSubChannel(kSecond)); }, InGame},
        {"game 34 in a sub-channel adds its move", EnteredRecord(600, kFirst), "9/61(rec,0) 9/63(13/38[21],0)", nullptr, InGame},
        {"game 37", [] {
             stMovedMeCmd cmd = Voice<stMovedMeCmd>(protocol::VOICE_PARA_MOVED_ME);
             cmd.wSubChannelID = kFirst;
             cmd.byResult = protocol::MOVE_RESULT_MOVED;
             cmd.dwMicHolder = kMember;
             return Bytes(cmd);
         }(),
         "9/112(rec,0)", [](CVoiceParserWorld& w) {
             EXPECT_EQ(kFirst, w.Model().FindMember(kMe)->wSubChannelID);
             EXPECT_EQ(kMember, w.Model().FindSubChannel(kFirst)->dwMicHolder);
         },
         InGame},
        {"game 38", MovedRecord(kMember, kFirst), "9/63(rec,0)", nullptr, InGame},
        {"game 40", LeftRecord(kGuest), "9/62(rec,0)", nullptr, InGame},
        {"game 48", [] {
             stPowerGivenCmd cmd = Voice<stPowerGivenCmd>(protocol::VOICE_PARA_POWER_GIVEN);
             cmd.dwUserID = kGuest;
             cmd.byPower = POWER_SUB_MANAGER;
             cmd.byResult = protocol::POWER_RESULT_DONE;
             cmd.wSubChannelID = kSecond;
             return Bytes(cmd);
         }(),
         "9/75(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(POWER_SUB_MANAGER, w.Model().FindSubChannel(kSecond)->GetPower(kGuest)); },
         InGame},
        {"game 50 lowers a manager to member", [] {
             stPowerRemovedCmd cmd = Voice<stPowerRemovedCmd>(protocol::VOICE_PARA_POWER_REMOVED);
             cmd.dwUserID = kSecondManager;
             cmd.wSubChannelID = kSecond;
             cmd.byResult = protocol::POWER_RESULT_DONE;
             return Bytes(cmd);
         }(),
         "9/74(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(POWER_MEMBER, w.Model().FindMember(kSecondManager)->byPower); },
         InGame},
        {"game 52 of me leaves the channel", [] {
             stMemberKickedCmd cmd = Voice<stMemberKickedCmd>(protocol::VOICE_PARA_MEMBER_KICKED);
             cmd.dwUserID = kMe;
             return Bytes(cmd);
         }(),
         "9/64(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(kOwner)); }, InGame},
        {"game 54", Plain(protocol::VOICE_PARA_SENT_TO_HALL), "9/65(rec,0)", nullptr, InGame, true},
        {"game 57 in the hall", SettingsRecord(), "9/79(rec,0) 9/107(0,0)", nullptr, InGame},
        {"game 58 of my sub-channel", SubSettingsRecord(kFirst), "9/107(10,0)", nullptr,
         [](CVoiceParserWorld& w) {
             InGame(w);
             w.Model().MoveMember(kMe, kFirst);
         }},
        {"game 63", TextRecord(kOwner, hello), "9/109(rec,0)", nullptr, InGame},
        {"game 78", ServerRecord(), "9/84(rec,0)", nullptr,
         [](CVoiceParserWorld& w) {
             InGame(w);
             w.VoiceManager().m_bChannelEntered = true;
         }},
        {"game 92", [] {
             stDispatchMemberCmd cmd = Voice<stDispatchMemberCmd>(protocol::VOICE_PARA_DISPATCH_MEMBER);
             cmd.dwUserID = kGuest;
             cmd.wSubChannelID = kOther;
             cmd.byState = MEMBER_STATE_NORMAL;
             return Bytes(cmd);
         }(),
         "9/67(rec,0)", [](CVoiceParserWorld& w) { EXPECT_EQ(kOther, w.Model().FindMember(kGuest)->wSubChannelID); }, InGame},
        {"game 94", StatesRecord(protocol::VOICE_PARA_DISPATCH_SUB_CHANNEL, {{kMember, 1}}, 1), "9/68(rec,0)", nullptr, InGame},
        {"game 121", UserRecord<stMemberStateCmd>(protocol::VOICE_PARA_MEMBER_STATE, kGuest), "9/72(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(0, w.Model().FindMember(kGuest)->byState); }, InGame},
        {"game 123", SpeakingRecord(kGuest), "9/70(rec,m7)", nullptr, InGame},
        {"game 172 mutes the stereo mix", Plain(protocol::VOICE_PARA_MUSIC_REPLY) + std::string(3, '\0'), "9/95(rec,1)", nullptr,
         InGame},
        {"game 198", Plain(protocol::VOICE_PARA_ENGINE_SWITCH_REFUSED), "9/96(rec,0)", nullptr, InGame},
        {"game 199", VoiceModeRecord(), "9/94(rec,0)", nullptr, InGame},
        {"game 200 in the hall", Bytes(Voice<stExtraSettingsCmd>(protocol::VOICE_PARA_EXTRA_SETTINGS)), "9/107(0,0)", nullptr,
         InGame},
        {"game 201", Plain(protocol::VOICE_PARA_PUSH_TO_TALK_ME), "9/85(rec,0)", nullptr, InGame, true},
        {"game 202", Plain(protocol::VOICE_PARA_PUSH_TO_TALK_ALL), "9/86(rec,0)", nullptr, InGame, true},
        {"game 204 revokes his powers", UserRecord<stMemberRemovedCmd>(protocol::VOICE_PARA_MEMBER_LOCKED, kGeneral),
         "9/83(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(0, w.Model().m_hall.GetPower(kGeneral)); }, InGame},
        {"game 209 of me leaves the channel", UserRecord<stMemberRemovedCmd>(protocol::VOICE_PARA_KICKED_OUT, kMe), "9/66(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(kOwner)); }, InGame},
        {"game 219 leaves the channel", Plain(protocol::VOICE_PARA_NETWORK_EXIT), "9/88(rec,0)",
         [](CVoiceParserWorld& w) { EXPECT_EQ(nullptr, w.Model().FindMember(kOwner)); }, InGame},
        {"game 224 of my room", Bytes(Voice<stFaceLengthLimitsCmd>(protocol::VOICE_PARA_FACE_LENGTH_LIMITS)),
         "0/161(rec,0) 9/107(0,0)", nullptr, InGame},
    };
}

class VoiceParserCases : public ::testing::Test {};

} // namespace

TEST_F(VoiceParserCases, RecordInModelChangeAndEventsOut)
{
    for (const stCase& c : Cases()) {
        SCOPED_TRACE(c.pszName);
        CVoiceParserWorld world;
        if (c.setup)
            c.setup(world);
        world.Feed(c.record);
        EXPECT_EQ(c.pszEvents, world.Events());
        if (c.check)
            c.check(world);
    }
}

// A record cut short changes nothing and, unless it is passed on whole,
// raises nothing; garbage behind a record is padding and changes nothing of
// what the record does.
TEST_F(VoiceParserCases, CutAndLengthenedRecords)
{
    for (const stCase& c : Cases()) {
        if (c.bMalformed)
            continue;
        SCOPED_TRACE(c.pszName);
        std::string valid;
        {
            CVoiceParserWorld world;
            if (c.setup)
                c.setup(world);
            world.Feed(c.record);
            world.Events();
            valid = world.Snapshot();
        }
        CVoiceParserWorld world;
        if (c.setup)
            c.setup(world);
        const std::string before = world.Snapshot();
        for (size_t n = 0; n < c.record.size(); ++n) {
            world.Feed(c.record.substr(0, n));
            EXPECT_EQ(before, world.Snapshot()) << "cut at " << n;
            const std::string events = world.Events();
            if (!c.bPassedWhole) {
                EXPECT_EQ("", events) << "cut at " << n;
            }
        }
        CVoiceParserWorld lengthened;
        if (c.setup)
            c.setup(lengthened);
        lengthened.Feed(c.record + std::string(CVoiceParserWorld::kGarbage, sizeof(CVoiceParserWorld::kGarbage)));
        EXPECT_EQ(valid, lengthened.Snapshot());
    }
}

TEST_F(VoiceParserCases, OnlyTheTalkRecordsAnswerTrue)
{
    struct stRow {
        std::string record;
        bool bExpected;
    } rows[] = {
        {Bytes(stP2PTalkRequestCmd()), true},
        {Bytes(stP2PTalkAnswerCmd()), true},
        {Bytes(stP2PTalkEndCmd()), true},
        {Bytes(stP2PTalkRequestCmd()).substr(0, 13), false},
        {EnteredRecord(600, kFirst), false},
        {Plain(protocol::VOICE_PARA_SEARCH_ONE), false},
        {Plain(0), false},
        {Plain(4), false},
        {Plain(225), false},
        {Plain(255), false},
        {std::string("\x0D", 1), false},
    };
    CVoiceParserWorld world;
    for (const stRow& row : rows) {
        SCOPED_TRACE(row.record.size() > 1 ? static_cast<uint8_t>(row.record[1]) : 0);
        EXPECT_EQ(row.bExpected, world.Feed(row.record));
    }
}

TEST_F(VoiceParserCases, InlineRowsPassTheRecordWithTheirWords)
{
    struct stRow {
        uint8_t para;
        const char* pszEvents;
    } rows[] = {
        {41, "0/27(0,0)"},   {42, "0/21(rec,0)"},  {44, "0/22(rec,0)"},   {59, "0/99(rec,0)"},   {74, "0/17(0,0)"},
        {75, "0/18(rec,0)"}, {77, "0/19(rec,0)"},  {105, "0/48(rec,0)"},  {113, "0/66(rec,0)"},  {114, "0/57(rec,0)"},
        {117, "0/58(rec,0)"}, {125, "0/61(rec,0)"}, {144, "0/79(rec,14)"}, {148, "0/87(rec,14)"}, {162, "0/102(rec,0)"},
        {166, "0/91(rec,0)"}, {169, "0/92(rec,0)"}, {170, "0/93(rec,0)"},  {174, "0/103(rec,0)"}, {176, "0/104(rec,0)"},
        {183, "0/96(rec,0)"}, {185, "0/95(rec,0)"}, {186, "0/97(rec,0)"},  {190, "0/115(rec,0)"}, {191, "0/113(rec,0)"},
        {192, "0/114(rec,0)"}, {193, "0/112(rec,0)"}, {195, "0/116(rec,0)"}, {198, "0/122(rec,0)"}, {201, "0/105(rec,0)"},
        {202, "0/106(rec,0)"}, {203, "0/128(rec,0)"}, {207, "0/130(rec,0)"}, {208, "0/52(rec,0)"},  {212, "0/107(rec,14)"},
    };
    CVoiceParserWorld world;
    for (const stRow& row : rows) {
        SCOPED_TRACE(row.para);
        world.Feed(Plain(row.para));
        EXPECT_EQ(row.pszEvents, world.Events());
    }
    world.Feed(Plain(protocol::VOICE_PARA_ENGINE_SWITCH_REFUSED).substr(0, 13));
    EXPECT_EQ("", world.Events()) << "198 is for the current channel only";
}

TEST_F(VoiceParserCases, VoiceServerBeforeTheBaseDataIsLogged)
{
    CVoiceParserWorld world;
    const std::string logged = LoggedBy([&] { world.Feed(ServerRecord()); });
    const std::string expected = appWideToAnsi(L"过早收到引擎IP和端口信息：dwGroupID[") + std::to_string(kChannelID) + "], IP[1.2.3.4:5000]";
    EXPECT_NE(std::string::npos, logged.find(expected)) << logged;

    const std::string other = LoggedBy([&] { world.Feed(ServerRecord(kChannelID + 1)); });
    EXPECT_NE(std::string::npos, other.find(appWideToAnsi(L"收到与当前频道不匹配的语音服务器IP和端口"))) << other;
}

TEST_F(VoiceParserCases, KaraokeServerAppliesTheOwnLevelAndVolume)
{
    CVoiceParserWorld world;
    world.VoiceManager().m_bChannelEntered = true;
    world.Model().m_hall.byVoiceFlag = 1;
    world.Model().m_hall.byVoiceMode = 1;
    world.Me().m_sysSet.voiceChannelSetExtra.dwValue = 70;
    world.Feed(ServerRecord());
    ASSERT_NE(nullptr, world.Engine());
    EXPECT_EQ(2, world.VoiceManager().GetEngineType());
    EXPECT_EQ(70, world.Engine()->m_nOutputVolume);
    EXPECT_EQ("0/100(rec,0)", world.Events());
}

// ---- over a real connection ----

TEST(VoiceParserDispatch, MemberRecordsFromTheServerReachTheModelAndTheBus)
{
    CMainConnectionRig rig;
    CChannelFixture fixture;
    CRecordingBus bus;
    rig.App().SetCommandBus(&bus);
    RegisterVoiceParsers(rig.App().GetParserManager());
    rig.DispatchToParsers();
    {
        CFakeServer server;
        ASSERT_TRUE(server.Start());
        server.Reply(EnteredRecord(600, kFirst)).Reply(MovedRecord(600, kOther)).Flush().Reply(LeftRecord(kGuest)).Flush(3);
        ASSERT_TRUE(rig.Connect(server.GetPort()));
        ASSERT_TRUE(server.WaitDone()) << server.GetError();
        ASSERT_TRUE(PumpUntil([&] { return bus.m_events.size() >= 5; })) << bus.Joined();
    }
    const ChannelMember* pMember = fixture.Model().FindMember(600);
    ASSERT_NE(nullptr, pMember);
    EXPECT_EQ(kOther, pMember->wSubChannelID);
    EXPECT_EQ(nullptr, fixture.Model().FindMember(kGuest));
    ASSERT_EQ(5u, bus.m_events.size());
    const char* kExpected[] = {"0/8(", "0/9(", "0/83(", "0/11(", "0/86("};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(0u, bus.m_events[i].find(kExpected[i])) << bus.m_events[i];
}
