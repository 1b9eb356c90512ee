#pragma once
// The in-memory picture of the one voice channel the user is in: the hall
// (the main channel), its sub-channels below it, the members present in
// each room, the roles held in each, the microphone queues, the channel's
// settings and the user's own choices in it. The voice parsers write it; the
// windows and the games' COM server read it. UI thread only, no locks.
//
// Records are held by value: each sub-channel in its parent's children, each
// member in the members of the room he is in. Two indexes of plain pointers
// into that storage reach every member and every sub-channel by id; every
// operation below keeps them in step, and a pointer a lookup returns stays
// valid only until the next change of the model.
#include "IMLib/Protocol/ChannelRoles.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "WySystem/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CVoiceChannel;

// Staff kinds, independent of the role.
enum {
    STAFF_NONE = 0,
    STAFF_SUPER_ADMIN = 1,
    STAFF_CUSTOMER_SERVICE = 2,
    STAFF_OFFICIAL_ADMIN = 3,
};

// Member states.
enum {
    MEMBER_STATE_NORMAL = 1,
    MEMBER_STATE_SILENCED = 2,     // voice and text forbidden
    MEMBER_STATE_VOICE_FORBIDDEN = 3,
    MEMBER_STATE_TEXT_FORBIDDEN = 4,
};

// One member present in a room of the channel.
struct ChannelMember {
    static const size_t kNickBytes = 33;
    static const size_t kChannelNameBytes = 41;

    // An empty member: level 5, outside the levels 1 to 3, so that every
    // level test of the predicates fails for it; state 1.
    ChannelMember();
    // At most 32 bytes of the nickname are copied; state 1, no current
    // channel, no flags.
    ChannelMember(uint32_t dwUserID, const char* pszNickName, uint8_t byLevel, uint16_t wSubChannelID, uint8_t byIconRow,
                  uint8_t byPower, uint8_t byStaffKind);

    uint32_t dwUserID;
    uint8_t byPower;            // in the context of the room he is in
    uint8_t byStaffKind;
    uint8_t byLevel;            // of his room: 1 hall, 2 and 3 the sub-channel levels
    uint16_t wSubChannelID;     // 0 the hall
    char szNickName[kNickBytes];
    uint8_t byIconRow;          // 1 the alternate row of role icons
    uint8_t byState;
    uint64_t qwCurChannelID;    // the channel the server names as his current one
    uint32_t dwCurChannelValue;
    char szCurChannelName[kChannelNameBytes];
    uint8_t bySpare;
    uint8_t byVoiceRefused;     // the logged-on user refuses his voice
    uint8_t byTextRefused;      // ... his text
    uint8_t bySpeaking;
};

// A role holder of a room, as the manager list shows him.
struct stChannelMaster {
    uint32_t dwUserID = 0;
    char szNickName[ChannelMember::kNickBytes] = {};
    uint8_t byPower = 0;
};

// The hall or one sub-channel, with everything in it.
struct SubChannel {
    enum { MIC_FREE = 1, MIC_MANAGERS = 2, MIC_QUEUE = 3 };
    static const size_t kNameBytes = 41;
    static const size_t kAnnouncementBytes = 1055;
    static const uint8_t kDefaultTextPermission = protocol::SUB_CHANNEL_DEFAULT_TEXT_PERMISSION;
    static const uint32_t kDefaultMicTime = protocol::SUB_CHANNEL_DEFAULT_MIC_TIME;
    static const uint16_t kDefaultFaceLimit = 5;
    static const uint16_t kDefaultLengthLimit = 20;
    static const uint32_t kDefaultExtraInfo = 7248;

    // Empty containers; every field 0 but the defaults above, mic mode 1 and
    // grab-mic allowed 1.
    SubChannel();
    // The record of a sub-channel the server announced; pszName may be null.
    SubChannel(const char* pszName, uint8_t byLevel, uint32_t dwChannelLow, uint32_t dwChannelHigh, uint8_t byPassword, uint16_t wID,
               uint16_t wParentID);

