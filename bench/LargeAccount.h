#pragma once
// A large account as the logon's local load builds it: 5,000 friends in 15
// groups, 100 flocks of 500 members and 1,000 uses of latest contacts. Shared
// by the benchmarks that load the model and that store it.
#include "IMBaseLib/RelationManager.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace large_account {

const uint32_t kFriends = 5000;
const uint16_t kGroups = 15;
const uint32_t kFlocks = 100;
const uint32_t kMembers = 500;
const uint32_t kLatestUses = 1000;
const uint32_t kFirstFriend = 100000;
const uint32_t kFirstStranger = 900000;
const uint32_t kFirstFlock = 5000000;

inline uint16_t GroupOf(uint32_t i)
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

inline const stTexts& Texts()
{
    static const stTexts texts;
    return texts;
}

// Member k of flock f: members overlap as they do among players of the same
// games; bDistinct makes every member a different person instead.
inline uint32_t MemberOf(uint32_t f, uint32_t k, bool bDistinct)
{
    if (bDistinct)
        return kFirstStranger + f * kMembers + k;
    return kFirstFriend + (f * 50 + k) % kFriends;
}

// The friend list alone, as the server's list gives it: ids in their groups.
inline void AddFriends(CRelationManager& relation)
{
    const stTexts& texts = Texts();
    for (uint32_t i = 0; i < kFriends; ++i) {
        uint16_t g = GroupOf(i);
        relation.AddFriend(kFirstFriend + i, g, texts.names[g].c_str());
    }
}

inline std::unique_ptr<CRelationManager> LoadModel(bool bDistinct)
{
    const stTexts& texts = Texts();
    std::unique_ptr<CRelationManager> pMgr(new CRelationManager);
    AddFriends(*pMgr);
    stUserBaseInfo info = {};
    memcpy(info.szMood, "playing tonight", 16);
    for (uint32_t i = 0; i < kFriends; ++i) {
        info.dwUserID = kFirstFriend + i;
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

} // namespace large_account
