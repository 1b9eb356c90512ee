#pragma once
// The one channel of the voice tests: the hall, the first-level
// sub-channels 10 and 20, the second-level sub-channel 11 below 10, and a
// member of every power and staff kind, the logged-on user among them. The
// roles are given as the server gives them, through the rooms' power
// entries, before the members are placed.
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"

#include <cstdint>

namespace channel_fixture {

const uint64_t kChannelID = 0x0000004500000017ull;
const uint16_t kFirst = 10;
const uint16_t kSecond = 11;   // below kFirst
const uint16_t kOther = 20;

// Users, and the room each sits in.
const uint32_t kOwner = 1;          // hall, power 1
const uint32_t kGeneral = 2;        // hall, power 2
const uint32_t kSubManager = 3;     // kFirst, manager there (3), so 4 in kSecond
const uint32_t kInherited = 4;      // kSecond, manager of kFirst: shows 4
const uint32_t kHallManager = 5;    // hall, power 5
const uint32_t kMember = 6;         // kFirst
const uint32_t kGuest = 7;          // kSecond
const uint32_t kVisitor = 8;        // kOther
const uint32_t kSecondManager = 9;  // kSecond, manager there (3)
const uint32_t kSuperAdmin = 101;   // hall, staff kind 1, visitor
const uint32_t kService = 102;      // kFirst, staff kind 2, member
const uint32_t kOfficial = 103;     // kOther, staff kind 3, visitor
const uint32_t kMe = 500;           // hall, visitor, the logged-on user

// A model of CMainVoiceChannel whose own-member cache the tests can see.
class CInspectedChannel : public CMainVoiceChannel {
public:
    const ChannelMember* CachedMyMember() const { return m_pMyMember; }
};

inline void Place(CVoiceChannel& model, uint32_t dwUserID, uint16_t wSub, uint8_t byPower, uint8_t byStaffKind = STAFF_NONE)
{
    SubChannel* pRecord = model.FindSubChannel(wSub);
    ChannelMember member(dwUserID, "nick", pRecord->byLevel, wSub, 0, byPower, byStaffKind);
    pRecord->AddMember(member);
}

// Fills a reset model; bStealth: the user entered invisibly.
inline void Build(CVoiceChannel& model, bool bStealth)
{
    model.m_hall.qwChannelID = kChannelID;
    model.m_hall.byLevel = 1;
    model.m_byInChannel = 1;
    model.m_byStealthEntry = bStealth ? 1 : 0;
    model.AddSubChannel(SubChannel("first", 0, 0x17, 0x45, 0, kFirst, 0), false);
    model.AddSubChannel(SubChannel("second", 0, 0x17, 0x45, 0, kSecond, kFirst), false);
    model.AddSubChannel(SubChannel("other", 0, 0x17, 0x45, 0, kOther, 0), false);
    model.m_hall.SetPower(kOwner, POWER_OWNER);
    model.m_hall.SetPower(kGeneral, POWER_GENERAL_MANAGER);
    model.m_hall.SetPower(kHallManager, POWER_HALL_MANAGER);
    model.FindSubChannel(kFirst)->SetPower(kSubManager, POWER_SUB_MANAGER);
    model.FindSubChannel(kFirst)->SetPower(kInherited, POWER_SUB_MANAGER);
    model.FindSubChannel(kSecond)->SetPower(kSecondManager, POWER_SUB_MANAGER);
    Place(model, kOwner, 0, POWER_OWNER);
    Place(model, kGeneral, 0, POWER_GENERAL_MANAGER);
    Place(model, kHallManager, 0, POWER_HALL_MANAGER);
    Place(model, kSuperAdmin, 0, POWER_VISITOR, STAFF_SUPER_ADMIN);
    Place(model, kMe, 0, POWER_VISITOR);
    Place(model, kSubManager, kFirst, POWER_SUB_MANAGER);
    Place(model, kMember, kFirst, POWER_MEMBER);
    Place(model, kService, kFirst, POWER_MEMBER, STAFF_CUSTOMER_SERVICE);
    Place(model, kInherited, kSecond, POWER_SUB_MANAGER);
    Place(model, kGuest, kSecond, POWER_GUEST);
    Place(model, kSecondManager, kSecond, POWER_SUB_MANAGER);
    Place(model, kVisitor, kOther, POWER_VISITOR);
    Place(model, kOfficial, kOther, POWER_VISITOR, STAFF_OFFICIAL_ADMIN);
}

// The logged-on user and the model, made and removed around each test.
class CChannelFixture {
public:
    explicit CChannelFixture(bool bStealth = false)
    {
        m_pMainChar = CMainCharacter::NewInstance();
        m_pMainChar->m_id = kMe;
        m_pModel = new CInspectedChannel;
        Build(*m_pModel, bStealth);
    }
    ~CChannelFixture()
    {
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
    }
    CChannelFixture(const CChannelFixture&) = delete;
    CChannelFixture& operator=(const CChannelFixture&) = delete;

    CInspectedChannel& Model() { return *m_pModel; }
    CMainCharacter& MainChar() { return *m_pMainChar; }
    ChannelMember* Member(uint32_t dwUserID) { return m_pModel->FindMember(dwUserID); }

private:
    CMainCharacter* m_pMainChar = nullptr;
    CInspectedChannel* m_pModel = nullptr;
};

} // namespace channel_fixture