    // Member placement: the copy stored here takes the power this room gives
    // him (its power entry; a role of 1 to 5 held elsewhere shows as 6 here),
    // and the caller's record gets the same power back. In a model he leaves
    // any other room first, and the indexes, the staff kinds, the own member
    // and the refused flags follow.
    void AddMember(ChannelMember& member);
    // False when he is not in this room; his power entry stays.
    bool RemoveMember(uint32_t dwUserID);

    // A role given in this room: 1 to 4 spread into every room below (3 as
    // 4 there), 5 stays here, 0 and 6 and above are taken back here and
    // below, except that taking back a hall manager leaves the rooms below.
    void SetPower(uint32_t dwUserID, uint8_t byPower);
    // A power entry as the entry list gives it: 4 and 5 stay here, others
    // spread as above.
    void SetPowerRecursive(uint32_t dwUserID, uint8_t byPower);
    // The power entry of the user here; 0 when he holds none.
    uint8_t GetPower(uint32_t dwUserID) const;

    // The queue holds user ids, head first. Positions count from 0.
    uint32_t PushMicQueue(uint32_t dwUserID);
    // The position the user had; the length when he was not queued.
    uint32_t RemoveFromMicQueue(uint32_t dwUserID);
    // Only when the user stands at dwOldPos: he is taken out and put before
    // the entry at dwNewPos of what remains (at the end past it).
    void MoveInMicQueue(uint32_t dwUserID, uint32_t dwNewPos, uint32_t dwOldPos);

    uint8_t byPassword;
    char szName[kNameBytes];
    uint8_t byLevel;            // 1 hall, 2 first level, 3 second level
    uint16_t wParentID;         // 0 for the hall and the first level
    uint16_t wID;               // 0 the hall
    uint64_t qwChannelID;
    uint8_t byMicMode;
    uint8_t byTextPermission;   // bit 1 everybody, bit 0 visitors may chat
    uint8_t byGrabMicAllowed;
    uint32_t dwMicTime;         // seconds of one turn
    uint8_t byControlledMic;    // a manager gives the microphone to dwMicHolder
    uint32_t dwMicHolder;
    uint32_t diceInitiatorId;
    uint8_t diceRunning;
    uint32_t diceActivityId;
    uint16_t wMemberLimit;
    uint16_t wTextInterval;     // seconds between two public texts of a member
    char szAnnouncement[kAnnouncementBytes];
    uint32_t dwCreated;         // server seconds
    uint16_t wOrder;            // among its siblings
    uint8_t byTicketSwitch;
    uint8_t byVoiceFlag;        // the hall's: karaoke offered
    uint8_t byVoiceMode;        // the hall's: 1 karaoke, 0 conversation
    uint32_t dwItemColour;
    uint16_t wFaceLimit;
    uint8_t byLengthFlag;       // bits 0 visitors, 1 guests, 2 members
    uint16_t wLengthLimit;
    uint32_t dwExtraInfo;       // grab-mic and dice rights bits
    std::map<uint32_t, ChannelMember> members;   // of this room only
    std::map<uint16_t, SubChannel> children;
    std::vector<uint32_t> micQueue;
    std::map<uint32_t, uint8_t> powers;          // role holders, powers 1 to 5
    std::map<uint32_t, stChannelMaster> managers;

private:
    friend class CVoiceChannel;
    // The model whose indexes this record's rooms belong to; null for a
    // record not stored in a model. A copy belongs to no model, and an
    // assignment keeps the record's own.
    struct COwner {
        COwner() = default;
        COwner(const COwner&) {}
        COwner& operator=(const COwner&) { return *this; }
        CVoiceChannel* p = nullptr;
    };
    COwner m_owner;
};

class CVoiceChannel {
public:
    static const uint32_t kDefaultRank = 1001;
    static const uint32_t kDefaultPopularityRank = 101;
    static const uint8_t kDefaultNetLine = 255;

