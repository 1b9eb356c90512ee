#pragma once
// The voice-channel model as the shell reaches it: whether the user is in a
// channel, which one, its kind, its members and sub-channels, its base
// settings and a sub-channel creation in progress. The channel parsers keep
// it; the main frame and the games' COM methods read it. UI thread only.
#include "WySystem/Singleton.h"

#include <cstdint>
#include <map>
#include <vector>

struct ChannelMember {
    uint32_t dwUserID = 0;
    uint8_t byPower = 0;          // role code; 5 and below manage the channel
    uint16_t wSubChannelID = 0;   // 0: the main channel
    char szNickName[33] = {};
    bool bSpeaking = false;
    uint8_t byExtra = 0;          // passed on to games as it is
    uint16_t wValue = 0;          // passed on to games with the member lists
    uint8_t byFlags[4] = {};
};

struct SubChannel {
    enum { MIC_FREE = 1, MIC_MANAGERS = 2, MIC_QUEUE = 3 };

    uint16_t wID = 0;
    uint16_t wParentID = 0;
    uint8_t byLevel = 0;
    uint8_t byMicMode = MIC_FREE;
    uint32_t dwMicTime = 0;              // seconds a speaker of the queue holds the microphone
    std::vector<uint32_t> micQueue;      // user ids; the head holds the microphone
    uint32_t dwMemberCount = 0;
    char szName[41] = {};
    // Settings games receive as they are.
    uint8_t bySetting0 = 0;
    uint16_t wSettingWord = 0;
    uint8_t bySetting2 = 0;
    uint16_t wSetting3 = 0;
    uint16_t wSetting4 = 0;
    uint16_t wSetting5 = 0;
    uint8_t bySetting6 = 0;
};

// The body of the base-settings request, as the model keeps it.
#pragma pack(push, 1)
struct stChannelBaseSettings {
    uint16_t w14 = 0;
    uint16_t w16 = 0;
    uint8_t by18 = 0;
    uint8_t by19 = 0;
    uint8_t by20 = 0;
    uint8_t by21 = 0;
    char szSecondText[33] = {};
    char szName[41] = {};
    uint8_t by96 = 3;
    uint32_t dw97 = 300;
    uint8_t by101 = 0;
    uint8_t by102 = 0;
    uint8_t by103 = 0;
    uint8_t by104 = 0;
    uint8_t byTail[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(stChannelBaseSettings) == 109 - 14, "base settings follow the channel id");

struct stPendingSubChannel {
    char szName[41] = {};
    uint8_t byLevel = 0;
    uint16_t wParentID = 0;
    uint8_t byWithPassword = 0;
};

class CVoiceChannel {
public:
    static const size_t kNameBytes = 41;
    enum { KIND_ORDINARY = 0, KIND_GAME = 1 };

    virtual ~CVoiceChannel() = default;
    // Empties the model: not in a channel, id 0, no name, members or
    // sub-channels, default settings.
    virtual void Reset();

    ChannelMember* FindMember(uint32_t dwUserID);
    // 0 gives the main channel's own record.
    SubChannel* FindSubChannel(uint16_t wID);
    // The user's place in the sub-channel's queue; the queue length when absent.
    uint32_t GetMicQueuePos(const SubChannel& sub, uint32_t dwUserID) const;
    // The user at the head of the queue; 0 when empty.
    uint32_t GetMicQueueHead(const SubChannel& sub) const;
    // Whether the member may talk in his sub-channel, and the queue form.
    bool CanMemberSpeak(const ChannelMember& member);
    bool CanMemberHoldMic(const ChannelMember& member);

    bool m_bInChannel = false;
    uint64_t m_qwChannelID = 0;
    char m_szName[kNameBytes] = {};
    uint8_t m_byKind = KIND_ORDINARY;
    bool m_bEntered = false;
    std::map<uint32_t, ChannelMember> m_members;
    // Ordered by id; 0 is the main channel's own record.
    std::map<uint16_t, SubChannel> m_subChannels;
    stChannelBaseSettings m_baseSettings;
    stPendingSubChannel m_pendingSubChannel;
};

// The model of the current channel; null while there is none.
class CMainVoiceChannel : public CVoiceChannel, public Singleton<CMainVoiceChannel> {
public:
    // The logged-on user's member; null when he is none.
    ChannelMember* GetMyMember();
};

// The game's own voice channel: its members as the server lists them.
class CGameVoiceChannel : public Singleton<CGameVoiceChannel> {
public:
    static const size_t kMemberBytes = 104;
    std::vector<std::vector<uint8_t>> m_members;
};
