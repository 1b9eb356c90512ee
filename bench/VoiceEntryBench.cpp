// Entering a large channel: the sub-channel list 25/6 with 500 sub-channels
// (100 of the first level, four below each) and the member list 25/8 with
// 10,000 members, each record parsed whole into an empty model. Each should
// stay under 100 ms in every pass; the slowest pass of each has the verdict,
// beside the slowest pass of the same bytes read the plain way: a bare loop
// that copies each entry out and keeps it in a hash map by its id, a
// sub-channel when its parent is there, a member when his room is. The
// bench fails when records are lost.
#include "Bench.h"

#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"
#include "Voice/Parser/VoiceAccessParser.h"
#include "Voice/VoiceChannel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {
const uint64_t kChannelID = 4242;
const uint16_t kFirstLevel = 100;
const uint16_t kBelowEach = 4;
const uint16_t kMembers = 10000;
const int kPasses = 5;
const double kBudgetMs = 100;

template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

std::string ListHead(uint8_t para, uint16_t wCount)
{
    stAccessListCmd head;
    head.cmd = protocol::VOICE_ACCESS_CMD;
    head.para = para;
    head.qwChannelID = kChannelID;
    head.wCount = wCount;
    return Bytes(head);
}

std::string SubChannels()
{
    std::string record = ListHead(protocol::VOICE_ACCESS_PARA_SUB_CHANNELS, kFirstLevel * (kBelowEach + 1));
    uint16_t wID = 1;
    for (uint16_t i = 0; i < kFirstLevel; ++i) {
        const uint16_t wParent = wID;
        for (uint16_t k = 0; k <= kBelowEach; ++k) {
            stSubChannelEntry entry;
            entry.wParentID = k ? wParent : 0;
            entry.wID = wID++;
            entry.dwMicTime = 300;
            entry.byMicMode = 1;
            memcpy(entry.szName, "room", 4);
            record += Bytes(entry);
        }
    }
    return record;
}

std::string Members()
{
    std::string record = ListHead(protocol::VOICE_ACCESS_PARA_MEMBERS, kMembers);
    for (uint16_t n = 0; n < kMembers; ++n) {
        stMemberEntry entry;
        entry.dwUserID = 1000u + n;
        entry.wSubChannelID = static_cast<uint16_t>(n % (kFirstLevel * (kBelowEach + 1) + 1));
        entry.byState = 1;
        entry.byPower = 6;
        memcpy(entry.szNickName, "member", 6);
        record += Bytes(entry);
    }
    return record;
}

double Parse(CVoiceAccessParser& parser, const std::string& record)
{
    const double dStart = bench::Seconds();
    parser.ParaseCommand(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<unsigned>(record.size()));
    return (bench::Seconds() - dStart) * 1000;
}

// The baseline: the entries of both lists in plain containers.
struct stPlainChannel {
    std::unordered_map<uint16_t, stSubChannelEntry> rooms{{0, stSubChannelEntry()}};
    std::unordered_map<uint32_t, stMemberEntry> members;

    void Keep(const stSubChannelEntry& entry)
    {
        if (rooms.count(entry.wParentID))
            rooms[entry.wID] = entry;
    }
    void Keep(const stMemberEntry& entry)
    {
        if (rooms.count(entry.wSubChannelID))
            members[entry.dwUserID] = entry;
    }
    // Each entry of the list, when the whole list fits.
    template <class Entry>
    double Read(const std::string& record)
    {
        const double dStart = bench::Seconds();
        stAccessListCmd head;
        memcpy(&head, record.data(), sizeof(head));
        if (record.size() >= sizeof(head) + head.wCount * sizeof(Entry)) {
            for (size_t i = 0; i < head.wCount; ++i) {
                Entry entry;
                memcpy(&entry, record.data() + sizeof(head) + i * sizeof(Entry), sizeof(entry));
                Keep(entry);
            }
        }
        return (bench::Seconds() - dStart) * 1000;
    }
};
} // namespace

int main()
{
    CMainCharacter::NewInstance()->m_id = 1;
    const std::string subChannels = SubChannels();
    const std::string members = Members();
    int nResult = 0;
    double dSlowestRooms = 0, dSlowestMembers = 0, dPlainRooms = 0, dPlainMembers = 0;
    for (int nPass = 1; nPass <= kPasses; ++nPass) {
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        pModel->m_hall.qwChannelID = kChannelID;
        pModel->m_hall.byLevel = 1;
        CVoiceAccessParser parser;
        const double dRooms = Parse(parser, subChannels);
        const double dMembers = Parse(parser, members);
        const bool bWhole = pModel->GetSubChannelCount() == 500u && pModel->GetTotalMemberCount() == kMembers;
        printf("pass %d: 25/6 with %u sub-channels in %7.2f ms, 25/8 with %u members in %7.2f ms%s\n", nPass,
               static_cast<unsigned>(pModel->GetSubChannelCount()), dRooms, static_cast<unsigned>(pModel->GetTotalMemberCount()),
               dMembers, bWhole ? "" : " (records lost)");
        dSlowestRooms = std::max(dSlowestRooms, dRooms);
        dSlowestMembers = std::max(dSlowestMembers, dMembers);
        if (!bWhole)
            nResult = 1;
        CMainVoiceChannel::RemoveInstance();
        stPlainChannel plain;
        dPlainRooms = std::max(dPlainRooms, plain.Read<stSubChannelEntry>(subChannels));
        dPlainMembers = std::max(dPlainMembers, plain.Read<stMemberEntry>(members));
        if (plain.rooms.size() != 501u || plain.members.size() != kMembers)
            nResult = 1;
    }
    CMainCharacter::RemoveInstance();
    bench::Verdict("25/6 of 500 sub-channels parsed, slowest pass", dSlowestRooms, "ms", dPlainRooms,
                   bench::FigureBound{kBudgetMs});
    bench::Verdict("25/8 of 10,000 members parsed, slowest pass", dSlowestMembers, "ms", dPlainMembers,
                   bench::FigureBound{kBudgetMs});
    if (nResult)
        fprintf(stderr, "VoiceEntryBench: records were lost\n");
    return nResult;
}