    // In the reset state.
    CVoiceChannel();
    virtual ~CVoiceChannel() = default;
    CVoiceChannel(const CVoiceChannel&) = delete;
    CVoiceChannel& operator=(const CVoiceChannel&) = delete;

    // Empties the channel for leaving or entering one: rooms, members and
    // choices go, the channel fields return to their defaults, and the
    // hall keeps its microphone, ticket, voice, colour and text-limit
    // settings for the next channel's base data to set again. The
    // game-channel flag stays.
    virtual void Reset();

    uint64_t GetChannelID() const { return m_hall.qwChannelID; }
    bool IsGameChannel() const { return m_dwGameChannel != 0; }

    // Lookups: null or 0 when not found.
    // 0 gives the hall, even outside a channel.
    SubChannel* FindSubChannel(uint16_t wID);
    const SubChannel* FindSubChannel(uint16_t wID) const;
    ChannelMember* FindMember(uint32_t dwUserID);
    const ChannelMember* FindMember(uint32_t dwUserID) const;
    // The user's manager record in the room he is in.
    stChannelMaster* FindSubChannelMemberInfo(uint32_t dwUserID);
    // The members of the room's own members map: 0 the hall's.
    size_t GetSubChannelMemberCount(uint16_t wID) const;
    // Every member of the channel.
    size_t GetTotalMemberCount() const { return GetTotalMemberCount(m_hall); }
    // The members of a record and of every record below it.
    size_t GetTotalMemberCount(const SubChannel& record) const;
    // The sub-channels below a record.
    size_t GetSubChannelTotalCount(const SubChannel& record) const;
    // Every sub-channel of the channel, the hall not counted.
    size_t GetSubChannelCount() const { return m_subChannelIndex.size(); }
    uint32_t GetMicQueueHead(const SubChannel& record) const;
    uint32_t GetMicQueuePos(const SubChannel& record, uint32_t dwUserID) const;

    const std::map<uint32_t, ChannelMember*>& GetMemberIndex() const { return m_memberIndex; }
    const std::map<uint16_t, SubChannel*>& GetSubChannelIndex() const { return m_subChannelIndex; }

    // Predicates. Members may be null.
    bool IsMemberVoiceAllowed(const ChannelMember* pMember) const;
    bool IsMemberTextAllowed(const ChannelMember* pMember) const;
    bool IsMemberSpeaking(const ChannelMember* pMember) const;
    // A staff member of kind 1 or 3 who entered invisibly watches only.
    bool IsViewerRestricted(const ChannelMember* pMember) const;
    // Whether the member may talk now in his room, and the form the
    // microphone queue needs: both read the logged-on user's microphone
    // mute and voice broadcast switches.
    bool CanMemberSpeak(const ChannelMember* pMember) const;
    bool CanMemberHoldMic(const ChannelMember* pMember) const;
    bool IsVoiceRefused(uint32_t dwUserID) const;
    bool IsTextRefused(uint32_t dwUserID) const;
    // A manager of the level his room is on.
    bool IsMemberManager(uint32_t dwUserID) const;
    bool HasNoPower(uint32_t dwUserID) const;
    bool IsHallManager(uint32_t dwUserID) const;
    bool IsManagerInOwnSubChannel(uint32_t dwUserID) const;
    bool IsSubChannelManager(uint16_t wID, uint32_t dwUserID) const;
    bool CanManageMember(const ChannelMember* pTarget, const ChannelMember* pActor) const;
    // By the actor's power entry in the target's room.
    bool HasSubChannelRight(uint32_t dwActorID, const ChannelMember* pTarget) const;
    bool IsSubChannelManagerOf(uint16_t wID, const ChannelMember* pMember) const;

    // A copy of the record is stored under its parent (0 the hall; false
    // when there is none) one level below it, replacing a sub-channel of
    // the same id; it arrives without members or rooms of its own. With
    // bInheritPowers the parent's roles are copied in.
    bool AddSubChannel(const SubChannel& record, bool bInheritPowers);
    // Its members and those of the rooms below it go to the hall (a
    // first-level sub-channel) or to its parent. 0 is refused.
    bool RemoveSubChannel(uint16_t wID);

