// The head indices of a 5,000-friend tree: the first pass renders every
// head of 62 in 5 states into the three lists (a fresh manager each
// round); the cached pass finds each one by its key.
#include "Bench.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/IMTestSupport.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"

#include <cstdio>

namespace {
const uint32_t kFriends = 5000;
const uint32_t kFirstFriend = 100000;
const uint16_t kStates[] = {1, 2, 4, 6, 7};

struct CHeadBench {
    CHeadBench()
    {
        LoadAppResources();
        pRelation = Singleton<CRelationManager>::NewInstance();
        pMe = Singleton<CMainCharacter>::NewInstance();
        pMe->m_id = 1;
        for (uint32_t i = 0; i < kFriends; ++i) {
            CIMUser* pUser = pRelation->AddUserToFriendGroup(1, kFirstFriend + i);
            pUser->m_headNumber = 1 + i % 62;
            pUser->m_state = kStates[(i / 62) % 5];
        }
    }
    ~CHeadBench()
    {
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
    }
    // The sum keeps the look-ups from being left out.
    long Pass(CHeadImageManager& heads)
    {
        long nSum = 0;
        for (uint32_t i = 0; i < kFriends; ++i) {
            const uint32_t dwID = kFirstFriend + i;
            nSum += heads.GetUserHeadIndex(dwID, pRelation->GetUser(dwID)->m_state);
        }
        return nSum;
    }
    CRelationManager* pRelation = nullptr;
    CMainCharacter* pMe = nullptr;
    long nSink = 0;
};

bench::Register first("first pass, 5000 friends, 310 heads", [](long rounds) {
    CHeadBench& b = bench::Shared<CHeadBench>();
    for (long i = 0; i < rounds; ++i) {
        Singleton<CHeadImageManager>::RemoveInstance();
        CHeadImageManager* pHeads = Singleton<CHeadImageManager>::NewInstance();
        pHeads->InitUserHeadLists();
        b.nSink += b.Pass(*pHeads);
    }
});

bench::Register cached("cached pass, 5000 friends", [](long rounds) {
    CHeadBench& b = bench::Shared<CHeadBench>();
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    if (!pHeads) {
        pHeads = Singleton<CHeadImageManager>::NewInstance();
        pHeads->InitUserHeadLists();
        b.Pass(*pHeads);
    }
    for (long i = 0; i < rounds; ++i)
        b.nSink += b.Pass(*pHeads);
});
} // namespace

BENCH_MAIN()
