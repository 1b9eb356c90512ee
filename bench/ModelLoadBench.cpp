// The large account's model loaded and freed: 5,000 friends with their
// base information, 100 flocks of 500 members with their cards and 1,000
// uses of latest contacts. Beside it the plain way: the same records kept
// as they come, in standard hash maps and vectors.
#include "Bench.h"
#include "LargeAccount.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
using namespace large_account;

// The model's indices, shared people and the latest list's order; the
// bound guards against the load growing past that.
const double kLoadRatio = 4.5;

struct stPlainMember {
    uint32_t dwUserID;
    uint32_t dwMask;
    char szCardName[33];
    bool bCardNameShown;
};

struct stPlainFlock {
    std::string name;
    std::vector<stPlainMember> members;
};

// The same load kept the plain way: each person's base record as it comes,
// with his group; the flocks' member rows; the latest uses newest first,
// each once.
struct stPlainModel {
    std::unordered_map<uint32_t, std::pair<uint16_t, stUserBaseInfo>> users;
    std::unordered_map<uint32_t, stPlainFlock> flocks;
    std::vector<std::pair<uint8_t, uint32_t>> latest;

    void AddToLatest(uint8_t byKind, uint32_t dwID)
    {
        const std::pair<uint8_t, uint32_t> use(byKind, dwID);
        auto found = std::find(latest.begin(), latest.end(), use);
        if (found != latest.end())
            latest.erase(found);
        latest.insert(latest.begin(), use);
    }
};

// The friends' base records and the flocks' member rows as the server's
// lists give them, made once outside the timing, as the texts are.
struct stPlainRecords {
    stPlainRecords()
    {
        const stTexts& texts = Texts();
        friends.resize(kFriends);
        for (uint32_t i = 0; i < kFriends; ++i) {
            stUserBaseInfo& info = friends[i];
            info = {};
            info.dwUserID = kFirstFriend + i;
            info.dwHeadNumber = 1 + i % 62;
            info.wLevel = static_cast<uint16_t>(i % 60);
            strcpy(info.szNickName, texts.nicks[i].c_str());
            strcpy(info.szMood, "playing tonight");
        }
        members.resize(kFlocks * kMembers);
        for (size_t n = 0; n < members.size(); ++n) {
            const uint32_t k = static_cast<uint32_t>(n % kMembers);
            stPlainMember& member = members[n];
            member = {MemberOf(static_cast<uint32_t>(n / kMembers), k, false), k < 5 ? static_cast<uint32_t>(FLOCKMASK_ADMIN) : 0u, {}, k % 2 == 0};
            strcpy(member.szCardName, texts.cards[k].c_str());
        }
        for (size_t n = 0; n < members.size(); n += kMembers)
            members[n].dwMask = FLOCKMASK_CREATOR;
    }
    std::vector<stUserBaseInfo> friends;
    std::vector<stPlainMember> members;
};

const stPlainRecords& PlainRecords()
{
    static const stPlainRecords records;
    return records;
}

std::unique_ptr<stPlainModel> LoadPlainModel()
{
    const stPlainRecords& records = PlainRecords();
    std::unique_ptr<stPlainModel> pModel(new stPlainModel);
    for (uint32_t i = 0; i < kFriends; ++i)
        pModel->users[kFirstFriend + i] = {GroupOf(i), records.friends[i]};
    for (size_t n = 0; n < records.members.size(); ++n) {
        stPlainFlock& flock = pModel->flocks[kFirstFlock + static_cast<uint32_t>(n / kMembers)];
        if (flock.name.empty())
            flock.name = Texts().names[n / kMembers];
        flock.members.push_back(records.members[n]);
        pModel->users.emplace(records.members[n].dwUserID, std::pair<uint16_t, stUserBaseInfo>(0, {}));
    }
    for (uint32_t i = 0; i < kLatestUses; ++i) {
        const bool bFlock = i % 4 == 3;
        pModel->AddToLatest(bFlock ? LATEST_KIND_FLOCK : LATEST_KIND_USER,
                            bFlock ? kFirstFlock + i % kFlocks : kFirstFriend + (i * 7) % kFriends);
    }
    return pModel;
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

const char kLoadCase[] = "load and free, overlapping members";
bench::Register g_load(kLoadCase, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        LoadModel(false);
});

const char kPlainLoadCase[] = "plain load and free, overlapping members";
bench::Register g_plainLoad(kPlainLoadCase, [](long rounds) {
    PlainRecords();
    for (long i = 0; i < rounds; ++i)
        LoadPlainModel();
});
} // namespace

int main()
{
    printf("sizeof CIMUser %zu, stFlockUser %zu, CFlock %zu bytes\n", sizeof(CIMUser), sizeof(stFlockUser), sizeof(CFlock));
    ReportLoads("overlapping flock members", false, 11);
    int rc = bench::RunAll();
    bench::Verdict("model load and free, overlapping members, against plain maps", bench::NsPerRound(kLoadCase) / 1e6, "ms",
                   bench::NsPerRound(kPlainLoadCase) / 1e6, bench::RatioBound{kLoadRatio});
    ReportLoads("every flock member a distinct person", true, 3);
    printf("peak working set %.1f MB\n", WorkingSetMB(true));
    return rc;
}
