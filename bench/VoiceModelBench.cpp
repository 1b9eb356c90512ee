// The voice-channel model at the size of a large channel: 20,000 members
// placed over 500 sub-channels (100 of the first level, four below each),
// then every member moved once to another room. Each should stay under
// 100 ms in every pass; the slowest pass of each has the verdict, beside
// the slowest pass of the same members placed and moved the plain way: a
// vector of members per room and an index of where each is. The bench fails
// when members are lost.
#include "Bench.h"

#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {
const uint16_t kFirstLevel = 100;
const uint16_t kBelowEach = 4;
const uint32_t kMembers = 20000;
const int kPasses = 5;
const double kBudgetMs = 100;

// Maps a member number to a room id from 1 to 500, in turn: 499 gives 500, and 500 gives 1 again.
// 20,000 members thus make 40 in each room, and id 0 never comes out.
uint16_t RoomOf(uint32_t n)
{
    return static_cast<uint16_t>(1 + n % (kFirstLevel * (kBelowEach + 1)));
}

// Ids run in one sequence, each first-level room followed by its four sub-rooms: 1 with 2 to 5,
// then 6 with 7 to 10, up to 496 with 497 to 500. These are the ids RoomOf gives, so the two must
// change together.
void BuildRooms(CVoiceChannel& model)
{
    model.m_hall.byLevel = 1;
    uint16_t wID = 1;
    for (uint16_t i = 0; i < kFirstLevel; ++i) {
        const uint16_t wParent = wID++;
        model.AddSubChannel(SubChannel("room", 0, 0, 0, 0, wParent, 0), false);
        model.FindSubChannel(wParent)->SetPower(wParent, POWER_SUB_MANAGER);
        for (uint16_t k = 0; k < kBelowEach; ++k)
            model.AddSubChannel(SubChannel("room", 0, 0, 0, 0, wID++, wParent), true);
    }
}

// The rooms must be built first, as the found room is used without a null check. The lookup and
// the making of the member are inside the measured time.
double Place(CVoiceChannel& model)
{
    const double dStart = bench::Seconds();
    for (uint32_t n = 0; n < kMembers; ++n) {
        SubChannel* pRoom = model.FindSubChannel(RoomOf(n));
        ChannelMember member(1000 + n, "member", pRoom->byLevel, pRoom->wID, 0, POWER_MEMBER, STAFF_NONE);
        pRoom->AddMember(member);
    }
    return (bench::Seconds() - dStart) * 1000;
}

// Needs Place to have run, with the same ids from 1000 up. A shift of 7 is no multiple of 500, so
// each target differs from the member's present room: member 0 goes from room 1 to 8, member 495
// from 496 to 3.
double MoveAll(CVoiceChannel& model)
{
    const double dStart = bench::Seconds();
    for (uint32_t n = 0; n < kMembers; ++n)
        model.MoveMember(1000 + n, RoomOf(n + 7));
    return (bench::Seconds() - dStart) * 1000;
}

// The baseline: the same rooms and members in plain containers.
class CPlainChannel {
public:
    // One slot more than there are rooms, so that a room's id is its index; slot 0 stays empty.
    CPlainChannel() : m_rooms(1 + kFirstLevel * (kBelowEach + 1))
    {
        // Levels follow the id order of BuildRooms: ids 1, 6, 11 leave remainder 0 and get level
        // 2, the four after each get 3.
        for (uint16_t wID = 1; wID < m_rooms.size(); ++wID)
            m_rooms[wID].byLevel = (wID - 1) % (kBelowEach + 1) ? 3 : 2;
    }
    double Place()
    {
        const double dStart = bench::Seconds();
        for (uint32_t n = 0; n < kMembers; ++n) {
            stRoom& room = m_rooms[RoomOf(n)];
            room.members.emplace_back(1000 + n, "member", room.byLevel, RoomOf(n), 0, POWER_MEMBER, STAFF_NONE);
            m_where[1000 + n] = RoomOf(n);
        }
        return (bench::Seconds() - dStart) * 1000;
    }
    double MoveAll()
    {
        const double dStart = bench::Seconds();
        for (uint32_t n = 0; n < kMembers; ++n)
            Move(1000 + n, RoomOf(n + 7));
        return (bench::Seconds() - dStart) * 1000;
    }
    // Counts the room vectors, not the index, so a member dropped in a move shows even though
    // m_where still has his id.
    size_t Members() const
    {
        size_t nCount = 0;
        for (const stRoom& room : m_rooms)
            nCount += room.members.size();
        return nCount;
    }

private:
    struct stRoom {
        uint8_t byLevel = 1;
        std::vector<ChannelMember> members;
    };
    // The index gives the room, then a scan of its roughly 40 members finds the place. The last
    // member fills the gap, which avoids shifting the rest but does not keep their order.
    void Move(uint32_t dwUserID, uint16_t wTo)
    {
        uint16_t& wFrom = m_where[dwUserID];
        std::vector<ChannelMember>& from = m_rooms[wFrom].members;
        auto it = std::find_if(from.begin(), from.end(), [&](const ChannelMember& m) { return m.dwUserID == dwUserID; });
        if (it == from.end())
            return;
        // Copied out first, because the next line overwrites his slot.
        ChannelMember moved = *it;
        *it = from.back();
        from.pop_back();
        moved.wSubChannelID = wTo;
        moved.byLevel = m_rooms[wTo].byLevel;
        m_rooms[wTo].members.push_back(moved);
        // A reference into m_where, so this updates the index for the next move.
        wFrom = wTo;
    }

    std::vector<stRoom> m_rooms;
    std::unordered_map<uint32_t, uint16_t> m_where;
};
} // namespace

int main()
{
    CMainCharacter::NewInstance()->m_id = 1;
    int nResult = 0;
    double dSlowestPlace = 0, dSlowestMove = 0, dPlainPlace = 0, dPlainMove = 0;
    for (int nPass = 1; nPass <= kPasses; ++nPass) {
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        BuildRooms(*pModel);
        const double dPlace = Place(*pModel);
        const double dMove = MoveAll(*pModel);
        // Totals only: a member in the wrong room would not show here. The 500 is written out and
        // must follow kFirstLevel and kBelowEach.
        const bool bMoved = pModel->GetTotalMemberCount() == kMembers && pModel->GetSubChannelCount() == 500u;
        printf("pass %d: %u members over %u sub-channels placed in %7.2f ms, each moved once in %7.2f ms%s\n", nPass, kMembers,
               static_cast<unsigned>(pModel->GetSubChannelCount()), dPlace, dMove, bMoved ? "" : " (members lost)");
        dSlowestPlace = std::max(dSlowestPlace, dPlace);
        dSlowestMove = std::max(dSlowestMove, dMove);
        if (!bMoved)
            nResult = 1;
        CMainVoiceChannel::RemoveInstance();
        // Built anew in each pass, before its timing starts, as the model's rooms are.
        CPlainChannel plain;
        dPlainPlace = std::max(dPlainPlace, plain.Place());
        dPlainMove = std::max(dPlainMove, plain.MoveAll());
        if (plain.Members() != kMembers)
            nResult = 1;
    }
    CMainCharacter::RemoveInstance();
    bench::Verdict("voice model places 20,000 members, slowest pass", dSlowestPlace, "ms", dPlainPlace,
                   bench::FigureBound{kBudgetMs});
    bench::Verdict("voice model moves 20,000 members, slowest pass", dSlowestMove, "ms", dPlainMove,
                   bench::FigureBound{kBudgetMs});
    if (nResult)
        fprintf(stderr, "VoiceModelBench: members were lost\n");
    return nResult;
}