    bool RemoveMember(uint32_t dwUserID);
    // A move to a room that is not there takes the member out of the model
    // (false); he arrives with state 1 when he was speaking, not speaking,
    // with the power the new room gives him.
    bool MoveMember(uint32_t dwUserID, uint16_t wToID);
    // Members go; the rooms stay.
    void ClearAllMembers();

    void SetMemberPower(uint32_t dwUserID, uint16_t wSubChannelID, uint8_t byPower, bool bUpdateMember);
    void RevokeAllPowers(uint32_t dwUserID);
    // Every role of one room but the hall manager is written into another,
    // 3 as 4.
    void InheritPowers(uint16_t wFromID, uint16_t wToID);
    void ReplaceUserID(uint32_t dwOldID, uint32_t dwNewID);

    // byWhat: 0 voice, 1 text; an entry of 2 refuses both.
    void AddRefusedContact(uint32_t dwUserID, uint8_t byWhat);
    void RemoveRefusedContact(uint32_t dwUserID, uint8_t byWhat);

    // The settings the base-settings request carries, from the hall and the
    // channel fields; no password.
    stChannelBaseSettings GetBaseSettings() const;

    SubChannel m_hall;
    uint8_t m_byEnterRetries = 0;
    uint8_t m_byStealthEntry = 0;      // entered invisibly
    uint8_t m_byIconKind = 0;          // 1 the custom icon m_szIconName
    uint32_t m_dwIconNumber = 1;
    char m_szIconName[65] = {};
    uint32_t m_dwOwner = 0;
    uint8_t m_byFindMode = 0;          // 1 found by id only
    uint32_t m_dwScore = 0;
    uint32_t m_dwRank = kDefaultRank;
    uint32_t m_dwPopularityRank = kDefaultPopularityRank;
    uint8_t m_byChannelType = 0;
    uint32_t m_dwSubType = 0;          // the main game within the type
    uint8_t m_byNetLine = kDefaultNetLine;
    uint8_t m_byMembersOnly = 0;
    uint16_t m_wReceptionSubChannel = 0;
    uint32_t m_dwMicTurnStart = 0;
    uint32_t m_dwMicTurnLength = 0;
    std::map<uint32_t, uint8_t> m_staffKinds;        // kinds 1 to 3 present
    std::map<uint32_t, uint8_t> m_refusedContacts;   // 0 voice, 1 text, 2 both
    // The sub-channel a game asked to create, until the server made it.
    SubChannel m_pendingSubChannel;
    uint8_t m_byInChannel = 0;
    uint32_t m_dwGameChannel = 0;

protected:
    ChannelMember* m_pMyMember = nullptr;

private:
    friend struct SubChannel;

    SubChannel* FindRecordOf(const ChannelMember& member);
    const SubChannel* FindRecordOf(const ChannelMember& member) const;
    enum enSpeakGate { GATE_REFUSED, GATE_BROADCAST, GATE_BY_MODE };
    enSpeakGate CheckSpeakGate(const ChannelMember* pMember, const SubChannel** ppRecord) const;
    bool MayTalk(const ChannelMember* pMember, bool bHoldMic) const;
    // The record, the rooms below it and their members leave the indexes.
    void UnindexTree(SubChannel& record);
    // Every member of the record goes to the target, then the record is
    // emptied of members.
    void MoveAllMembers(SubChannel& from, SubChannel& to);
    void MoveDescendantsMembers(SubChannel& record, SubChannel& to);
    static void ClearSubChannel(SubChannel& record);

    std::map<uint32_t, ChannelMember*> m_memberIndex;
    std::map<uint16_t, SubChannel*> m_subChannelIndex;
};

// The model of the channel the user is in.
class CMainVoiceChannel : public CVoiceChannel, public Singleton<CMainVoiceChannel> {
public:
    // The logged-on user's member; null when he is none. The pointer is
    // kept until it no longer names him.
    ChannelMember* GetMyMember();
};
