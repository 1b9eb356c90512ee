// The channel window's member tree at the size of a busy channel: 5,000
// members over 50 sub-channels built from the model, then one tick of the
// deferred queues placing 1,000 members who arrived since the last one
// (one in fifty a manager, whose arrival sorts his room). Each should stay
// under 100 ms in every pass; the slowest pass of each has the verdict. The
// bench fails when members go missing.
#include "Bench.h"

#include "FreeUI/WyImageDll.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "Voice/VoiceChannel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
const uint16_t kRooms = 50;
const uint32_t kMembers = 5000;
const uint32_t kArrivals = 1000;
const int kPasses = 5;
const double kBudgetMs = 100;

class CNoNet : public IWYNetworkIO {
public:
    void NetSendCommand(const stNullUserCmd*, int) override {}
    void NetSendCommandToMe(const stNullUserCmd*, int) override {}
    bool Connect() override { return true; }
    bool IsDisconnect() override { return false; }
    void Disconnect() override {}
    void DispatchReceived() override {}
    uint32_t GetPreUseTime() override { return 0; }
};

uint16_t RoomOf(uint32_t n)
{
    return static_cast<uint16_t>(n % (kRooms + 1));
}

ChannelMember& Place(CVoiceChannel& model, uint32_t n)
{
    SubChannel* pRoom = model.FindSubChannel(RoomOf(n));
    const std::string nick = "member" + std::to_string(n * 7919 % 10007);
    const uint8_t byPower = n % 50 == 0 ? POWER_SUB_MANAGER : (n % 3 ? POWER_VISITOR : POWER_MEMBER);
    ChannelMember member(1000 + n, nick.c_str(), pRoom->byLevel, pRoom->wID, 0, byPower, STAFF_NONE);
    pRoom->AddMember(member);
    return pRoom->members.at(1000 + n);
}

void BuildModel(CVoiceChannel& model)
{
    model.m_hall.byLevel = 1;
    for (uint16_t wID = 1; wID <= kRooms; ++wID)
        model.AddSubChannel(SubChannel("room", 0, 0, 0, 0, wID, wID > 25 ? static_cast<uint16_t>(wID - 25) : 0), false);
    for (uint32_t n = 0; n < kMembers; ++n)
        Place(model, n);
}
} // namespace

int main()
{
    g_wyImageDll.Load(L"wyImage.dll");
    CMainCharacter::NewInstance()->m_id = 1;
    IChannelMemberTreeHost host;
    CNoNet net;
    int nResult = 0;
    double dSlowestBuild = 0, dSlowestTick = 0;
    for (int nPass = 1; nPass <= kPasses; ++nPass) {
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        BuildModel(*pModel);
        CChannelMemberTree tree(&host, &net);
        double dStart = bench::Seconds();
        tree.InitMemberListTree(false);
        const double dBuild = (bench::Seconds() - dStart) * 1000;
        for (uint32_t n = kMembers; n < kMembers + kArrivals; ++n)
            tree.QueueNewMember(Place(*pModel, n));
        dStart = bench::Seconds();
        tree.ApplyDeferredUpdates();
        const double dTick = (bench::Seconds() - dStart) * 1000;
        const bool bAll = tree.MemberItemCount() == kMembers + kArrivals;
        printf("pass %d: %u members built in %7.2f ms, %u arrivals placed in one tick in %7.2f ms%s\n", nPass, kMembers, dBuild,
               kArrivals, dTick, bAll ? "" : " (members missing)");
        dSlowestBuild = std::max(dSlowestBuild, dBuild);
        dSlowestTick = std::max(dSlowestTick, dTick);
        if (!bAll)
            nResult = 1;
        tree.ClearAll();
        CMainVoiceChannel::RemoveInstance();
    }
    CMainCharacter::RemoveInstance();
    bench::Verdict("member tree build of 5,000 members, slowest pass", dSlowestBuild, "ms", kBudgetMs);
    bench::Verdict("member tree tick of 1,000 arrivals, slowest pass", dSlowestTick, "ms", kBudgetMs);
    if (nResult)
        fprintf(stderr, "MemberTreeBench: members went missing\n");
    return nResult;
}
