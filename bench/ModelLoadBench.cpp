#include "Bench.h"

#include "IMBaseLib/RelationManager.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A large account as the logon's local load builds it: 5,000 friends in 15
// groups, 100 flocks of 500 members and 1,000 uses of latest contacts.
namespace {
const uint32_t kFriends = 5000;
const uint16_t kGroups = 15;
const uint32_t kFlocks = 100;
const uint32_t kMembers = 500;
const uint32_t kLatestUses = 1000;
const uint32_t kFirstFriend = 100000;
const uint32_t kFirstStranger = 900000;
const uint32_t kFirstFlock = 5000000;

uint16_t GroupOf(uint32_t i)
{
    // Group 1 and the custom groups 10 to 23.
    if (i % kGroups == 0)
        return RELATIONGROUPID_SYSTEM_FRIEND;
    return static_cast<uint16_t>(9 + i % kGroups);
}

// The texts come from the tables in a real load; making them is not the
// model's work, so it happens once, outside the timing.
struct stTexts {
    stTexts()
    {
        char sz[33];
        for (uint32_t i = 0; i < kFriends; ++i) {
            snprintf(sz, sizeof(sz), "player%u", kFirstFriend + i);
            nicks.push_back(sz);
        }
        for (uint32_t k = 0; k < kMembers; ++k) {
            snprintf(sz, sizeof(sz), "card %u", k);
            cards.push_back(sz);
        }
        for (uint32_t f = 0; f < kFlocks; ++f) {  // also names the groups 1 to 23
            snprintf(sz, sizeof(sz), "group %u", f);
            names.push_back(sz);
        }
    }
    std::vector<std::string> nicks, cards, names;
};

const stTexts& Texts()
{
    static const stTexts texts;
    return texts;
}

// Member k of flock f: members overlap as they do among players of the same
// games; bDistinct makes every member a different person instead.
uint32_t MemberOf(uint32_t f, uint32_t k, bool bDistinct)
{
    if (bDistinct)
        return kFirstStranger + f * kMembers + k;
    return kFirstFriend + (f * 50 + k) % kFriends;
}

std::unique_ptr<CRelationManager> LoadModel(bool bDistinct)
{
    const stTexts& texts = Texts();
    std::unique_ptr<CRelationManager> pMgr(new CRelationManager);
    stUserBaseInfo info = {};
    memcpy(info.szMood, "playing tonight", 16);
    for (uint32_t i = 0; i < kFriends; ++i) {
        uint32_t id = kFirstFriend + i;
        uint16_t g = GroupOf(i);
        pMgr->AddFriend(id, g, texts.names[g].c_str());
        info.dwUserID = id;
        memcpy(info.szNickName, texts.nicks[i].c_str(), texts.nicks[i].size() + 1);
        info.dwHeadNumber = 1 + i % 62;
        info.wLevel = static_cast<uint16_t>(i % 60);
        pMgr->UpdateUserBaseInfo(info);
    }
    for (uint32_t f = 0; f < kFlocks; ++f) {
        uint32_t flockID = kFirstFlock + f;
        pMgr->AddFlock(flockID, texts.names[f].c_str());
        for (uint32_t k = 0; k < kMembers; ++k) {
            uint32_t mask = k == 0 ? FLOCKMASK_CREATOR : (k < 5 ? FLOCKMASK_ADMIN : 0);
            pMgr->AddUserToFlock(flockID, MemberOf(f, k, bDistinct), mask, texts.cards[k].c_str(), k % 2 == 0);
        }
    }
    for (uint32_t i = 0; i < kLatestUses; ++i) {
        if (i % 4 == 3)
            pMgr->AddToLatest(LATEST_KIND_FLOCK, kFirstFlock + i % kFlocks);
        else
            pMgr->AddToLatest(LATEST_KIND_USER, kFirstFriend + (i * 7) % kFriends);
    }
    return pMgr;
}

double WorkingSetMB(bool bPeak)
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc)))
        return -1;
    return (bPeak ? pmc.PeakWorkingSetSize : pmc.WorkingSetSize) / (1024.0 * 1024.0);
}

// Loads the model nRuns times. The first load commits fresh pages, which
// Wine makes costly; later ones reuse what the heap kept. Reports the first
// load with the working set it leaves, then the median of the later loads.
void ReportLoads(const char* pszName, bool bDistinct, int nRuns)
{
    Texts();
    double before = WorkingSetMB(false);
    std::vector<double> ms;
    double firstSet = 0;
    size_t nUsers = 0;
    for (int i = 0; i < nRuns; ++i) {
        double start = bench::Seconds();
        std::unique_ptr<CRelationManager> pMgr = LoadModel(bDistinct);
        ms.push_back((bench::Seconds() - start) * 1000);
        if (i == 0)
            firstSet = WorkingSetMB(false);
        nUsers = pMgr->GetUserList().size();
    }
    double first = ms.front();
    std::sort(ms.begin() + 1, ms.end());
    printf("%-38s %6zu users  first load %6.1f ms, working set %6.1f MB (model %.1f MB); later loads %6.1f ms\n",
           pszName, nUsers, first, firstSet, firstSet - before, ms[1 + (ms.size() - 1) / 2]);
}

bench::Register g_load("load and free, overlapping members", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        LoadModel(false);
});
} // namespace

int main()
{
    printf("sizeof CIMUser %zu, stFlockUser %zu, CFlock %zu bytes\n", sizeof(CIMUser), sizeof(stFlockUser), sizeof(CFlock));
    ReportLoads("overlapping flock members", false, 11);
    int rc = bench::RunAll();
    ReportLoads("every flock member a distinct person", true, 3);
    printf("peak working set %.1f MB\n", WorkingSetMB(true));
    return rc;
}
